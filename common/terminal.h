// The terminal's single-key mode: one key press taken without Enter and without the terminal's
// own echo. One implementation per platform (terminal_posix.cpp).
#pragma once

#include <cstddef>

// Waits for one key press at the terminal on standard input and stores the bytes it sent: one for
// an ordinary key, several for arrows, function keys and other escape sequences. Returns how
// many bytes were stored (at most capacity, which must be at least 1), or 0 when input has ended
// (the terminal hung up, or its end-of-input key was pressed). The terminal's settings are as
// they were before the call when it returns, and are put back on every way out while it waits:
// exit, Ctrl-C, a kill or a hang-up.
std::size_t readTerminalKey(char* bytes, std::size_t capacity);
