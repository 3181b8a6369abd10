// What the checker's test suites share: the checker run with arguments, and a report read as lines
// that a row expects one after another.
#pragma once

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

// Why the check cannot run: status 2 and one line on standard error, `error` after the
// checker's name.
struct Refusal {
    std::string name;
    std::vector<std::string> arguments;
    std::string error;
};

inline void PrintTo(const Refusal& row, std::ostream* out)
{
    *out << row.name;
}

// The checker with these arguments, under a time limit of its own.
inline RunResult runChecker(const std::string& checker, const std::vector<std::string>& arguments,
    std::chrono::milliseconds timeout)
{
    std::vector<std::string> command = {checker};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.timeout = timeout;
    return runCommand(command, "", options);
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

// A line as a row expects it: exactly, or ending in "..." for any line that starts so.
inline bool lineMatches(const std::string& line, const std::string& expected)
{
    if (expected.ends_with("..."))
        return line.starts_with(expected.substr(0, expected.size() - 3));
    return line == expected;
}

// Whether the report holds the expected lines in this order, one after another.
inline bool holdsInOrder(const std::string& report, const std::vector<std::string>& expected)
{
    std::vector<std::string> got = lines(report);
    for (std::size_t start = 0; start + expected.size() <= got.size(); ++start) {
        std::size_t i = 0;
        while (i < expected.size() && lineMatches(got[start + i], expected[i]))
            ++i;
        if (i == expected.size())
            return true;
    }
    return expected.empty();
}
