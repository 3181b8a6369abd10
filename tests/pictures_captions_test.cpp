// The captions of the pictures as users meet them: every drawing program run with --draw on a short
// dialogue, the caption line over each of its text pictures in order, and the same captions in
// its DOT graphs; the numbers that tell pictures of one moment apart (personlog's five persons,
// listfromend's n); the program's own pointer names (listcompare's first and second while they
// are built, staffroll's head on the record it deletes); and the caption line kept off the last
// column of the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "pictures/canvas.h"
#include "pictures/shapes.h"
#include "process.h"
#include "transcript.h"

namespace {

struct CaptionCase {
    std::string name;
    std::string program;
    std::string input;
    std::vector<std::string> captions;  // each text picture's caption line, in order
    std::vector<std::string> arguments = {"--draw"};
};

void PrintTo(const CaptionCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::string fivePersons = "Ann\n34\nBob\n27\nCy\n5\nDee\n61\nEve\n19\n";
const std::vector<std::string> fivePersonCaptions = {"-- person 1 entered --", "-- person 2 entered --",
    "-- person 3 entered --", "-- person 4 entered --", "-- person 5 entered --"};

std::vector<std::string> listrecurseStepCaptions()
{
    std::vector<std::string> captions;
    for (int value = 0; value <= 9; ++value)
        captions.push_back("-- after inserting " + std::to_string(value) + " --");
    captions.push_back("-- list built --");
    captions.push_back("-- the calls pending at the deepest point of printListRecursive --");
    captions.push_back("-- printListRecursive(node = NULL) returns, printing nothing --");
    for (int value = 0; value <= 9; ++value)
        captions.push_back("-- printListRecursive(node -> " + std::to_string(value) + ") returns, printing nothing --");
    return captions;
}

const std::vector<CaptionCase> captionCases = {
    {"listcount", "listcount", "", {"-- list built --"}},
    {"listshow", "listshow", "", {"-- list built --"}},
    {"listrecurse", "listrecurse", "",
        {"-- list built --", "-- the calls pending at the deepest point of printListRecursive --"}},
    {"listcompare", "listcompare", entryAnswers({2, 1}) + entryAnswers({2, 3}),
        {"-- first list entered --", "-- second list entered --", "-- lists compared --"}},
    {"listmirror", "listmirror", entryAnswers({1, 2, 1}),
        {"-- list entered --", "-- left and right compared: 1 and 1 --"}},
    {"listbackward", "listbackward", entryAnswers({1, 2}),
        {"-- list entered --", "-- the calls pending at the deepest point of printListBackward --"}},
    // n's value, not the letter: the picture is of this n.
    {"listfromend_n_is_2", "listfromend", entryAnswers({10, 20, 30}) + "2\n",
        {"-- list entered --", "-- leading n = 2 nodes ahead --", "-- leading at the last node --"}},
    {"listfromend_n_is_5", "listfromend", entryAnswers({10, 20}) + "5\n",
        {"-- list entered --", "-- leading n = 5 nodes ahead --"}},
    {"listfromend_n_is_negative", "listfromend", entryAnswers({10, 20}) + "-3\n",
        {"-- list entered --", "-- leading n = -3 nodes ahead --", "-- leading at the last node --"}},
    {"listring", "listring", entryAnswers({1, 2}), {"-- list entered --", "-- last found --", "-- ring closed --"}},
    {"chainwalk", "chainwalk", "", {"-- chain built --"}},
    {"linkqueue", "linkqueue", "1\n10\n1\n20\n2\n5\n",
        {"-- after enqueue 10 --", "-- after enqueue 20 --", "-- after dequeue 10 --"}},
    {"staffroll", "staffroll", "1\n5\nAnn\nClerk\n1\n6\nBo\nCook\n2\n6\n5",
        {"-- after insert 5 --", "-- after insert 6 --", "-- after delete 6 --"}},
    {"treering", "treering", entryAnswers({5, 3, 8}),
        {"-- tree entered --", "-- the calls pending at the deepest point of linkSubtree --",
            "-- ring made of the tree's nodes --"}},
    // Five pictures of one moment, told apart by the person each shows entered.
    {"personecho", "personecho", fivePersons, fivePersonCaptions},
    {"personlog", "personlog", fivePersons, fivePersonCaptions},
    {"persontable", "persontable", fivePersons, fivePersonCaptions},
    {"keycount", "keycount", "3\n1 2 1\n1\n",
        {"-- the calls pending at the deepest point of countOccurrences --", "-- key counted --"}},
    {"linereverse", "linereverse", "abc\n", {"-- the calls pending at the deepest point of printLineBackwards --"}},
    {"pointerdemo", "pointerdemo", "", {"-- pointer set --"}},
    // Steps: the value entered tells them apart.
    {"listring_steps", "listring", entryAnswers({1, 2}),
        {"-- after entering 1 --", "-- after entering 2 --", "-- list entered --", "-- last found --",
            "-- ring closed --"},
        {"--draw=steps"}},
    // The values go out on the way in: the calls print nothing as they return, the last first.
    {"listrecurse_steps", "listrecurse", "", listrecurseStepCaptions(), {"--draw=steps"}},
};

// The caption lines of a run's standard output, in order.
std::vector<std::string> captionsOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
        if (line.size() >= 6 && line.rfind("-- ", 0) == 0 && line.compare(line.size() - 3, 3, " --") == 0)
            lines.push_back(line);
    return lines;
}

// The captions of the graphs in a DOT file, as the text shows them: "Picture 2: ring closed"
// becomes "-- ring closed --".
std::vector<std::string> dotCaptions(const std::string& dot)
{
    std::vector<std::string> captions;
    // A long caption goes on over lines indented by two blanks.
    std::regex label(R"re(label="Picture [0-9]+: ((?:[^"\\]|\\.)*?)\\l((?:  (?:[^"\\]|\\.)*?\\l)*))re");
    std::regex continued(R"re(\\l  )re");
    for (auto it = std::sregex_iterator(dot.begin(), dot.end(), label); it != std::sregex_iterator(); ++it) {
        std::string rest = (*it)[2].str();
        rest = std::regex_replace(rest.empty() ? rest : "\\l" + rest.substr(0, rest.size() - 2), continued, " ");
        captions.push_back("-- " + (*it)[1].str() + rest + " --");
    }
    return captions;
}

class Captions : public testing::TestWithParam<CaptionCase> {};

// Each text picture under the caption of its graph.
TEST_P(Captions, UnderGraphs)
{
    const CaptionCase& row = GetParam();
    RunOptions options;
    options.arguments = row.arguments;
    RunResult drawn = runProgram(row.program, row.input, options);
    EXPECT_EQ(captionsOf(drawn.out), row.captions) << escapedText(drawn.out);
    for (const std::string& line : captionsOf(drawn.out))
        EXPECT_LT(widthOf(line), screenWidth) << line;

    std::string dotPath = testing::TempDir() + "captions_" + row.name + ".dot";
    options.arguments.push_back("--dot=" + dotPath);
    RunResult both = runProgram(row.program, row.input, options);
    EXPECT_EQ(captionsOf(both.out), row.captions) << "with a DOT file as well";
    EXPECT_EQ(dotCaptions(fileText(dotPath)), row.captions);
    std::remove(dotPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Programs, Captions, testing::ValuesIn(captionCases), NamedByRow{});

// ---- The program's own names ----

struct NameCase {
    std::string name;
    std::string program;
    std::string input;
    std::string arguments;
    std::string caption;  // a picture's caption line
    std::string labels;   // the line of pointer names right under it
};

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::vector<NameCase> nameCases = {
    // listcompare builds its lists as first and second, and its steps call them so.
    {"listcompare_first_built", "listcompare", entryAnswers({1}) + entryAnswers({2}), "--draw=steps",
        "-- after entering 1 --", "first"},
    {"listcompare_second_built", "listcompare", entryAnswers({1}) + entryAnswers({2}), "--draw=steps",
        "-- after entering 2 --", "second"},
    // listmirror's list is its main's head.
    {"listmirror_head_while_built", "listmirror", entryAnswers({4}), "--draw=steps", "-- after entering 4 --",
        "head"},
    // Deleting the first record: head still holds it, newHead the record after it.
    {"staffroll_first_deleted", "staffroll", "1\n5\nAnn\nClerk\n1\n6\nBo\nCook\n2\n6\n5",
        "--draw", "-- after delete 6 --", "newHead"},
    {"staffroll_only_deleted", "staffroll", "1\n5\nAnn\nClerk\n2\n5\n5", "--draw", "-- after delete 5 --",
        "newHead"},
};

class Names : public testing::TestWithParam<NameCase> {};

// The pointer names of the program's own code.
TEST_P(Names, OwnPointers)
{
    const NameCase& row = GetParam();
    RunOptions options;
    options.arguments = {row.arguments};
    RunResult result = runProgram(row.program, row.input, options);
    std::string expected = "\n" + row.caption + "\n" + row.labels + "\n";
    EXPECT_NE(result.out.find(expected), std::string::npos) << escapedText(result.out);
}

INSTANTIATE_TEST_SUITE_P(Programs, Names, testing::ValuesIn(nameCases), NamedByRow{});

// ---- The caption line itself ----

TEST(CaptionLine, ShortCaptionOnOneLine)
{
    EXPECT_EQ(captionLines("ring closed"), "-- ring closed --\n");
}

TEST(CaptionLine, NumberTakesThePlaceOfItsMark)
{
    EXPECT_EQ(momentCaption({"person {} entered", 3}), "person 3 entered");
    EXPECT_EQ(momentCaption({"leading n = {} nodes ahead", -2}), "leading n = -2 nodes ahead");
    EXPECT_EQ(momentCaption("list entered"), "list entered");
}

TEST(CaptionLine, LongCaptionWrapsClearOfTheLastColumn)
{
    std::string caption;
    for (int word = 0; word < 30; ++word)
        caption += (word > 0 ? " " : "") + std::string("word") + std::to_string(word);
    std::string text = captionLines(caption);
    std::istringstream lines(text);
    std::string joined;
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LT(widthOf(line), pictureWidth + 1) << line;
        EXPECT_LT(widthOf(line), screenWidth) << line;
        joined += line;
    }
    EXPECT_GT(count, 1u);
    EXPECT_EQ(text.rfind("-- word0 ", 0), 0u) << text;
    EXPECT_NE(text.find("word29 --\n"), std::string::npos) << text;
    for (int word = 0; word < 30; ++word)
        EXPECT_NE(joined.find("word" + std::to_string(word)), std::string::npos) << word;
}

TEST(CaptionLine, AFullLineFitsExactly)
{
    // 3 + 73 + 3 columns: the 79 a picture may take.
    std::string caption(73, 'x');
    EXPECT_EQ(captionLines(caption), "-- " + caption + " --\n");
}

}  // namespace
