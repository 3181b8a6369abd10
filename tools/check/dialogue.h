// A case turned into what the checker sends and expects on one console: through pipes, the
// output is what the program prints; at a pseudo-terminal, the screen, where the program's line
// ends come back as CR LF and the terminal echoes the lines typed for line reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"

// An address as the programs print it: upper-case hexadecimal digits, as many as a pointer of
// this system takes.
constexpr std::size_t addressWidth = 2 * sizeof(void*);

struct ExpectedOutput {
    std::string text;                       // the bytes, with '?' at each digit of an address
    std::vector<std::size_t> addressStarts;  // where each address begins in text
};

// A point where the program waits and something is sent.
struct Turn {
    std::size_t expectedEnd = 0;  // the expected output before it
    StepKind kind = StepKind::types;
    std::string sent;             // the bytes written (at a terminal, each line end as the Enter key)
    std::string typed;            // as the case gives them, for reports
    std::size_t echoed = 0;       // the bytes of its echo in the expected output, right after expectedEnd
};

struct Dialogue {
    ExpectedOutput expected;
    std::vector<Turn> turns;
};

Dialogue dialogueFor(const Case& testCase, bool atTerminal);

// A program that ended before the input from turn `sent` on was typed: what is never typed is
// never echoed either, so where only those echoes follow in the expected output, they go.
void dropUnsentEcho(Dialogue& dialogue, std::size_t sent);

// How far the output agrees with what is expected, kept up to date as it arrives.
struct MatchState {
    std::size_t agreed = 0;  // bytes of output that agree
    bool differs = false;    // the byte after them differs from what is expected, or is one too many
    std::string address;     // the address the program printed first, once it has
};

// Compares what arrived since the last call (output is everything so far).
void advanceMatch(const ExpectedOutput& expected, std::string_view output, MatchState& state);

// The expected text as a report shows it: each address as the one the program printed, or as
// question marks before it has printed one.
std::string shownExpected(const ExpectedOutput& expected, const std::string& address);
