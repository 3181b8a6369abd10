// Inside the input layer: the buffer that every kind of read takes its characters from.
#pragma once

#include <cstddef>

// The next character without taking it, or -1 at end of input. Waits (after flushing standard
// output) only when nothing is buffered.
int peekInput();

// Takes the character that peekInput() showed.
void takeInput();

// Drops characters up to and including the next LF, or to the end of input.
void dropRestOfLine();

// Skips blanks, tabs and line ends; returns the next character, or -1 at end of input.
int skipBlanks();

// Ends the program with status 1 and a note that input ended while waiting for a `what`.
[[noreturn]] void exitInputEnded(const char* what);

inline bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
