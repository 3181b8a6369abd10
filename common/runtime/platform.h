// The few things the collection needs from the operating system, one file per platform
// (platform_posix.cpp, platform_windows.cpp).
#pragma once

#include <cstddef>

// Makes standard input, output and error carry bytes unchanged and gives standard output a large
// buffer. Where the platform allows, every write to standard output is checked where it happens
// (a write that fails ends the program through exitOutputFailed) and a pipe that is full is
// waited on, so what arrives is always the output or a beginning of it. Called once, at start.
void prepareStandardStreams();

bool isTerminal(int fd);

// Every write to standard output is handed to watch as well (nullptr: to nothing), where the C
// library lets each write be seen (a stream of our own over it); elsewhere watch is never called.
void watchStandardOutput(void (*watch)(const char* bytes, std::size_t count));

// The width in columns of the terminal standard output is (its window); 0 when standard output is
// no terminal or the terminal does not say.
std::size_t terminalColumns();

// Opens the null device in the place of standard input, output or error where one was not open,
// the wrong way round, so that reading or writing it still fails as it did (EBADF), and a file the
// program opens cannot take its place.
void occupyClosedStandardDescriptors();

// Whether the file open as `path` is the one open on descriptor fd (the same file on the same
// device), and whether the path names an existing file at all.
bool sameFileAs(const char* path, int fd);

// Whether a file (or anything else) is there under path.
bool pathExists(const char* path);

// Puts the file `from` in the place of `to` in one step, replacing what was there: false when that
// failed (errno says why).
bool replaceFile(const char* from, const char* to);

// True when a read from standard input would return at once (data or end of input is there).
bool inputWaiting();

// Reads up to size bytes of standard input, waiting until there are some: a read that was
// interrupted, a descriptor set not to wait, and a terminal in a mode that returns from a read
// with nothing all wait on. Returns the count, 0 only at a real end of input, or -1 with errno
// set when the read fails.
long readInput(char* buffer, std::size_t size);

// Runs work(context) on a new thread whose stack holds up to `bytes`, and waits for it. The stack
// is address space set aside, not memory: its pages are used only as the work reaches them. Where
// address space is limited (ulimit -v), the stack takes what is left but a reserve for the rest
// of the program. Work that runs past the stack's end ends the program with the out-of-memory
// note. False when no thread could be had.
bool runOnThread(std::size_t bytes, void (*work)(void*), void* context);
