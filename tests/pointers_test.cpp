// The pointer and string programs beyond their transcript cases (cases/*.cases): a very long
// line, and pointerdemo's picture around the address it prints.
#include <gtest/gtest.h>

#include <string>

#include "transcript.h"

namespace {

class Pointers : public testing::TestWithParam<Transcript> {};

TEST_P(Pointers, Transcript)
{
    checkTranscript(GetParam());
}

// linereverse's whole output when it prints `shown` as the reversed line.
std::string reversedLine(const std::string& shown)
{
    return "Enter a line of text:\n\nThe line printed backwards is:\n" + shown;
}

// A line of the given length whose characters are not all alike, so an order mistake shows.
std::string varied(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

std::string reversed(const std::string& text)
{
    return std::string(text.rbegin(), text.rend());
}

// A line of five thousand characters: the first 79 are kept, the rest of it is dropped with a
// note, and the line after it is never read.
const Transcript lineReversals[] = {
    {"long_line_keeps_79", "linereverse", varied(5000) + "\nnext\n", reversedLine(reversed(varied(79))), 0,
        "linereverse: the line was shortened to its first 79 characters\n"},
};

INSTANTIATE_TEST_SUITE_P(LineReversal, Pointers, testing::ValuesIn(lineReversals), NamedByRow());

// With --draw the picture comes first: the pointer's box holds the very address the dialogue then
// prints, and its arrow leads to a's box with 7. Addresses vary from run to run, so the picture is
// checked by its shape around the address the run printed.
TEST(PointerDemo, PictureShowsThePointerAndItsVariable)
{
    RunOptions options;
    options.arguments = {"--draw"};
    RunResult result = runProgram("pointerdemo", "", options);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(result.err, "");
    const std::string intro = "The address of a is ";
    std::size_t at = result.out.find(intro);
    ASSERT_NE(at, std::string::npos) << escapedText(result.out);
    std::string address = result.out.substr(at + intro.size(), 2 * sizeof(void*));
    std::string border = std::string(address.size() + 4, '-');
    border.front() = border.back() = '+';
    std::string gap(6, ' ');
    std::string indent(address.size() + 10, ' ');
    std::string picture = "\n-- pointer set --\naPtr" + std::string(address.size() + 6, ' ') + "a\n" + border + gap + "+---+\n| "
        + address + " |----->| 7 |\n" + border + gap + "+---+\n" + indent + "at " + address + "\n\n";
    std::string dialogue = intro + address + "\nThe value of aPtr is " + address
        + "\n\nThe value of a is 7\nThe value of *aPtr is 7\n\nShowing that * and & are complements of each other\n"
        + "&*aPtr = " + address + "\n*&aPtr = " + address + "\n";
    EXPECT_EQ(result.out, picture + dialogue) << escapedText(result.out);
}

}  // namespace
