// The chains' pictures where they used to mislead, as users meet them: a node taken out of a queue
// or register that wraps, drawn apart under the rows with its next as the code left it;
// listcompare's wrapped rows naming their lists; the link that closes listring's ring marked; a
// thinned long run saying how many steps it did not draw, marking what they added, and its late
// last picture saying which moment it shows. Each case in text (--draw) and in DOT (--dot=FILE),
// every DOT file rendered by Graphviz.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "process.h"
#include "transcript.h"

namespace {

std::string numberedEntries(int count, int step)
{
    std::vector<int> values;
    for (int i = 1; i <= count; ++i)
        values.push_back(i * step);
    return entryAnswers(values);
}

std::string enqueues(int count, int step)
{
    std::string input;
    for (int i = 1; i <= count; ++i)
        input += "1\n" + std::to_string(i * step) + "\n";
    return input;
}

// A case: the program, its command line and input, and parts that its output (text) or its DOT
// file (graph) must hold, each exactly.
struct ChainCase {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::vector<std::string> textHas;
    std::vector<std::string> dotHas;
};

void PrintTo(const ChainCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::string queueKeys = "1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size\n";

std::string registerInput()
{
    std::string input;
    for (int i = 1; i <= 7; ++i)
        input += "1\n" + std::to_string(i) + "\nName" + std::to_string(i) + "\nDesignation" + std::to_string(i) + "\n";
    return input + "2\n4\n5\n";
}

std::string listcompareInput()
{
    std::vector<int> first{100000, 200000, 300000, 400000, 500000, 600000, 700000, 800000, 900000};
    std::vector<int> second = first;
    second.back() = 900001;
    return entryAnswers(first) + entryAnswers(second);
}

const std::string changedLink = "color=darkorange, penwidth=2";

std::vector<ChainCase> chainCases()
{
    return {
        // Nine entries fill more than a row; the node dequeued stands apart under both rows, and
        // its next still leads to the node that followed it.
        {"wrapped_queue_with_a_dequeue", "linkqueue", {"--draw"}, enqueues(9, 11111) + "2\n5\n",
            {R"(
 Dequed value : 11111
-- after dequeue 11111 --
front
  |
  v
+-------+  +-------+  +-------+  +-------+  +-------+  +-------+  +-------+
| 22222 |->| 33333 |->| 44444 |->| 55555 |->| 66666 |->| 77777 |->| 88888 |->
+-------+  +-------+  +-------+  +-------+  +-------+  +-------+  +-------+
  rear
    |
    v
  +-------+
->| 99999 |-> NULL
  +-------+

+-------+
| 11111 |-> 22222  (its next, as the code left it)
+-------+
unlinked
)" + queueKeys},
            {"unlinked:next:c -> item0:value:s"}},
        // Seven records wrap; the one deleted from the middle stands apart, leading to record 3,
        // and the link from 5 re-pointed past it is marked.
        {"wrapped_register_delete", "staffroll", {"--draw"}, registerInput(),
            {R"(
head
  |
  v
+--------------+  +--------------+  +--------------+  +--------------+
| 7            |->| 6            |->| 5            |=>| 3            |->
| Name7        |  | Name6        |  | Name5        |  | Name3        |
| Designation7 |  | Designation6 |  | Designation5 |  | Designation3 |
+--------------+  +--------------+  +--------------+  +--------------+
  +--------------+  +--------------+
->| 2            |->| 1            |-> NULL
  | Name2        |  | Name1        |
  | Designation2 |  | Designation1 |
  +--------------+  +--------------+

+--------------+
| 4            |-> 3  (its next, as the code left it)
| Name4        |
| Designation4 |
+--------------+
unlinked
1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT
)"},
            {"unlinked:next:c -> item3:value:s", "item2:next:c -> item3:value:w [tailclip=false, " + changedLink}},
        // The last record deleted: its next is left NULL, and in DOT it leads to the NULL, not to
        // an empty cell.
        {"register_last_deleted_to_null", "staffroll", {"--draw"},
            "1\n1\nAnn\nClerk\n1\n2\nBo\nClerk\n2\n1\n5\n",
            {"| 2     |=> NULL\n", "| 1     |-> NULL  (its next, as the code left it)\n"},
            {"unlinked:next:c -> item1:s"}},
        // Each row the compared lists wrap to says which list each half is.
        {"listcompare_rows_name_lists", "listcompare", {"--draw"}, listcompareInput(),
            {R"(
second

first (continued)
  +--------+  +--------+  +--------+
->| 300000 |->| 200000 |->| 100000 |-> NULL
  +--------+  +--------+  +--------+

  +--------+  +--------+  +--------+
->| 300000 |->| 200000 |->| 100000 |-> NULL
  +--------+  +--------+  +--------+
second (continued)
node 1 differs, 900000 != 900001: unequal
)"},
            {"first0 -> second0 [dir=none, weight=10, style=dashed"}},
        // The one change of listring, the link that closes the ring, marked as every re-pointed
        // link is.
        {"listring_closing_link_marked", "listring", {"--draw"}, entryAnswers({1, 2, 3}),
            {R"(
   head
     |
     v
   +---+  +---+  +---+
+=>| 3 |->| 2 |->| 1 |==+
|  +---+  +---+  +---+  |
+=======================+
)"},
            {"item2:next:c -> item0:s [tailclip=false, constraint=false, " + changedLink + "]"}},
        // A thinned run of --draw=steps: after picture 100 only every 10th; the 110th says nine
        // steps were not drawn and marks all ten nodes added since picture 100 that it shows.
        {"thinned_steps_say_how_many", "listbackward", {"--draw=steps"}, numberedEntries(110, 1),
            {R"(
  +-----+  +-----+  +-----+  +-----+
=>| 107 |=>| 108 |=>| 109 |=>| 110 |-> NULL
  +-----+  +-----+  +-----+  +-----+
   new      new      new      new
(9 steps not drawn since the last picture)
)"},
            {"after entering 110\\l(9 steps not drawn since the last picture)\\l\""}},
        // The thinned queue's last picture comes after the Exit prompt, and says which moment it
        // shows.
        {"late_picture_says_which_moment", "linkqueue", {"--draw"}, enqueues(115, 1) + "5\n",
            {R"(
  +-----+
=>| 115 |-> NULL
  +-----+
   new
(4 steps not drawn since the last picture)
(drawn late, as the program ends: the queue as it was after enqueue 115)
)" + queueKeys},
            {"(4 steps not drawn since the last picture)\\l(drawn late, as the program ends: the queue as it was "
             "after\\l  enqueue 115)\\l"}},
    };
}

std::string temporaryPath(const std::string& name)
{
    return testing::TempDir() + "pictures_chains_test_" + std::to_string(::getpid()) + "_" + name;
}

class Chains : public testing::TestWithParam<ChainCase> {};

// The run's standard output shows what the case says.
TEST_P(Chains, Text)
{
    const ChainCase& row = GetParam();
    RunOptions options;
    options.arguments = row.arguments;
    RunResult result = runProgram(row.program, row.input, options);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(result.err, "");
    for (const std::string& part : row.textHas)
        EXPECT_NE(result.out.find(part), std::string::npos) << "no\n" << part << "\nin\n" << result.out;
}

// The same run with --dot as well: standard output as with the text alone, the graph holding what
// the case says, and Graphviz rendering every graph without a complaint.
TEST_P(Chains, Dot)
{
    const ChainCase& row = GetParam();
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    std::string dotPath = temporaryPath(row.name + ".dot");
    RunOptions textOnly;
    textOnly.arguments = row.arguments;
    RunOptions withDot = textOnly;
    withDot.arguments.push_back("--dot=" + dotPath);
    RunResult result = runProgram(row.program, row.input, withDot);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(result.out, runProgram(row.program, row.input, textOnly).out);
    std::string dot = fileText(dotPath);
    for (const std::string& part : row.dotHas)
        EXPECT_NE(dot.find(part), std::string::npos) << "no\n" << part << "\nin\n" << dot;
    std::string svgPath = dotPath + ".svg";
    std::string errorPath = dotPath + ".err";
    int status = std::system(("timeout 120 dot -Tsvg '" + dotPath + "' >'" + svgPath + "' 2>'" + errorPath + "'").c_str());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileText(errorPath), "");
    std::remove(svgPath.c_str());
    std::remove(errorPath.c_str());
    std::remove(dotPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Pictures, Chains, testing::ValuesIn(chainCases()), NamedByRow{});

// ---- Slides: the README's PNG command makes every graph of a run at one scale ----

// `dot -Tpng -Gsize=6.4,3.6` shrinks only a graph larger than 6.4 by 3.6 inches: a graph within
// that size keeps the node size of every other. Graphviz's own layout (-Tplain) tells each
// graph's size and where its first box stands, which must not jump sideways from slide to slide.
struct SlideRun {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
};

void PrintTo(const SlideRun& row, std::ostream* out)
{
    *out << row.name;
}

struct Layout {
    double width = 0;
    double height = 0;
    double firstBoxX = -1;
};

Layout layoutOf(const std::string& graph, const std::string& path)
{
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr)
            return {};
        std::fputs(graph.c_str(), file);
        std::fclose(file);
    }
    RunResult plain = runCommand({"/bin/sh", "-c", "timeout 120 dot -Tplain '" + path + "'"}, "");
    Layout layout;
    std::istringstream lines(plain.out);
    for (std::string kind; lines >> kind;) {
        if (kind == "graph") {
            double scale = 0;
            lines >> scale >> layout.width >> layout.height;
        } else if (kind == "node") {
            std::string name;
            double x = 0;
            lines >> name >> x;
            if (name == "item0")
                layout.firstBoxX = x;
        }
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return layout;
}

std::string ringEntries(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(i);
    return entryAnswers(values);
}

std::string treeEntries()
{
    std::string input;
    for (int value : {50, 30, 70, 20, 40, 60, 80, 10, 25})
        input += std::to_string(value) + "\n1\n";
    return input + "35\n0\n";
}

// Records of short names: boxes of the width of a value.
std::string shortRecords()
{
    std::string input;
    for (int i = 1; i <= 7; ++i)
        input += "1\n" + std::to_string(i) + "\nAnn\nClerk\n";
    return input + "2\n4\n5\n";
}

// A tree of five full levels and a branch below them, then 30 nodes in a line.
std::string tallTreeEntries()
{
    std::string input;
    for (int value : {50, 25, 75, 12, 37, 62, 87, 6, 18, 31, 43, 56, 68, 81, 93, 3, 9, 15, 21, 28, 34})
        input += std::to_string(value) + "\n1\n";
    for (int value = 100; value < 130; ++value)
        input += std::to_string(value) + "\n1\n";
    return input + "130\n0\n";
}

const std::vector<SlideRun> slideRuns = {
    // The pointers walk along a list of two rows: the boxes keep their columns.
    {"listfromend_pointers_walk", "listfromend", {"--draw=steps"}, numberedEntries(6, 10) + "2\n"},
    {"listring_of_five", "listring", {"--draw=steps"}, ringEntries(5)},
    {"listring_of_a_thousand", "listring", {"--draw"}, ringEntries(1000)},
    {"linkqueue_nine_then_dequeue", "linkqueue", {"--draw=steps"}, enqueues(9, 10) + "2\n5\n"},
    {"staffroll_seven_then_delete", "staffroll", {"--draw=steps"}, shortRecords()},
    {"treering_conversion_steps", "treering", {"--draw=steps"}, treeEntries()},
    // Trees of more levels and more nodes in a level than a slide holds, and the calls of a
    // recursion 30 deep.
    {"treering_tall_tree", "treering", {"--draw=steps"}, tallTreeEntries()},
    {"listbackward_thirty_calls", "listbackward", {"--draw=steps"}, numberedEntries(30, 1)},
    {"listcompare_lists_of_nine", "listcompare", {"--draw"}, listcompareInput()},
    {"persontable_five_records", "persontable", {"--draw"}, "Ann\n34\nBob\n27\nCy\n5\nDee\n61\nEve\n19\n"},
};

class Slides : public testing::TestWithParam<SlideRun> {};

TEST_P(Slides, OneScale)
{
    const SlideRun& row = GetParam();
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    std::string dotPath = temporaryPath(row.name + ".dot");
    RunOptions options;
    options.arguments = row.arguments;
    options.arguments.push_back("--dot=" + dotPath);
    ASSERT_EQ(describeEnd(runProgram(row.program, row.input, options)), "exit 0");
    std::string dot = fileText(dotPath);
    std::string graphPath = dotPath + ".one";
    std::map<std::string, double> firstX;  // of each kind of graph, the first of its kind
    std::size_t graphs = 0;
    for (std::size_t at = dot.find("digraph "); at != std::string::npos;) {
        std::size_t next = dot.find("digraph ", at + 1);
        std::string graph = dot.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        ++graphs;
        Layout layout = layoutOf(graph, graphPath);
        std::string name = graph.substr(8, graph.find(' ', 8) - 8);
        EXPECT_LE(layout.width, 6.42) << name;
        EXPECT_LE(layout.height, 3.6) << name;
        // The boxes in rows: the chains and the conversion's; trees, calls and records are laid
        // out by Graphviz alone.
        if (graph.find("rank=same;") == std::string::npos || layout.firstBoxX < 0 || graph.starts_with("digraph tree"))
            continue;
        std::string kind = name.substr(0, name.find('_'));
        firstX.try_emplace(kind, layout.firstBoxX);
        EXPECT_NEAR(layout.firstBoxX, firstX[kind], 0.25) << name << ": the first box moved sideways";
    }
    EXPECT_GT(graphs, 1u);
    std::remove(graphPath.c_str());
    std::remove(dotPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Pictures, Slides, testing::ValuesIn(slideRuns), NamedByRow{});

}  // namespace
