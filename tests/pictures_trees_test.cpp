// The pictures of the recursive lessons as users meet them: treering's tree becoming a ring link
// by link at --draw=steps, a long conversion thinned, the calls of listbackward and linereverse as
// they return, and the characters of the call pictures written as C character literals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/text.h"
#include "transcript.h"

namespace {

// ---- Characters as the language writes them ----

struct LiteralCase {
    const char* name;
    std::string character;
    std::string literal;
};

const std::vector<LiteralCase> literalCases = {
    {"letter", "a", "'a'"},
    {"question_mark", "?", "'?'"},
    {"double_quote", "\"", "'\"'"},
    {"quote", "'", "'\\''"},
    {"backslash", "\\", "'\\\\'"},
    {"tab", "\t", "'\\t'"},
    {"line_feed", "\n", "'\\n'"},
    {"carriage_return", "\r", "'\\r'"},
    {"bell", "\a", "'\\a'"},
    {"vertical_tab", "\v", "'\\v'"},
    {"terminating_zero", "", "'\\0'"},
    {"control_character", "\x01", "'\\x01'"},
    {"escape", "\x1B", "'\\x1B'"},
    {"delete", "\x7F", "'\\x7F'"},
    {"two_byte_character", "\xC3\xA9", "'\xC3\xA9'"},
    {"three_byte_character", "\xE6\x97\xA5", "'\xE6\x97\xA5'"},
    {"four_byte_character", "\xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80'"},
    {"unicode_control_character", "\xC2\x85", "'\\xC2\\x85'"},
    {"stray_continuation_byte", "\x80", "'\\x80'"},
    {"byte_of_no_character", "\xFF", "'\\xFF'"},
};

class Literals : public testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, AsCWritesThem)
{
    EXPECT_EQ(characterLiteral(GetParam().character), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Chars, Literals, testing::ValuesIn(literalCases),
    [](const testing::TestParamInfo<LiteralCase>& row) { return std::string(row.param.name); });

// ---- The programs' pictures ----

Transcript run(std::string name, std::string program, std::string input, std::string output, const char* option)
{
    return {std::move(name), std::move(program), std::move(input), std::move(output), 0, "", {option}};
}

const std::string treePrompt = "Enter a number in the tree: ";
const std::string morePrompt = "Do you want to add more numbers? [1/0]\n";

const std::vector<Transcript> cases = {
    // A tab, a quote, a backslash, a control character and a two-byte character: plain --draw
    // writes each as a C character literal; the dialogue prints the bytes as they are.
    run("linereverse_literals", "linereverse", "a\t'\\\x01\xC3\xA9\n", R"(Enter a line of text:

The line printed backwards is:

-- the calls pending at the deepest point of printLineBackwards --
The calls pending at the deepest point, the first at the top:
printLineBackwards(text = 'a')
  printLineBackwards(text = '\t')
    printLineBackwards(text = '\'')
      printLineBackwards(text = '\\')
        printLineBackwards(text = '\x01')
          printLineBackwards(text = 'é')
            printLineBackwards(text = '\0')

)" "\xC3\xA9\x01\\'\ta",
        "--draw"),
    // Each call as it returns: what it printed, the calls still pending.
    run("linereverse_returning", "linereverse", "\xC3\xA9'\n", R"(Enter a line of text:

The line printed backwards is:

-- the calls pending at the deepest point of printLineBackwards --
The calls pending at the deepest point, the first at the top:
printLineBackwards(text = 'é')
  printLineBackwards(text = '\'')
    printLineBackwards(text = '\0')


-- printLineBackwards(text = '\0') returns, printing nothing --
The calls still pending, the first at the top:
printLineBackwards(text = 'é')
  printLineBackwards(text = '\'')

'
-- printLineBackwards(text = '\'') returns, having printed "'" --
The calls still pending, the first at the top:
printLineBackwards(text = 'é')

é
-- printLineBackwards(text = 'é') returns, having printed "é" --
No call is pending: the recursion is over.

)",
        "--draw=steps"),
    run("listbackward_one_returning", "listbackward", "9\n0\n", R"(Enter data into the list
Enter number: 
-- after entering 9 --
head, tail
  |
  v
+---+
| 9 |-> NULL
+---+
 new

Do you wish to continue [1/0]: 

-- list entered --
head
  |
  v
+---+
| 9 |-> NULL
+---+

Displaying the nodes in the list:
9	
Displaying the list in reverse:

-- the calls pending at the deepest point of printListBackward --
The calls pending at the deepest point, the first at the top:
printListBackward(node -> 9)
  printListBackward(node = NULL)


-- printListBackward(node = NULL) returns, printing nothing --
The calls still pending, the first at the top:
printListBackward(node -> 9)

9	
-- printListBackward(node -> 9) returns, having printed "9\t" --
No call is pending: the recursion is over.

)",
        "--draw=steps"),
    // keycount counts on the way in: each call returns with the count the calls after it left.
    run("keycount_returning", "keycount", "3\n2\n", R"(Enter the size of the list: Printing the list:
2    2    1    
Enter the key to find it's occurence: 
-- countOccurrences(index = 3) returns, count = 2 --
The calls still pending, the first at the top:
countOccurrences(index = 0)  values[0] = 2, the key
  countOccurrences(index = 1)  values[1] = 2, the key
    countOccurrences(index = 2)  values[2] = 1


-- countOccurrences(index = 2) returns, count = 2 --
The calls still pending, the first at the top:
countOccurrences(index = 0)  values[0] = 2, the key
  countOccurrences(index = 1)  values[1] = 2, the key


-- countOccurrences(index = 1) returns, count = 2 --
The calls still pending, the first at the top:
countOccurrences(index = 0)  values[0] = 2, the key


-- countOccurrences(index = 0) returns, count = 2 --
No call is pending: the recursion is over.


-- the calls pending at the deepest point of countOccurrences --
The calls pending at the deepest point, the first at the top:
countOccurrences(index = 0)  values[0] = 2, the key
  countOccurrences(index = 1)  values[1] = 2, the key
    countOccurrences(index = 2)  values[2] = 1
      countOccurrences(index = 3)


-- key counted --
index    0   1   2
       +---+---+---+
values | 2 | 2 | 1 |
       +---+---+---+
         ^   ^
^ equal to the key 2

2 occurs for 2 times.
)",
        "--draw=steps"),
};

class Recursion : public testing::TestWithParam<Transcript> {};

TEST_P(Recursion, Transcript)
{
    checkTranscript(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pictures, Recursion, testing::ValuesIn(cases), NamedByRow{});

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The pictures of one moment, each from its caption line ("-- caption --") to the empty line that
// ends it.
std::vector<std::string> picturesOf(const std::string& text, const std::string& caption)
{
    std::vector<std::string> pictures;
    std::string line = "\n-- " + caption + " --\n";
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        std::size_t end = text.find("\n\n", at + line.size() - 1);
        pictures.push_back(text.substr(at + 1, end - at));
    }
    return pictures;
}

// 5, 8, 3, 9, 7: when 8's right side (7) is linked, the left side of the root is a chain from 9
// to 7 while the root still holds its tree links: 5's left link still leads to 8, and 3 is not yet
// reached.
TEST(TreeToRing, HalfTreeHalfChainAsItIs)
{
    RunOptions steps;
    steps.arguments = {"--draw=steps"};
    RunResult result = runProgram("treering", "5\n1\n8\n1\n3\n1\n9\n1\n7\n0\n", steps);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    std::vector<std::string> pictures = picturesOf(result.out, "first->left = node; node->right = first");
    ASSERT_EQ(pictures.size(), 2u) << result.out;
    EXPECT_EQ(pictures[0], R"(-- first->left = node; node->right = first --
         left      value   right
         -> NULL       9   -> 8
node ->  -> 9          8   => 7
first -> => 8          7   -> NULL
         -> 8          5   -> 3
         -> NULL       3   -> NULL
=> the links just made
)");
    EXPECT_EQ(picturesOf(result.out, "before linkSubtree(root)").size(), 1u);
    EXPECT_EQ(picturesOf(result.out, "linkSubtree returns node").size(), 5u);
    EXPECT_EQ(picturesOf(result.out, "head->left = tail; tail->right = head").size(), 1u);
    // Plain --draw keeps the key moments only: none of the conversion's steps.
    RunOptions plain;
    plain.arguments = {"--draw"};
    RunResult drawn = runProgram("treering", "5\n1\n8\n1\n3\n1\n9\n1\n7\n0\n", plain);
    EXPECT_EQ(drawn.out.find("linkSubtree returns node"), std::string::npos) << drawn.out;
    EXPECT_EQ(drawn.out.find("->left = "), std::string::npos) << drawn.out;
}

// With --color the two links just made are yellow, as every re-pointed link is.
TEST(TreeToRing, LinksJustMadeColoured)
{
    RunOptions coloured;
    coloured.arguments = {"--draw=steps", "--color"};
    RunResult result = runProgram("treering", "5\n1\n3\n1\n8\n0\n", coloured);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_NE(result.out.find("last -> -> NULL       8   \x1B[33m=> 5\x1B[0m\n"
                              "node -> \x1B[33m=> 8\x1B[0m          5   -> 3\n"),
        std::string::npos)
        << result.out;
}

// 1 to 250 entered in ascending order, then 0: one branch of 250 nodes to the left of the root
// and 0 to its right. The conversion's pictures are thinned as every long run is (100 of each
// moment, then every 10th), and each shows the nodes around the pointers named, with the rest
// left out, so the output stays bounded.
TEST(TreeToRing, LongConversionThinned)
{
    std::string input;
    for (int value = 1; value <= 250; ++value)
        input += std::to_string(value) + "\n1\n";
    RunOptions steps;
    steps.arguments = {"--draw=steps"};
    RunResult result = runProgram("treering", input + "0\n0\n", steps);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    // 249 links to the left part (pictures 1 to 100, 110 to 240), 251 returns (1 to 100, 110 to 250).
    std::vector<std::string> links = picturesOf(result.out, "last->right = node; node->left = last");
    EXPECT_EQ(links.size(), 114u);
    // Each call returning lists the calls still pending over its ancestors, a deep branch shortened.
    std::string returns = "linkSubtree returns node";
    std::vector<std::string> returning = picturesOf(result.out, returns);
    EXPECT_EQ(returning.size(), 115u);
    // The first, of node 250 at the bottom of the branch.
    std::size_t first = result.out.find("\n-- " + returns + " --\n");
    ASSERT_NE(first, std::string::npos);
    std::string tail = result.out.substr(first, 2000);
    EXPECT_NE(tail.find("\nThe calls still pending, the first at the top:\nlinkSubtree(node -> 1)\n"
                        "  linkSubtree(node -> 2)\n"),
        std::string::npos)
        << tail;
    EXPECT_NE(tail.find(" more calls ...\n"), std::string::npos) << tail;
    EXPECT_EQ(picturesOf(result.out, "first->left = node; node->right = first").size(), 1u);
    EXPECT_EQ(occurrences(result.out, "(A long run: after 100 pictures of one moment only every 10th is drawn"), 1u);
    for (const std::string& picture : links)
        EXPECT_LE(occurrences(picture, "\n"), 24u) << picture;
    // The last one kept: node 10 linked after 11, the nodes from 243 to 13 left out.
    EXPECT_EQ(links.back(), R"(-- last->right = node; node->left = last --
        left      value   right
        -> NULL     250   -> 249
        -> 250      249   -> 248
        -> 249      248   -> 247
        -> 248      247   -> 246
        -> 247      246   -> 245
        -> 246      245   -> 244
        -> 245      244   -> 243
        -> 244      243   -> 242
                  ... 230 more ...
        -> 13        12   -> 11
last -> -> 12        11   => 10
node -> => 11        10   -> NULL
        -> 10         9   -> NULL
                  ... 5 more ...
        -> 4          3   -> NULL
        -> 3          2   -> NULL
        -> 2          1   -> 0
        -> NULL       0   -> NULL
=> the links just made
)");
    std::string ring = "Displaying circular linked list:\n";
    for (int value = 250; value >= 0; --value)
        ring += std::to_string(value) + "   ";
    EXPECT_TRUE(result.out.ends_with(ring + "\n")) << result.out.substr(result.out.size() - 200);
}

}  // namespace
