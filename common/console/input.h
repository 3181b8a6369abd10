// Console input: the one owner of standard input. Every read of every program goes through one
// buffer here, so reads of different kinds never disagree about what is left unread.
//
// Rules shared by all reads:
// - Standard output is flushed when a read is about to wait for input (not when input is
//   already there), so every prompt is on the screen before the program waits.
// - A line ends with LF; a CR right before the LF belongs to the line end.
// - A number that cannot be read: a note on standard error quoting what was typed, the rest of
//   that line dropped, and the same read waits again. Standard output is left alone. A number
//   may be written with as many digits as the input buffer holds (64 KiB); only its value
//   decides whether it is in range.
// - End of input while a read waits: a note, and the program ends with status 1; so does a read
//   that fails (the note names why).
// - Text longer than its buffer keeps what fits, never cutting a UTF-8 character in two; the
//   rest of that word or line is dropped, with a note. Nothing spills into the next read.
#pragma once

#include <cstddef>

// A signed 32-bit decimal integer: blanks and line ends first, an optional sign, digits. The
// character after the digits stays unread.
int readInt();

// The same, for a number from lowest to highest: one outside that range is reported like a
// number that cannot be read, and the read waits again.
int readIntInRange(int lowest, int highest);

// A blank-delimited word into buffer (capacity includes the terminator). Blanks and line ends
// before it are skipped; the blank or line end after it stays unread. `what` names the word in
// the shortening note ("name").
void readWord(char* buffer, std::size_t capacity, const char* what);

// A whole line into buffer: everything up to the line end, blanks included; the line end is
// taken and dropped. An empty line gives an empty string. A last line without a line end counts.
void readLine(char* buffer, std::size_t capacity, const char* what);

// One character as it stands, line ends included, as a number from 0 to 255; -1 when input has
// ended or cannot be read (a note names why), which does not end the program.
int readChar();

// Drops what is left unread of the current line, its line end included.
void discardPendingInput();

// Three 32-bit floats written "a, b, c": blanks and line ends may come before each number and
// after each comma; each comma follows its number directly. Input that does not fit drops its
// line, and the three are read again from the start.
void readThreeFloats(float& a, float& b, float& c);

// A decimal floating-point number: optional sign, digits with an optional point, optional
// exponent; also inf and nan. A value too small for a double reads as 0 or the nearest
// subnormal, as the C library's reads give it; one too large is refused as out of range.
double readDouble();

// Every answer the reads take is handed to watch as well (nullptr: to nothing), as the bytes are
// taken, with the blanks and the line end that follow it; keys read one at a time excepted (the
// program writes each on standard output).
void watchInput(void (*watch)(const char* bytes, std::size_t count));
