// The few things the collection needs from the operating system, one file per platform.
#pragma once

#include <cstddef>

// Makes standard input, output and error carry bytes unchanged (no LF turned into CR LF on the
// way out, nor CR LF into LF on the way in), so every platform writes the same bytes. Called once
// at start-up.
void prepareStandardStreams();

bool isTerminal(int fd);

// True when a read from fd would return at once (data or end of input is already there).
bool inputWaiting(int fd);

// Reads up to size bytes; returns the count, 0 at end of input, -1 on an error.
long readBytes(int fd, char* buffer, std::size_t size);

// Ends the process at once, without running exit handlers again.
[[noreturn]] void quickExit(int status);

// Runs task on a thread whose stack holds at least stackBytes, and waits for it. Deep recursions
// over long lists and tall trees run this way instead of on the main thread's fixed stack.
// Ends the program with the out-of-memory note when such a stack cannot be had.
void runWithStack(std::size_t stackBytes, void (*task)(void*), void* context);
