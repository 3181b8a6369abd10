// The single-key read of the menus: one key press, echoed when printable.
#pragma once

// At a terminal: one key press, taken at once without Enter. A key that sends several bytes (an
// arrow, a function key) is one press; it is not echoed and reads as '\0'. What a person typed or
// pasted before the key was asked for is taken first, in the order typed; a line end that ended a
// line typed for an earlier question is not a key, and neither is the rest of an answer's line.
// Otherwise (a script): the next character that is not a line end, so a script gives one key per
// line. A printable key is echoed on standard output. Ends the program with status 1 when input
// has ended.
char readKeyEcho();
