/*
 * Runs a program against a transcript row and builds the expected text for entering lists of
 * numbers. checkTranscript adds the row's arguments after those already in the options, runs the
 * program and gathers every mismatch into one failure. entryPrompts and entryAnswers give the
 * output and input of one entry, so tests can pair them.
 */
#include "transcript.h"

#include <gtest/gtest.h>

#include "console/text.h"


void PrintTo(const Transcript& row, std::ostream* out)
{
    *out << row.program;
}

// Where two texts part, with some context on both sides.
static std::string difference(std::string_view expected, std::string_view actual)
{
    // `at` stops at the first unequal byte or at the shorter text's end; "abcX" against "abcY"
    // gives 3.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // The excerpt starts up to 40 bytes before the split and runs 120 bytes, so about 80 follow
    // it.
    std::size_t from = at > 40 ? at - 40 : 0;
    return "first difference at byte " + std::to_string(at) + "\n    expected: ..."
        + escapedText(expected.substr(from, 120)) + "\n    actual:   ..." + escapedText(actual.substr(from, 120));
}

void checkTranscript(const Transcript& row, RunOptions options)
{
    options.arguments.insert(options.arguments.end(), row.arguments.begin(), row.arguments.end());
    RunResult result = runProgram(row.program, row.input, options);
    // Every way the run differs, reported together in one failure under the command and input.
    std::string problems;
    if (result.timedOut)
        problems += "  timed out\n";
    // A run ended by a signal fails even if its status matches.
    if (result.signal != 0 || result.status != row.status)
        problems += "  " + describeEnd(result) + ", expected exit " + std::to_string(row.status) + "\n";
    if (result.out != row.output)
        problems += "  standard output differs: " + difference(row.output, result.out) + "\n  whole output: \""
            + escapedText(result.out) + "\"\n";
    // An empty errorHas requires empty standard error; otherwise errorHas must appear somewhere in
    // it.
    if (row.errorHas.empty() ? !result.err.empty() : result.err.find(row.errorHas) == std::string::npos)
        problems += "  standard error \"" + escapedText(result.err) + "\"" + (row.errorHas.empty() ? ", expected none"
            : ", expected it to hold \"" + escapedText(row.errorHas) + "\"") + "\n";
    if (problems.empty())
        return;
    std::string command = row.program;
    for (const std::string& argument : options.arguments)
        command += " '" + escapedText(argument) + "'";
    ADD_FAILURE() << command << " with input \"" << escapedText(row.input, 400) << "\"\n" << problems;
}

std::string entryPrompts(int numbers)
{
    return repeated("Enter number: Do you wish to continue [1/0]: ", numbers) + "\n";
}

std::string entryAnswers(const std::vector<int>& numbers)
{
    std::string answers;
    answers.reserve(numbers.size() * 14);
    std::size_t left = numbers.size();
    for (int number : numbers)
        answers += std::to_string(number) + (--left > 0 ? "\n1\n" : "\n0\n");
    return answers;
}

std::string repeated(std::string_view text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}
