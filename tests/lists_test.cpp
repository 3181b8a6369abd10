// Transcripts of the list programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

const std::string listHeading = "Enter data into the list\n";

// listmirror's whole output for an entry of `length` numbers and its verdict.
std::string mirrored(int length, bool palindrome)
{
    return listHeading + entryPrompts(length)
        + (palindrome ? "The linked list is a palindrome.\n" : "The linked list is not a palindrome.\n");
}

const Transcript palindromes[] = {
    {"one_entry", "listmirror", entryAnswers({8}), mirrored(1, true)},
    {"even_pair_equal", "listmirror", entryAnswers({7, 7}), mirrored(2, true)},
    {"even_pair_different", "listmirror", entryAnswers({1, 2}), mirrored(2, false)},
    {"odd_any_middle", "listmirror", entryAnswers({5, 9, 5}), mirrored(3, true)},
    {"even_two_pairs", "listmirror", entryAnswers({1, 2, 2, 1}), mirrored(4, true)},
    {"second_pair_differs", "listmirror", entryAnswers({1, 2, 3, 1}), mirrored(4, false)},
    {"ascending", "listmirror", entryAnswers({1, 2, 3}), mirrored(3, false)},
    {"late_mismatch_in_innermost_pair", "listmirror", entryAnswers({1, 2, 3, 4, 5, 3, 2, 1}), mirrored(8, false)},
    {"late_mismatch_odd", "listmirror", entryAnswers({6, 1, 2, 0, 7, 9, 2, 1, 6}), mirrored(9, false)},
    {"long_odd_palindrome", "listmirror", entryAnswers({1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}), mirrored(11, true)},
    {"negative", "listmirror", entryAnswers({-4, 0, -4}), mirrored(3, true)},
    {"extreme_values", "listmirror", entryAnswers({-2147483648, 2147483647, -2147483648}), mirrored(3, true)},
    {"extremes_differ", "listmirror", entryAnswers({-2147483648, 2147483647}), mirrored(2, false)},
    {"end_of_input", "listmirror", "3\n1\n", listHeading + "Enter number: Do you wish to continue [1/0]: Enter number: ", 1,
        "listmirror: input ended while waiting for a number\n"},
};

INSTANTIATE_TEST_SUITE_P(Mirror, Lists, testing::ValuesIn(palindromes), NamedByRow());

const std::string forwardHeading = "Displaying the nodes in the list:\n";
const std::string reverseHeading = "Displaying the list in reverse:\n";

// listbackward's whole output for the entered values: the forward line, then the reverse one
// without its line end.
std::string backward(std::initializer_list<int> values)
{
    std::string forward, reverse;
    for (int value : values) {
        forward += std::to_string(value) + "\t";
        reverse = std::to_string(value) + "\t" + reverse;
    }
    return listHeading + entryPrompts(static_cast<int>(values.size())) + forwardHeading + forward + "\n"
        + reverseHeading + reverse;
}

const Transcript backwardPrints[] = {
    {"example", "listbackward", entryAnswers({4, 7, 9}),
        listHeading + entryPrompts(3) + forwardHeading + "4\t7\t9\t\n" + reverseHeading + "9\t7\t4\t"},
    {"single_entry", "listbackward", entryAnswers({5}), listHeading + entryPrompts(1) + forwardHeading + "5\t\n" + reverseHeading + "5\t"},
    {"repeated_and_negative", "listbackward", entryAnswers({-3, 8, 8, -3, 0, -2147483648}), backward({-3, 8, 8, -3, 0, -2147483648})},
    {"end_of_input", "listbackward", "4\n", listHeading + "Enter number: Do you wish to continue [1/0]: ", 1,
        "input ended while waiting for a number"},
};

INSTANTIATE_TEST_SUITE_P(Backward, Lists, testing::ValuesIn(backwardPrints), NamedByRow());

const std::string askForN = "Enter the value n to find nth position from the last node: ";

// listfromend's whole output: the entry, the question for n, and the answer line.
std::string fromEnd(int length, const std::string& answer)
{
    return listHeading + entryPrompts(length) + askForN + answer;
}

std::string found(int value, int n)
{
    return std::to_string(value) + " is " + std::to_string(n) + " nodes from the last node.\n";
}

std::string tooShort(int n, int count)
{
    return "Entered n = " + std::to_string(n) + " is larger than the number of elements = " + std::to_string(count)
        + " in list. Please try again.\n";
}

const std::string tens = entryAnswers({10, 20, 30, 40});

const Transcript fromTheEnd[] = {
    {"negative_is_last_node", "listfromend", tens + "-3\n", fromEnd(4, found(40, -3))},
    {"most_negative", "listfromend", tens + "-2147483648\n", fromEnd(4, found(40, -2147483648))},
    {"zero_is_last_node", "listfromend", tens + "0\n", fromEnd(4, found(40, 0))},
    {"one_before_last", "listfromend", tens + "1\n", fromEnd(4, found(30, 1))},
    {"count_less_one_is_first", "listfromend", tens + "3\n", fromEnd(4, found(10, 3))},
    {"equal_to_count", "listfromend", tens + "4\n", fromEnd(4, tooShort(4, 4))},
    {"above_count", "listfromend", tens + "6\n", fromEnd(4, tooShort(6, 4))},
    {"largest", "listfromend", tens + "2147483647\n", fromEnd(4, tooShort(2147483647, 4))},
    {"one_node_zero", "listfromend", entryAnswers({12}) + "0\n", fromEnd(1, found(12, 0))},
    {"one_node_one", "listfromend", entryAnswers({12}) + "1\n", fromEnd(1, tooShort(1, 1))},
    {"chosen_by_position", "listfromend", entryAnswers({5, 9, 5, 5}) + "2\n", fromEnd(4, found(9, 2))},
    {"n_with_plus_sign", "listfromend", tens + "+2\n", fromEnd(4, found(20, 2))},
    {"n_asked_again", "listfromend", tens + "two\n2\n", fromEnd(4, found(20, 2)), 0, "\"two\" is not a whole number"},
    {"end_of_input_at_n", "listfromend", tens, fromEnd(4, ""), 1, "listfromend: input ended while waiting for a number\n"},
};

INSTANTIATE_TEST_SUITE_P(FromEnd, Lists, testing::ValuesIn(fromTheEnd), NamedByRow());

// listring's whole output: the entry, the heading, one turn and the closing words.
std::string ring(int length, const std::string& turn, int first, int second)
{
    return listHeading + entryPrompts(length) + "Circular list generated\nDisplaying the list elements\n" + turn
        + "and back to " + std::to_string(first) + "\t" + std::to_string(second) + " ..\n";
}

const Transcript rings[] = {
    {"example", "listring", entryAnswers({1, 2, 3}), ring(3, "3\t2\t1\t", 3, 2)},
    {"one_entry_meets_itself", "listring", entryAnswers({5}), ring(1, "5\t", 5, 5)},
    {"two_entries", "listring", entryAnswers({4, 9}), ring(2, "9\t4\t", 9, 4)},
    {"equal_values_all_printed", "listring", entryAnswers({6, 6, 6, 6}), ring(4, "6\t6\t6\t6\t", 6, 6)},
    {"first_value_repeated_at_the_end", "listring", entryAnswers({2, 7, 1, 2}), ring(4, "2\t1\t7\t2\t", 2, 1)},
    {"negative", "listring", entryAnswers({-1, -20}), ring(2, "-20\t-1\t", -20, -1)},
    {"end_of_input", "listring", "1\n", listHeading + "Enter number: Do you wish to continue [1/0]: ", 1,
        "input ended while waiting for a number"},
};

INSTANTIATE_TEST_SUITE_P(Ring, Lists, testing::ValuesIn(rings), NamedByRow());

const std::string chain = " [777]->  [1]->  [2]->  [3]->  [4]->  [5]->  [6]->  [7]->  [8]->  [9]-> ";

// Whatever ends the wait, the output and the status are the same.
const Transcript chainWalks[] = {
    {"a_letter", "chainwalk", "x", chain},
    {"a_line_end", "chainwalk", "\n", chain},
    {"input_already_ended", "chainwalk", "", chain},
    {"more_than_one_character", "chainwalk", "yes\nno\n", chain},
};

INSTANTIATE_TEST_SUITE_P(Chain, Lists, testing::ValuesIn(chainWalks), NamedByRow());

TEST(ChainWalk, WalkIsShownBeforeTheWaitAndOneKeyEndsIt)
{
    Session session("chainwalk");
    ASSERT_TRUE(session.expect(chain)) << escapedText(session.transcript());
    session.send("\n");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// A million entries: the reverse print recurses a million deep, far past what an 8 MiB stack
// holds, and must still print every value.
TEST(ListBackward, MillionEntriesAtTheDefaultStackLimit)
{
    constexpr int entries = 1000000;
    std::string input, forward, reverse;
    input.reserve(std::size_t{12} * entries);
    forward.reserve(std::size_t{9} * entries);
    for (int i = 0; i < entries; ++i) {
        int value = i % 2 == 0 ? i : -i;
        input += std::to_string(value) + (i + 1 < entries ? "\n1\n" : "\n0\n");
        forward += std::to_string(value) + "\t";
    }
    reverse.reserve(forward.size());
    for (int i = entries - 1; i >= 0; --i)
        reverse += std::to_string(i % 2 == 0 ? i : -i) + "\t";
    std::string expected = listHeading + entryPrompts(entries) + forwardHeading + forward + "\n" + reverseHeading + reverse;

    RunOptions options;
    options.stackLimit = std::size_t{8} << 20;
    options.timeout = 50s;
    RunResult result = runProgram("listbackward", input, options);
    ASSERT_EQ(describeEnd(result), "exit 0") << escapedText(result.err);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.size(), expected.size());
    EXPECT_EQ(escapedText(result.out.substr(0, 200)), escapedText(expected.substr(0, 200)));
    std::size_t tail = std::min<std::size_t>(result.out.size(), 200);
    EXPECT_EQ(escapedText(result.out.substr(result.out.size() - tail)), escapedText(expected.substr(expected.size() - 200)));
    EXPECT_TRUE(result.out == expected) << "the output differs somewhere in the middle";
}

}  // namespace
