// Inside the input layer: the buffer that every kind of read takes its characters from, the
// forms of the reads that return at end of input instead of ending the program (for the fuzz
// targets and tests), and the hooks that let tests feed the buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The next character without taking it, or -1 at end of input. Waits (after flushing standard
// output) only when nothing is buffered.
int peekInput();

// Takes the character that peekInput() showed.
void takeInput();

// Skips blanks, tabs and line ends; returns the next character, or -1 at end of input.
int skipBlanks();

// Ends the program with status 1 and a note that input ended while waiting for a `what`.
[[noreturn]] void exitInputEnded(const char* what);

inline bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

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
