// What every program of the collection shares about itself: the name it reports by, notes on
// standard error, its standard output, and the ways it ends when something outside the dialogue
// goes wrong.
//
// Before main runs, program_start.cpp (compiled into each program) calls setUpStandardStreams()
// and then handles the command line (options.h), so main starts with both done.
#pragma once

// Set for each program by the build (its binary's name).
extern const char* const programName;

// Exit statuses beyond 0.
constexpr int statusInputEnded = 1;
constexpr int statusInputFailed = 1;
constexpr int statusOutputFailed = 1;
constexpr int statusOutOfMemory = 2;
// A command line that is not understood (an unknown option, an operand): kept apart from the
// statuses of a run, so a script can tell a mistyped call from a dialogue that ended early.
constexpr int statusBadCommandLine = 64;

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

// note(), then end the process with the given status.
[[noreturn, gnu::format(NOTE_FORMAT, 2, 3)]] void exitWithNote(int status, const char* format, ...);

// The message and status for an allocation that failed.
[[noreturn]] void exitOutOfMemory();

// Standard output, made ready for the whole run:
// - bytes pass unchanged on every platform (no LF turned into CR LF);
// - on a pipe or file it is fully buffered in 64 KiB, at a terminal line by line;
// - every write is checked where it happens: a write that fails (a full disk) ends the program
//   at once with a note and status 1, a reader that went away (a closed pipe) ends it quietly,
//   and a pipe that is full waits until it takes more, so what arrives is always the output or
//   a prefix of it;
// - it is used by one thread at a time, so it takes no lock per print.
// Standard input and error pass bytes unchanged too. Called before main; calling it again does
// nothing.
void setUpStandardStreams();

// Writes out what standard output holds (checked as every write is).
void flushStandardOutput();

// A function to run on every way out of the program, the quick exits of failed writes and
// signals included (the terminal's settings are put back this way). It must be safe to run
// from a signal handler.
void runAtEveryExit(void (*cleanUp)());
