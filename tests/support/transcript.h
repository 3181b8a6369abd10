// Transcript tables: a row is a program, the bytes typed, and what must come back.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "process.h"

struct Transcript {
    std::string name;        // a test name: letters, digits and underscores
    std::string program;
    std::string input;
    std::string output;      // standard output, exactly
    int status = 0;
    std::string errorHas{};  // standard error must contain this; empty: standard error is empty
    std::vector<std::string> arguments{};  // the command line after the program's name
};

// For gtest's parameter names and failure messages.
void PrintTo(const Transcript& row, std::ostream* out);

// Names each case of a table after its row's name field.
struct NamedByRow {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return std::string(row.param.name);
    }
};

// Runs the row's program with the row's arguments and reports, on a mismatch, the command line,
// the input and where the output differs.
void checkTranscript(const Transcript& row, RunOptions options = {});


// What a list builder prints for an entry of n numbers: the prompt pairs, then the line end.
std::string entryPrompts(int numbers);

// The answers for entering these numbers: each number, then 1 to continue or 0 after the last.
std::string entryAnswers(const std::vector<int>& numbers);

// Concatenated n times.
std::string repeated(std::string_view text, int times);
