// Transcripts of the list programs.
#include <gtest/gtest.h>

#include "transcript.h"

namespace {

class Lists : public testing::TestWithParam<Transcript> {};

TEST_P(Lists, Transcript)
{
    checkTranscript(GetParam());
}

const std::string firstHeading = "Enter data into first list\n";
const std::string secondHeading = "Enter data into second list\n";
const std::string equal = "The 2 list are equal.\n";
const std::string unequal = "The 2 lists are unequal.\n";

// listcompare's whole output for two lists of the given lengths and a verdict.
std::string compared(int firstLength, int secondLength, const std::string& verdict)
{
    return firstHeading + entryPrompts(firstLength) + secondHeading + entryPrompts(secondLength) + verdict;
}

const Transcript fixedLists[] = {
    {"listcount", "listcount", "", "The number of nodes are: 10\n"},
    {"listshow", "listshow", "", "9   8   7   6   5   4   3   2   1   0   \n"},
    {"listrecurse", "listrecurse", "", "9    8    7    6    5    4    3    2    1    0    "},
    {"listcount_ignores_input", "listcount", "5\n", "The number of nodes are: 10\n"},
};

INSTANTIATE_TEST_SUITE_P(Fixed, Lists, testing::ValuesIn(fixedLists), NamedByRow());

// The input rules, shown through a program that reads.
const Transcript inputRules[] = {
    {"malformed_number_is_asked_again", "listcompare", "abc\n1\n0\n1\n0\n", compared(1, 1, equal), 0,
        "listcompare: \"abc\" is not a whole number; expected a whole number from -2147483648 to 2147483647\n"},
    {"out_of_range_is_asked_again", "listcompare", "1\n0\n2147483648 5\n1\n0\n", compared(1, 1, equal), 0,
        "\"2147483648\" is out of range"},
    {"sign_alone", "listcompare", "-\n-1\n0\n-1\n0\n", compared(1, 1, equal), 0, "\"-\" is not a whole number"},
    {"end_of_input_at_once", "listcompare", "", firstHeading + "Enter number: ", 1,
        "listcompare: input ended while waiting for a number\n"},
    {"end_of_input_halfway", "listcompare", "1\n1\n2\n", firstHeading + "Enter number: Do you wish to continue [1/0]: Enter number: Do you wish to continue [1/0]: ", 1,
        "input ended while waiting for a number"},
    {"crlf_line_ends", "listcompare", "1\r\n1\r\n2\r\n0\r\n1\r\n1\r\n2\r\n0\r\n", compared(2, 2, equal)},
    {"several_numbers_on_one_line", "listcompare", "1 1 2 0 1 1 2 0\n", compared(2, 2, equal)},
};

INSTANTIATE_TEST_SUITE_P(InputRules, Lists, testing::ValuesIn(inputRules), NamedByRow());

const Transcript comparisons[] = {
    {"equal", "listcompare", entryAnswers({1, 2, 3}) + entryAnswers({1, 2, 3}), compared(3, 3, equal)},
    {"reversed", "listcompare", entryAnswers({1, 2, 3}) + entryAnswers({3, 2, 1}), compared(3, 3, unequal)},
    {"first_shorter", "listcompare", entryAnswers({2, 3}) + entryAnswers({1, 2, 3}), compared(2, 3, unequal)},
    {"second_shorter", "listcompare", entryAnswers({1, 2, 3}) + entryAnswers({2, 3}), compared(3, 2, unequal)},
    {"one_node_same", "listcompare", entryAnswers({4}) + entryAnswers({4}), compared(1, 1, equal)},
    {"one_node_different", "listcompare", entryAnswers({4}) + entryAnswers({5}), compared(1, 1, unequal)},
    {"repeated_and_negative", "listcompare", entryAnswers({5, -5, 5}) + entryAnswers({5, -5, 5}), compared(3, 3, equal)},
};

INSTANTIATE_TEST_SUITE_P(Compare, Lists, testing::ValuesIn(comparisons), NamedByRow());

}  // namespace
