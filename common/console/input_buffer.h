// Inside the input layer: the one buffer every kind of read takes its bytes from, what the number
// reads share, the forms of the reads that return at end of input instead of ending the program
// (for the fuzz targets and tests), and what the key read needs from the buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The next byte without taking it, or -1 at end of input. Waits (after flushing standard output)
// only when nothing is buffered.
int peekInput();

// The byte `ahead` places past the read position, reading more when needed; -1 when input ends
// before it. ahead stays far below the buffer's size (64 KiB).
int peekAhead(std::size_t ahead);

// Takes `count` bytes at the read position (they must be buffered: seen by a peek).
void takeInput(std::size_t count = 1);

// Skips blanks, tabs and line ends; returns the next byte, or -1 at end of input.
int skipBlanks();

// Ends the program with status 1 and a note: input ended while waiting for a `what`, or the read
// that failed.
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

inline bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The characters of a number at the read position, all in the buffer: an optional sign, then the
// longest run of bytes that `continues` accepts. The buffer is refilled until the run ends.
// `tooLong` when the run fills the whole buffer and still goes on.
struct NumberText {
    const char* text;
    std::size_t length;
    bool tooLong;
};
NumberText numberAhead(bool (*continues)(int c));

// Reports the word at the read position ("... is not a whole number; expected ..."), then drops the
// rest of its line.
void rejectInput(const char* problem, const char* expected);

// The reads, returning nothing (or false) at end of input.
std::optional<int> readIntOrEnd();
std::optional<int> readIntInRangeOrEnd(int lowest, int highest);
bool readWordOrEnd(char* buffer, std::size_t capacity, const char* what);
bool readLineOrEnd(char* buffer, std::size_t capacity, const char* what);
bool readThreeFloatsOrEnd(float& a, float& b, float& c);
std::optional<double> readDoubleOrEnd();
std::optional<char> readKeyEchoOrEnd();

// What the key read needs from the buffer.
//
// The key read at a terminal reads the terminal straight into the buffer. Bytes that had come
// while the terminal was in its line mode were shown by the terminal as they were typed; bytes that
// came in key mode were not, and are shown on the terminal as reads take them (the key itself
// excepted: the key read echoes it by its own rule).
struct InputRoom {
    char* bytes;
    std::size_t size;
};
InputRoom inputRoom();
void addInput(std::size_t count, bool cameInKeyMode);
// Where those bytes are shown: on the terminal (showOnTerminal, console/terminal.h) unless a test
// watches them itself.
void showKeyModeInputWith(void (*show)(const char* bytes, std::size_t count));
// Whether the next buffered byte came in key mode (false when nothing is buffered).
bool nextCameInKeyMode();
// Whether the last byte taken ended a line (or nothing was taken yet).
bool atLineStart();
// The byte `ahead` places past the read position, if it is buffered (no waiting); -1 otherwise.
int bufferedByte(std::size_t ahead);
// Takes the `count` bytes of a key: they are not shown as typed-ahead text, and the read position
// counts as the start of a line after them.
void takeKeyBytes(std::size_t count);

// For tests and fuzzing: the reads take their input from these bytes instead of standard input,
// and input ends after them.
void useInputText(std::string_view text);
// The bytes buffered but not yet read (after reading all of a test text that fits).
std::string_view unreadInput();
