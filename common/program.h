// What every program of the collection shares about itself: the name it reports by, notes on
// standard error, and the ways it ends when something outside the dialogue goes wrong.
#pragma once

// Set for each program by the build (its binary's name).
extern const char* const programName;

// Exit statuses beyond 0.
constexpr int statusInputEnded = 1;
constexpr int statusOutputFailed = 1;
constexpr int statusOutOfMemory = 2;

// The printf family the notes are checked against: MinGW builds use MinGW's own (chosen in
// common/CMakeLists.txt), which the compiler knows as gnu_printf.
#ifdef __MINGW32__
#define NOTE_FORMAT gnu_printf
#else
#define NOTE_FORMAT printf
#endif

// One line on standard error, "name: message", after standard output has been flushed so the
// two appear in order on a screen.
[[gnu::format(NOTE_FORMAT, 1, 2)]] void note(const char* format, ...);

// note(), then end the process with the given status (standard output is still checked).
[[noreturn, gnu::format(NOTE_FORMAT, 2, 3)]] void exitWithNote(int status, const char* format, ...);

// The message and status for an allocation that failed.
[[noreturn]] void exitOutOfMemory();

// Installs the end-of-run check of standard output: a write that failed (a full disk) is
// reported and turns the exit status non-zero. Called once at start-up.
void watchStandardOutput();
