// A ready autograder for Gradescope, which runs each submission in a container of its own: the
// folder to zip and upload, holding the checker, the cases, setup.sh and run_autograder.
#pragma once

#include <string>
#include <vector>

struct AutograderRequest {
    std::string program;                  // the collection's program whose cases are run
    std::string folder;                   // where the autograder is written
    std::string ownCases;                 // the collection's case file of the program
    std::vector<std::string> extraCases;  // the teacher's case files (--cases)
    std::vector<std::string> options;     // the checker's options that choose and run the cases
    bool memcheck = false;                // valgrind is installed too
    std::string version;                  // the checker's, named in the scripts
};

// Writes the autograder and says what it wrote; the exit status: 0, or 2 with a message on
// standard error when it could not be written.
int writeAutograder(const AutograderRequest& request);
