// One case run against the program under check: the dialogue given as a person at the keyboard
// gives it (or all at once), with a time limit, and the verdict with its reason in words.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "cases.h"
#include "confine.h"
#include "dialogue.h"
#include "signals.h"

struct CheckOptions {
    std::vector<std::string> command;   // the program under check and its arguments
    std::vector<std::string> memcheck;  // valgrind and its options, put before the command; empty: off
    std::string memcheckLog;            // the file valgrind writes its findings to, for one case at a time
    bool allAtOnce = false;             // the whole input through the pipe at the start
    bool terminals = false;             // --pty: the cases that need a terminal run at one
    bool everyCaseAtTerminal = false;   // --pty-all: every case runs at a pseudo-terminal
    bool keepsMemory = false;           // the program keeps its memory to its end: no leak check
    std::chrono::milliseconds timeout{5000};
    Confinement confinement;            // how it runs apart from the teacher
};

enum class Verdict { passed, failed, skipped };

// What a report shows of the output at `point`: nothing, where the output and the expected one
// part, or the last line the program printed before it stopped.
enum class Shown { nothing, difference, printedSoFar };

struct CaseResult {
    const Case* testCase = nullptr;
    Verdict verdict = Verdict::passed;
    std::string reason;              // in words; empty when it passed
    std::vector<std::string> notes;  // more lines: further findings, what explains the reason
    Dialogue dialogue;
    std::size_t turnsSent = 0;       // the points of the dialogue at which input was sent
    bool allSent = false;            // all input was sent at the start
    std::string out;
    std::string err;
    std::string address;             // the address the program printed, where the case has one
    Shown shown = Shown::nothing;    // the dialogue up to `point` of the output, and how it ends
    std::size_t point = 0;
    bool exited = false;             // it ended by itself, with `status` or by `signal`
    int status = -1;
    int signal = 0;
    double seconds = 0;
    std::vector<std::string> memory; // with --memcheck: valgrind's findings, for the memory verdict
};

CaseResult runCase(const Case& testCase, const CheckOptions& options);

// With --memcheck, the verdict on the program's memory over every case that ran: each finding
// once, with the cases it came up in, in place of a failure of each of those cases.
CaseResult memoryVerdict(const std::vector<CaseResult>& results);

// Why a case does not run with these options ("needs a terminal: run with --pty"); empty when it
// runs.
std::string skipReason(const Case& testCase, const CheckOptions& options);
