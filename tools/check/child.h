// The program under check, started with its standard input and output on pipes or on a new
// pseudo-terminal, and its standard error on a pipe of its own. Nothing here blocks: the runner
// decides how long to wait.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct Confinement;

struct Child {
    pid_t pid = -1;
    int input = -1;      // where the program's standard input comes from (the terminal's master side)
    int output = -1;     // where its standard output goes (the same master at a terminal)
    int errors = -1;
    bool atTerminal = false;
    std::string pending;  // input queued but not yet written
    bool closeWhenWritten = false;
    int status = -1;      // where the keeper sends the program's wait status
    bool exited = false;
    int waitStatus = 0;
    std::string scratchFolder;  // a working folder of the checker's, removed at the end
};

// What the program wrote.
struct Captured {
    std::string out;
    std::string err;
};

// Starts the command (its first word is looked up on PATH) confined (confine.h), with a time
// limit of `seconds` for its processor time. An empty result, or what kept it from starting ("No
// such file or directory").
std::string startChild(const std::vector<std::string>& command, bool atTerminal, const Confinement& confinement,
    double seconds, Child& child);

// Waits up to waitMs for output or for room to write queued input, then takes what output came
// and writes what input fits. False when nothing happened.
bool pump(Child& child, Captured& captured, int waitMs);

void queueInput(Child& child, std::string_view bytes);

// The end of input: through a pipe, the pipe closes once everything queued is written; at a
// terminal, the end-of-file character is typed (twice when the line typed so far is not empty).
void endInput(Child& child, bool lineStarted);

bool outputOpen(const Child& child);

// Whether the program has ended; it is reaped then.
bool hasExited(Child& child);

// Ends the program and every process it started, and reaps it.
void stopChild(Child& child);

// Closes what is left open.
void releaseChild(Child& child);

// From a signal handler of the checker: ends the program running now, if one is.
void stopRunningChildFromSignal();

// At a terminal: whether it reads key by key (its line mode is off).
bool terminalInKeyMode(const Child& child);
