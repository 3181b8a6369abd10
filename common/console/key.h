// The single-key read of the menus: one key press, echoed when printable.
#pragma once

// One key press, read the same way at a terminal and from a script:
// - The rest of the line an earlier answer was typed on belongs to that answer: it is dropped
//   (with a note when it held more than blanks), so the key comes from what follows it.
// - One character is one key, and so is a key that sends several bytes (an arrow, a function
//   key, a letter beyond ASCII such as é); such a key reads as '\0' and is not echoed.
// At a terminal the key is taken at once, without Enter; what was typed or pasted before it was
// asked for is taken first, in the order typed, and a line end that sent an earlier line is not a
// key. From a script, line ends are passed over, so a script gives one key per line. A printable
// key is echoed on standard output. Ends the program with status 1 when input has ended.
char readKeyEcho();
