// A whole class at once: every submission in a folder checked side by side, one process each, a
// report per learner and one summary.
#pragma once

#include <string>
#include <vector>

#include "cases.h"
#include "submission.h"

struct ClassRequest {
    std::string program;      // the collection's program whose cases are run
    std::string folder;       // one entry per learner: a source file, a program, or a folder holding one
    unsigned jobs = 0;        // submissions checked at once; 0: as many as the processors the checker may use
    std::string reports;      // where each learner's report goes; empty: nowhere
    std::string summaryCsv;   // the summary as CSV; empty: none
    std::string summaryJson;  // the summary as JSON; empty: none
};

// Checks the class and prints the summary table; the exit status: 0 when every submission passed
// every case, 1 when any did not, 2 when the check could not run (an error on standard error).
int checkClass(const ClassRequest& request, const CheckSettings& settings, const std::vector<Case>& cases);

// The processors this process may run on.
unsigned processorCount();
