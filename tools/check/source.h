// A learner's program given as one C or C++ source file: built with the system's compiler,
// warnings on, into a folder of the checker's own.
#pragma once

#include <string>

struct Build {
    bool built = false;
    std::string program;   // the built program
    std::string messages;  // what the compiler said
    std::string problem;   // why no compiler could be run; empty when one ran
};

// Whether the path names a C or C++ source file (.c, .cpp, .cc, .cxx) that exists.
bool isSourceFile(const std::string& path);

// Builds it into `folder`, with $CC or cc for C and $CXX or c++ for C++.
Build buildSource(const std::string& path, const std::string& folder);
