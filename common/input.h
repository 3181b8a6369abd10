// Console input: the one owner of standard input. Every read of every program goes through one
// buffer here, so reads of different kinds never disagree about what is left unread.
//
// Rules shared by all reads:
// - Standard output is flushed when a read is about to wait for input (not when input is
//   already there), so every prompt is on the screen before the program waits.
// - A line ends with LF; a CR right before the LF belongs to the line end.
// - A number that cannot be read: a note on standard error quoting what was typed, the rest of
//   that line dropped, and the same read waits again. Standard output is left alone.
// - End of input while a read waits: a note, and the program ends with status 1. The ...OrEnd
//   forms return nothing instead, for callers that handle the end themselves.
// - Text longer than its buffer keeps what fits; the rest of that word or line is dropped, with
//   a note. Nothing spills into the next read.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A signed 32-bit decimal integer: blanks and line ends first, an optional sign, digits. The
// character after the digits stays unread.
int readInt();
std::optional<int> readIntOrEnd();

// A blank-delimited word into buffer (capacity includes the terminator). Blanks and line ends
// before it are skipped; the blank or line end after it stays unread. `what` names the word in
// the shortening note ("name").
void readWord(char* buffer, std::size_t capacity, const char* what);
bool readWordOrEnd(char* buffer, std::size_t capacity, const char* what);

// A whole line into buffer: everything up to the line end, blanks included; the line end is
// taken and dropped. An empty line gives an empty string. A last line without a line end counts.
void readLine(char* buffer, std::size_t capacity, const char* what);
bool readLineOrEnd(char* buffer, std::size_t capacity, const char* what);

// One character as it stands, line ends included.
std::optional<char> readCharOrEnd();

// Drops the rest of the current line, its line end included.
void discardPendingInput();

// count 32-bit floats in the form "%f, %f, %f" (separator ','): blanks and line ends may come
// before each number and after each separator; each separator follows its number directly.
// Input that does not fit drops its line and the whole read starts again. `form` describes
// the expected input in the note, for example "three numbers separated by commas, like 1, -3, 2".
void readFloats(float* values, int count, char separator, const char* form);
bool readFloatsOrEnd(float* values, int count, char separator, const char* form);

// A decimal floating-point number: optional sign, digits with an optional point, optional
// exponent.
double readDouble();
std::optional<double> readDoubleOrEnd();

// For tests and fuzzing: the reads take their input from these bytes instead of standard input,
// and input ends after them.
void useInputText(std::string_view text);
// The bytes buffered but not yet read.
std::string_view unreadInput();
