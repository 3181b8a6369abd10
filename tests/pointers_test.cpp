// Transcripts of the pointer and string programs.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "transcript.h"

namespace {

class Pointers : public testing::TestWithParam<Transcript> {};

TEST_P(Pointers, Transcript)
{
    checkTranscript(GetParam());
}

const std::string cubed = "The original value of number is 5\nThe new value of number is 125\n";
const std::string capitals = "The string is:\nGOD YZAL EHT REVO SPMUJ XOF NWORB KCIUQ\n";
const std::string lowers = "The string is:\ngod yzal eht revo spmuj xof nworb kciuq\n";

const Transcript fixedOutputs[] = {
    {"cubevalue", "cubevalue", "", cubed},
    {"capsreverse", "capsreverse", "", capitals},
    {"lowreverse", "lowreverse", "", lowers},
    {"cubevalue_ignores_input", "cubevalue", "3\n", cubed},
    {"lowreverse_ignores_input", "lowreverse", "abc\n", lowers},
};

INSTANTIATE_TEST_SUITE_P(Fixed, Pointers, testing::ValuesIn(fixedOutputs), NamedByRow());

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

const std::string shortened = "linereverse: the line was shortened to its first 79 characters\n";

const Transcript lineReversals[] = {
    {"empty_line", "linereverse", "\n", reversedLine("")},
    {"one_character", "linereverse", "x\n", reversedLine("x")},
    {"words", "linereverse", "hello world\n", reversedLine("dlrow olleh")},
    {"trailing_blank_comes_first", "linereverse", "ab \n", reversedLine(" ba")},
    {"leading_blanks_and_tab_kept", "linereverse", "  x\ty\n", reversedLine("y\tx  ")},
    {"palindrome", "linereverse", "step on no pets\n", reversedLine("step on no pets")},
    {"only_the_first_line", "linereverse", "ab\ncd\n", reversedLine("ba")},
    {"last_line_without_line_end", "linereverse", "abc", reversedLine("cba")},
    {"crlf_line_end", "linereverse", "abc\r\n", reversedLine("cba")},
    {"cr_inside_the_line_is_text", "linereverse", "a\rb\n", reversedLine("b\ra")},
    {"line_of_79", "linereverse", varied(79) + "\n", reversedLine(reversed(varied(79)))},
    {"line_of_79_with_crlf", "linereverse", varied(79) + "\r\n", reversedLine(reversed(varied(79)))},
    {"line_of_80_keeps_79", "linereverse", varied(80) + "\n", reversedLine(reversed(varied(79))), 0, shortened},
    {"long_line_keeps_79", "linereverse", varied(5000) + "\nnext\n", reversedLine(reversed(varied(79))), 0,
        shortened},
    // UTF-8: each character is reversed whole, its bytes kept in their order; a byte that is not
    // part of a valid character counts as one.
    {"accented_letters", "linereverse", "caf\xc3\xa9 cr\xc3\xa8me\n", reversedLine("em\xc3\xa8rc \xc3\xa9" "fac")},
    {"four_byte_character_and_cjk", "linereverse", "a\xf0\x9f\x99\x82\xe6\x97\xa5" "b\n",
        reversedLine("b\xe6\x97\xa5\xf0\x9f\x99\x82" "a")},
    {"stray_bytes_count_one_each", "linereverse", "a\xc3(\xa9\xe2\x82z\n", reversedLine("z\x82\xe2\xa9(\xc3" "a")},
    {"cut_before_a_character_that_does_not_fit", "linereverse", varied(78) + "\xc3\xa9\n",
        reversedLine(reversed(varied(78))), 0, "linereverse: the line was shortened to its first 78 characters\n"},
    {"characters_are_counted_not_bytes", "linereverse", std::string(70, 'x') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n",
        reversedLine("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" + std::string(70, 'x')), 0,
        "linereverse: the line was shortened to its first 74 characters\n"},
    {"end_of_input", "linereverse", "", "Enter a line of text:\n", 1,
        "linereverse: input ended while waiting for a line\n"},
};

INSTANTIATE_TEST_SUITE_P(LineReversal, Pointers, testing::ValuesIn(lineReversals), NamedByRow());

TEST(PointerDemo, PrintsOneAddressFourTimesAndTheValueTwice)
{
    RunResult result = runProgram("pointerdemo", "");
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.back(), '\n') << "the output ends with a line end";

    std::vector<std::string> lines;
    std::istringstream stream(result.out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 9u) << escapedText(result.out);

    // Each address line: its text, then the address in upper-case hexadecimal, zero-filled to the
    // width of an address, without a prefix.
    const std::size_t width = 2 * sizeof(void*);
    const std::pair<std::size_t, std::string> addressLines[] = {
        {0, "The address of a is "},
        {1, "The value of aPtr is "},
        {7, "&*aPtr = "},
        {8, "*&aPtr = "},
    };
    std::vector<std::string> addresses;
    for (const auto& [at, text] : addressLines) {
        const std::string& line = lines[at];
        ASSERT_EQ(line.substr(0, text.size()), text) << line;
        std::string shown = line.substr(text.size());
        EXPECT_EQ(shown.size(), width) << line;
        EXPECT_EQ(shown.find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
        addresses.push_back(shown);
    }
    for (const std::string& shown : addresses)
        EXPECT_EQ(shown, addresses[0]) << "all four lines show the address of a";
    EXPECT_NE(addresses[0].find_first_not_of('0'), std::string::npos) << "an address of zero";

    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "The value of a is 7");
    EXPECT_EQ(lines[4], "The value of *aPtr is 7");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Showing that * and & are complements of each other");
}

// With --draw the picture comes first: the pointer's box holds the very address the dialogue then
// prints, and its arrow leads to a's box with 7. Addresses vary from run to run, so the picture is
// checked by its shape around the address the run printed.
TEST(PointerDemo, PictureShowsThePointerAndTheVariableItPointsTo)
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
    std::string picture = "\naPtr" + std::string(address.size() + 6, ' ') + "a\n" + border + gap + "+---+\n| "
        + address + " |----->| 7 |\n" + border + gap + "+---+\n" + indent + "at " + address + "\n\n";
    std::string dialogue = intro + address + "\nThe value of aPtr is " + address
        + "\n\nThe value of a is 7\nThe value of *aPtr is 7\n\nShowing that * and & are complements of each other\n"
        + "&*aPtr = " + address + "\n*&aPtr = " + address + "\n";
    EXPECT_EQ(result.out, picture + dialogue) << escapedText(result.out);
}

TEST(LineReversal, PromptArrivesBeforeTheLineIsTyped)
{
    Session session("linereverse");
    ASSERT_TRUE(session.expect("Enter a line of text:\n")) << session.transcript();
    session.send("stressed\n");
    RunResult result = session.finish();
    EXPECT_EQ(result.out, "\nThe line printed backwards is:\ndesserts");
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.err, "");
}

}  // namespace
