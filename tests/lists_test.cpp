// The list programs beyond their transcript cases (cases/*.cases): a list of a million entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "transcript.h"

namespace {

const std::string listHeading = "Enter data into the list\n";
const std::string forwardHeading = "Displaying the nodes in the list:\n";
const std::string reverseHeading = "Displaying the list in reverse:\n";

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
