// One submission checked against the loaded cases: a command, a source file to build first, or a
// folder that holds one; the verdicts, the report in the chosen format, and what a summary row
// needs. The single check, the class and the course platform all go through checkSubmission.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cases.h"
#include "confine.h"
#include "report.h"

enum class Format { text, json, gradescope };

// How the cases run and are reported, the same for every submission of a check.
struct CheckSettings {
    bool allAtOnce = false;
    bool pty = false;
    bool ptyAll = false;       // every case at a pseudo-terminal
    bool memcheck = false;     // each case under valgrind, and the memory verdict over them all
    bool keepsMemory = false;  // the program keeps its memory to its end: no leak check
    std::optional<double> timeoutSeconds;
    Format format = Format::text;
    Limits limits;             // what the program and its build run under
};

// What is checked: the command to run, or why there is nothing to run.
struct Submission {
    std::string name;                  // as the summary shows it: the file or folder name
    std::vector<std::string> command;  // a program and its arguments, or one source file
    std::string missing;               // why there is no program to check; empty when there is one
};

enum class BuildState {
    program,       // a program given as it is, nothing built
    built,         // a source file built without a word from the compiler
    warnings,      // built, with warnings
    failed,        // does not build
    missing,       // no program to check (an empty folder, several candidates, ...)
    cannotRun,     // the program cannot be started (not executable, a folder, ...)
};

// The word for a build state, as the summaries write it.
const char* buildWord(BuildState state);

struct SubmissionResult {
    std::string name;
    Tally counts;
    BuildState build = BuildState::program;
    std::string buildText;     // the compiler's messages (its warnings when it built), as it wrote them
    std::string firstFailing;  // the first case that failed, and its reason
    std::string reason;
    std::string report;        // the whole report in the chosen format
    std::string problem;       // why the check itself could not run (no compiler, no temporary folder)
    bool passed() const;
};

// The submission a path stands for. A source file or a program is itself; a folder holds one: its
// one C or C++ source file, or else its one executable file. Anything else says what is missing.
Submission findSubmission(const std::string& path);

// Checks the submission. Text reports are also written to `live` as each case ends, when it is
// not null. A command that cannot be started is a problem of the check (the single check's exit
// status 2) when `commandIsTheCheck`, and a verdict of the submission otherwise.
SubmissionResult checkSubmission(const CheckSettings& settings, const std::vector<Case>& cases,
    const Submission& submission, bool commandIsTheCheck, std::FILE* live);

// Ctrl-C or a kill ends the program under check and removes the temporary folder too.
void handleStopSignals();

// Why the command cannot run, checked before the first case so the answer is one clear line;
// empty when it can.
std::string commandProblem(const std::string& command);
