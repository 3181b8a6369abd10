// A learner's program given as one C or C++ source file: built with the system's compiler,
// warnings on, into a folder of the checker's own, confined as the program is and with a time
// limit.
#pragma once

#include <string>

struct Confinement;

struct Build {
    bool built = false;
    std::string program;   // the built program
    std::string messages;  // what the compiler said, as it said it (visibleText() before it is shown)
    std::string warnings;  // the same when it built: its warnings
    std::string problem;   // why no compiler could be run; empty when one ran
};

// Whether the path names a C or C++ source file (.c, .cpp, .cc, .cxx) that exists.
bool isSourceFile(const std::string& path);

// Builds it into `folder`, with $CC or cc for C and $CXX or c++ for C++, $CFLAGS or $CXXFLAGS
// after the checker's own flags and $LDFLAGS at the end, each split at blanks.
Build buildSource(const std::string& path, const std::string& folder, const Confinement& confinement);
