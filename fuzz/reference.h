// A second, deliberately plain account of what each read of the input layer does, written from
// the layer's rules rather than from its code: character by character, with the C library's
// strtoll/strtof/strtod for values. The targets run a real read and the same read here on the
// same bytes and require the same result, the same number of notes and the same unread rest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kinds of read the targets exercise.
enum class Read { integer, word, line, character, floats, real, key, discard };

struct Reference {
    std::string_view rest;  // what is still unread
    int notes = 0;          // notes the rules call for so far
    bool lineStart = true;  // the last byte taken ended a line (or a key was taken, or nothing)
};

// One read's outcome, in a form both sides can fill and compare.
struct Outcome {
    bool ended = false;  // the read met the end of input instead of a value
    std::string text;    // a word, a line, a character or a key, as stored
    long long integer = 0;
    float floats[3] = {0, 0, 0};
    double real = 0;
    std::string echo;    // what the read printed on standard output
};

// Parameters of one read.
struct ReadRequest {
    Read kind = Read::integer;
    std::size_t capacity = 12;  // word and line buffers, terminator included
};

Outcome referenceRead(Reference& reference, const ReadRequest& request);

// The same read through the real input layer.
Outcome layerRead(const ReadRequest& request);

// Runs one read both ways on the bytes that remain and stops with a finding if they disagree.
// Returns false once the read met the end of input.
bool checkedRead(Reference& reference, const ReadRequest& request);

// Feeds text to the layer and to a fresh reference, then reads with the plan's reads in turn,
// over and over, until a read meets the end of input.
void readUntilEnd(std::string_view text, const std::vector<ReadRequest>& plan);

const char* readName(Read kind);
