// The list unit: what the builders print, the order they leave, and the release.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/input_buffer.h"
#include "list/list.h"
#include "transcript.h"

namespace {

// Follows next from the head to nullptr; an empty list gives an empty vector.
std::vector<int> valuesOf(const ListNode* node)
{
    std::vector<int> values;
    for (; node != nullptr; node = node->next)
        values.push_back(node->value);
    return values;
}

// Runs a builder on the given answers; returns what it printed.
template <typename Build>
std::string printedBy(const std::string& answers, Build build)
{
    useInputText(answers);
    testing::internal::CaptureStdout();
    build();
    // Text still in stdout's buffer is flushed so that it reaches the capture before the capture
    // is read.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct BuildCase {
    const char* name;
    std::string answers;
    std::vector<int> atHead;  // the list buildListAtHead leaves
    std::string unread;       // what the builder leaves unread
};

// Answers alternate between a number and a continue answer: any non-zero answer continues and 0
// stops. In NumbersOnOneLine, "5 1 6 0" reads 5, continues, reads 6, stops, so the head list is
// {6, 5} and "\n9\n" stays unread. A 0 asked for as a number is a value, as in ZeroAndNegatives.
const BuildCase buildCases[] = {
    {"OneNumber", "5\n0\n", {5}, "\n"},
    {"ThreeNumbers", "1\n1\n2\n1\n3\n0\n", {3, 2, 1}, "\n"},
    {"AnyNonZeroAnswerContinues", "1\n2\n2\n7\n3\n-1\n4\n0\n", {4, 3, 2, 1}, "\n"},
    {"NumbersOnOneLine", "5 1 6 0\n9\n", {6, 5}, "\n9\n"},
    {"ExtremeValues", "-2147483648\n1\n2147483647\n0", {2147483647, -2147483648}, ""},
    {"ZeroAndNegatives", "0\n1\n-3\n1\n0\n0\n", {0, -3, 0}, "\n"},
};

void PrintTo(const BuildCase& row, std::ostream* out)
{
    *out << row.name;
}

class BuilderTable : public testing::TestWithParam<BuildCase> {};

TEST_P(BuilderTable, AtHead)
{
    const BuildCase& row = GetParam();
    ListNode* head = nullptr;
    int count = 0;
    std::string printed = printedBy(row.answers, [&] { count = buildListAtHead(head); });
    EXPECT_EQ(valuesOf(head), row.atHead);
    // The count the builder returns must equal the number of nodes.
    EXPECT_EQ(count, static_cast<int>(row.atHead.size()));
    EXPECT_EQ(printed, entryPrompts(count));
    EXPECT_EQ(unreadInput(), row.unread);
    freeList(head);
}

TEST_P(BuilderTable, AtTail)
{
    const BuildCase& row = GetParam();
    ListNode* head = nullptr;
    std::string printed = printedBy(row.answers, [&] { buildListAtTail(head); });
    // Building at the tail keeps the order of entry, the reverse of the head list.
    std::vector<int> expected(row.atHead.rbegin(), row.atHead.rend());
    EXPECT_EQ(valuesOf(head), expected);
    EXPECT_EQ(printed, entryPrompts(static_cast<int>(expected.size())));
    freeList(head);
}

INSTANTIATE_TEST_SUITE_P(Dialogues, BuilderTable, testing::ValuesIn(buildCases), NamedByRow());

TEST(Builders, DialogueBytesOfThreeNumbers)
{
    ListNode* head = nullptr;
    std::string printed = printedBy("1\n1\n2\n1\n3\n0\n", [&] { buildListAtHead(head); });
    // Each prompt has no line end; a single "\n" follows the last answer.
    EXPECT_EQ(printed,
        "Enter number: Do you wish to continue [1/0]: Enter number: Do you wish to continue [1/0]: "
        "Enter number: Do you wish to continue [1/0]: \n");
    freeList(head);
}

TEST(Builders, CountdownListHoldsNineDownToZero)
{
    ListNode* head = nullptr;
    // No answers are given and nothing is printed, so the countdown builder reads no input.
    std::string printed = printedBy("", [&] { buildCountdownList(head); });
    EXPECT_EQ(valuesOf(head), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(printed, "");
    freeList(head);
}

// freeList sets the head to nullptr, which is what makes the second call and the call on an empty
// list checkable.
TEST(FreeList, EmptiesTheHeadAndIsSafeTwiceAndOnEmpty)
{
    ListNode* head = nullptr;
    freeList(head);
    EXPECT_EQ(head, nullptr);
    buildCountdownList(head);
    freeList(head);
    EXPECT_EQ(head, nullptr);
    freeList(head);
    EXPECT_EQ(head, nullptr);
}

TEST(BuildersDeathTest, EndOfInputEndsWithStatusOne)
{
    EXPECT_EXIT(
        {
            ListNode* head = nullptr;
            useInputText("4\n1\n");
            buildListAtTail(head);
        },
        testing::ExitedWithCode(1), "input ended while waiting for a number");
}

}  // namespace
