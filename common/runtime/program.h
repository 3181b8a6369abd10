// What every program of the collection knows about itself, and the ways it ends when something
// outside its dialogue goes wrong: notes on standard error, exit statuses, and the checks of
// standard output. This is the bottom of common/: it calls nothing of the collection's own.
#pragma once

// Set for each program by the build (add_program in the top CMakeLists.txt): its name, what it
// teaches in one sentence, and what --draw draws (empty for the programs that build nothing).
extern const char* const programName;
extern const char* const programDescription;
extern const char* const programPictures;

// Exit statuses beyond 0.
constexpr int statusInputEnded = 1;
constexpr int statusInputFailed = 1;
constexpr int statusOutputFailed = 1;
constexpr int statusOutOfMemory = 2;
// A command line that is not understood (an unknown option, an operand): kept apart from the
// statuses of a run, so a script can tell a mistyped call from a dialogue that ended early.
constexpr int statusBadCommandLine = 64;

// One line on standard error, "name: message", after standard output has been flushed so the
// two appear in order on a screen. NOTE_FORMAT is printf, or on MinGW the printf family it is
// built with (common/CMakeLists.txt).
[[gnu::format(NOTE_FORMAT, 1, 2)]] void note(const char* format, ...);

// The same note without flushing standard output first: it shows ahead of what standard output
// still holds (at a terminal, the line of a prompt not yet ended).
[[gnu::format(NOTE_FORMAT, 1, 2)]] void noteAheadOfOutput(const char* format, ...);

// note(), then end the process with the given status.
[[noreturn, gnu::format(NOTE_FORMAT, 2, 3)]] void exitWithNote(int status, const char* format, ...);

// The message and status for an allocation that failed.
[[noreturn]] void exitOutOfMemory();

// A write to standard output failed with this error: the program ends at once, with a note unless
// the reader went away (a closed pipe ends a program quietly, as console programs do). What is
// still buffered is dropped, so what arrived is a beginning of the output.
[[noreturn]] void exitOutputFailed(int error);

// Writes out what standard output holds; a write that fails ends the program as above.
void flushStandardOutput();

// The clean-up that must run on every way out, the quick exit of a failed write included, which
// runs no exit functions: the terminal's settings put back, set by the key read when it first
// changes them (console/terminal_posix.cpp). It must be safe to run from a signal handler.
// runQuickCleanUp runs it, if one was set: exitOutputFailed does, and the program's normal end
// (program_end.cpp) as its first clean-up.
void onQuickExit(void (*cleanUp)());
void runQuickCleanUp();
