// The single-key read at a terminal, one implementation per platform (terminal_posix.cpp,
// terminal_windows.cpp), as one value per key press.
#pragma once

#include <cstddef>

// A key: 0 to 255 for a key that sends one byte; otherKey for one that sends several (an arrow, a
// function key, a letter beyond ASCII); noKey when input has ended (the terminal hung up, or its
// end-of-input key was pressed).
constexpr int otherKey = 0x100;
constexpr int noKey = -1;

// Waits for one key press at the terminal on standard input, taken without Enter and without the
// terminal's own echo, and returns it. Called when the input buffer holds nothing unread. What
// else comes in with the key (a paste, keys typed quickly) is kept in the input buffer for the
// reads that follow, and shown as the terminal would have shown it as those reads take it. The
// terminal's settings are as they were before the call when it returns, are put back on every way
// out while it waits (exit, Ctrl-C, a kill, a hang-up), and around a stop (Ctrl-Z) and continue.
int readTerminalKey();

// The key at the read position of the input buffer, taken from it, or noKeyYet when the buffer
// holds none. Line ends that came while the terminal was in its line mode are passed over first:
// they were typed to send a line, not as keys. `more`, when given, waits at most waitMs for more
// bytes of a key that has not fully arrived, adding them to the buffer.
constexpr int noKeyYet = -2;
int takeBufferedKey(bool (*more)(int waitMs));
