// The verdict of a case in words: what went wrong first, what else, and what of the output a
// report shows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run.h"
#include "waiting.h"

struct Findings {
    std::vector<std::string> problems;  // the first is the case's reason
    std::vector<std::string> notes;
    Shown shown = Shown::nothing;
    std::size_t point = 0;
    // What the report shows of a program that only held its text back: the output and the
    // input as they were when it waited.
    bool atTheWait = false;
    std::string outAtTheWait;
    std::size_t turnsAtTheWait = 0;
    std::vector<std::string> memory;  // valgrind's findings, judged over all cases at the end
};

// What the output says, once the wait ended with `event`; `awaited` is where the expected output
// was awaited up to.
void outputFindings(Run& run, Event event, std::size_t awaited, Findings& findings);

// How the program ended: a crash, its exit status, its standard error.
void endFindings(const Run& run, const CaseResult& result, Findings& findings);

// What valgrind found, where it ran: kept for the memory verdict, not a reason of the case.
void memoryFindings(const Run& run, Findings& findings);
