// The few things the collection needs from the operating system, one file per platform
// (platform_posix.cpp, platform_windows.cpp).
#pragma once

#include <cstddef>

// Makes standard input, output and error carry bytes unchanged, gives standard output its buffer
// and, where the platform allows, checks every write to it as it happens: a write that fails
// calls failed(error), which does not return; a pipe that is full is waited on. Called once.
void prepareStandardStreams(void (*failed)(int error));

bool isTerminal(int fd);

// Opens the null device in the place of standard input, output or error where one was not open,
// the wrong way round, so that reading or writing it still fails as it did (EBADF), and a file the
// program opens cannot take its place.
void occupyClosedStandardDescriptors();

// True when a read from standard input would return at once (data or end of input is there).
bool inputWaiting();

// Reads up to size bytes of standard input, waiting until there are some: a read that was
// interrupted, a descriptor set not to wait, and a terminal in a mode that returns from a read
// with nothing all wait on. Returns the count, 0 only at a real end of input, or -1 with errno
// set when the read fails.
long readInput(char* buffer, std::size_t size);

// Runs work(context) on a new thread whose stack holds `bytes`, and waits for it. The stack is
// address space set aside, not memory: its pages are used only as the work reaches them. Where
// address space is limited (ulimit -v), the stack takes at most what is left, and work that
// still runs past its end ends the program with the out-of-memory note, as does a thread that
// cannot be had. With `measure`, returns how many bytes of the stack the work used (where the
// platform can tell; 0 otherwise).
std::size_t runOnThread(std::size_t bytes, void (*work)(void*), void* context, bool measure);

// What such a thread runs: the platform files each start it in their own way.
struct ThreadWork {
    void (*work)(void*);
    void* context;
};
