// Inside the input layer: the buffer that every kind of read takes its characters from, the
// forms of the reads that return at end of input instead of ending the program (for the fuzz
// targets and tests), and the hooks that let tests feed the buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text.h"

// The next character without taking it, or -1 at end of input. Waits (after flushing standard
// output) only when nothing is buffered.
int peekInput();

// Takes the character that peekInput() showed.
void takeInput();

// Skips blanks, tabs and line ends; returns the next character, or -1 at end of input.
int skipBlanks();

// Ends the program with status 1 and a note that input ended while waiting for a `what`.
[[noreturn]] void exitInputEnded(const char* what);

// The value a read gave, or the end of the program when input ended instead.
template <typename Value>
Value valueOrExit(const std::optional<Value>& value, const char* what)
{
    if (!value)
        exitInputEnded(what);
    return *value;
}

inline bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What the number reads share (input.cpp, and input_real.cpp for the real numbers).
//
// The byte `ahead` places past the read position, reading more when needed; -1 when input ends
// before it. ahead stays small (a sign, an exponent, a quoted word), far below the buffer's size.
int peekAhead(std::size_t ahead);

inline bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

enum class Parsed { number, malformed, outOfRange };

// The first characters a number read took, for its note.
struct Taken {
    char text[QuotedText::shown + 1];
    std::size_t length = 0;

    // Takes the byte at the read position into the number.
    void take();
    std::string_view view() const { return {text, length}; }
};

// A sign, taken when a digit (or, with `point`, a point and a digit) follows it. Returns whether
// one of those starts at the read position, and what the sign was.
bool takeSign(bool point, bool& negative, Taken& taken);

// Reports the word at the read position (after what a read has taken of it), then drops its line.
void rejectInput(const char* problem, const char* expected, std::string_view taken = {});
// Reports a number that could not be read; the read then starts again on the next line.
void rejectNumber(Parsed parsed, const char* notANumber, const char* expected, const Taken& taken);

// The reads, returning nothing (or false) at end of input.
std::optional<int> readIntOrEnd();
bool readWordOrEnd(char* buffer, std::size_t capacity, const char* what);
bool readLineOrEnd(char* buffer, std::size_t capacity, const char* what);
bool readThreeFloatsOrEnd(float& a, float& b, float& c);
std::optional<double> readDoubleOrEnd();
std::optional<char> readKeyEchoOrEnd();

// What the key read needs from the buffer.
//
// Bytes read straight from the terminal while it is in key mode arrive without the terminal's
// echo and line editing. Added with addKeyModeInput(), they are echoed with the given function as
// reads take them (the key itself excepted: the key read echoes it by its own rule).
struct InputRoom {
    char* bytes;
    std::size_t size;
};
InputRoom inputRoom();
void addKeyModeInput(std::size_t count, void (*echo)(const char* bytes, std::size_t count));
// Bytes read straight from the terminal that had come while it was still in its line mode.
void addLineModeInput(std::size_t count);
// Whether the next buffered byte came in key mode (false when nothing is buffered).
bool nextCameInKeyMode();
// Whether nothing is buffered, and whether the last byte taken ended a line (or nothing was
// taken yet).
bool inputBuffered();
bool atLineStart();
// The byte `ahead` places past the read position, if it is buffered (no waiting); -1 otherwise.
int bufferedByte(std::size_t ahead);
// Takes `count` bytes of a key: they are not echoed as typed-ahead text, and the read position
// counts as the start of a line after them.
void takeKeyBytes(std::size_t count);

// For tests and fuzzing: the reads take their input from these bytes instead of standard input,
// and input ends after them.
void useInputText(std::string_view text);
// The bytes buffered but not yet read.
std::string_view unreadInput();
