// The terminal: on standard input as the single-key read uses it, and the pause of --step, which
// asks the terminal itself. One implementation per platform (terminal_posix.cpp,
// terminal_windows.cpp). It hands over bytes; key.cpp makes keys of them.
#pragma once

#include <cstddef>

// The terminal in key mode: key presses reach the program as they are pressed, without Enter and
// without the terminal's own echo (Ctrl-C and Ctrl-Z still work). The terminal's settings are put
// back by endKeyMode, and on every way out while key mode is on: at exit and the quick exit of a
// failed write as the quick clean-up (onQuickExit, program_end.cpp), at Ctrl-C, a kill or a
// hang-up by handlers of its own, and around a stop (Ctrl-Z) and continue.
struct KeyMode {
    bool on;                   // false: the settings could not be changed; bytes come as typed
    std::size_t pendingBytes;  // bytes the terminal held already, typed in its line mode
    int endOfInputKey;         // the byte of the terminal's end-of-input key; -1: none
};
KeyMode beginKeyMode();

// Reads what the terminal has within waitMs milliseconds (-1: as long as it takes) into buffer:
// the count, 0 when nothing came in time, -1 when input has ended.
long readTerminal(char* buffer, std::size_t size, int waitMs);

// Puts the terminal's settings back. What came in key mode and was not read yet (the rest of a
// paste, keys typed quickly) is read into buffer first, and its count returned: once the settings
// are back the terminal would hand it over as one line, without echo.
std::size_t endKeyMode(char* buffer, std::size_t size);

// Shows bytes typed in key mode on the terminal as its own echo would have shown them: nothing when
// its echo is off, control characters as ^X where it shows them so. Never on standard output, so a
// log of standard output is the same whether answers were typed, pasted or piped.
void showOnTerminal(const char* bytes, std::size_t count);

// The pause of --step after a picture, at the terminal the pictures are shown on; `position`
// ("3/7": picture 3 of the 7 drawn so far) starts the prompt, which is cut to the window's width
// and erased again. Never eats an answer:
// - Standard input is that terminal: keys are read as pressed. What was typed before the pause
//   (typed ahead) is left to the program; Enter or space goes on, Left/Right (or < and >) step
//   back and forward, # and a number and Enter show that picture, Esc ends the pauses. Any other
//   key ends the pause and is the program's next input, exactly as without --step.
// - Standard input is not the terminal: a line is read from the terminal itself, never from
//   standard input, so a dialogue piped in is left whole: an empty line goes on, < or > steps,
//   a number shows that picture, q ends the pauses.
// On Windows the pause always reads a line from the console, and does not wait at all when keys
// were typed ahead at the console that standard input is.
// noMorePauses also when there is no terminal to wait at (standard output is none).
struct PauseAnswer {
    enum class Kind { goOn, noMorePauses, back, forward, jump } kind;
    unsigned long long picture = 0;  // jump: its number
};
PauseAnswer pauseAtPicture(const char* position, std::size_t width);

// A picture's number as typed at a pause: digits alone, at most 18 of them; 0 when it is none.
unsigned long long pictureNumber(const char* digits);

// What a line typed at the pause asks (null: none came, as at the end of the terminal's input):
// q to end the pauses, < or > to step, a number (or # and a number) to jump, anything else goes on.
PauseAnswer pauseLineAnswer(const char* line);

// Shows a picture again at a pause, on the terminal the pause is at (never on standard output,
// which keeps the dialogue as it was).
void showAtPause(const char* text, std::size_t length);
