// The single-key read of the menus: one key press, echoed when printable.
#pragma once

#include <optional>

// At a terminal: one key press, taken at once without Enter, straight from the terminal, so what
// earlier reads left unread (the line end after a number) is not a key. A key that sends several
// bytes (an arrow, a function key) is one press; it is not echoed and its first byte stands for
// it. Otherwise (a script): the next character that is not a line end, from the input layer's
// buffer, so a script gives one key per line. A printable key is echoed on standard output.
// Ends the program with status 1 when input has ended; the ...OrEnd form returns nothing then.
char readKeyEcho();
std::optional<char> readKeyEchoOrEnd();
