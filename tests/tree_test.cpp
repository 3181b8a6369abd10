// treering beyond its transcript cases (cases/*.cases): deep and large trees at the usual stack
// limit, and memory that runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "transcript.h"

namespace {

const std::string entryPair = "Enter a number in the tree: Do you want to add more numbers? [1/0]\n";

// value, then `after`, at the end of text. Cheap enough for a million values in a sanitizer build.
void append(std::string& text, int value, std::string_view after)
{
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    text += after;
}

// The values as both lines show them, each followed by three blanks.
std::string shown(const std::vector<int>& values)
{
    std::string line;
    line.reserve(values.size() * 12);
    for (int value : values)
        append(line, value, "   ");
    return line;
}

// treering's whole output for an entry of `entries` numbers whose order is `inOrder`. Built in
// one buffer: for a million entries it is some ninety megabytes.
std::string treering(int entries, const std::vector<int>& inOrder)
{
    const std::string line = shown(inOrder);
    std::string out;
    out.reserve(entryPair.size() * static_cast<std::size_t>(entries) + 2 * line.size() + 100);
    out += "Creating binary tree:\n";
    for (int i = 0; i < entries; ++i)
        out += entryPair;
    out += "Displaying binary tree:\n";
    out += line;
    out += "\nDisplaying circular linked list:\n";
    out += line;
    out += "\n";
    return out;
}

// Tall and large trees at the usual 8 MiB stack limit: the display, the conversion and the
// release recurse once per level, and the release once per node.
struct LargeCase {
    const char* name;
    std::vector<int> (*entered)();  // made only when the case runs
};

void PrintTo(const LargeCase& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<int> shuffledMillion()
{
    std::vector<int> values(1000000);
    std::iota(values.begin(), values.end(), -500000);
    std::mt19937 generator(20240607);
    std::shuffle(values.begin(), values.end(), generator);
    return values;
}

std::vector<int> tenThousandAscending()
{
    std::vector<int> values(10000);
    std::iota(values.begin(), values.end(), 1);
    return values;
}

std::vector<int> tenThousandDescending()
{
    std::vector<int> values = tenThousandAscending();
    std::reverse(values.begin(), values.end());
    return values;
}

class LargeTree : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeTree, DescendingOrder)
{
    const std::vector<int> entered = GetParam().entered();
    std::string input;
    input.reserve(entered.size() * 12);
    for (std::size_t i = 0; i < entered.size(); ++i)
        append(input, entered[i], i + 1 < entered.size() ? "\n1\n" : "\n0\n");
    std::vector<int> inOrder = entered;
    std::sort(inOrder.begin(), inOrder.end(), std::greater<>());
    RunOptions options;
    options.stackLimit = 8u << 20;
    options.timeout = 90s;
    checkTranscript({GetParam().name, "treering", input, treering(static_cast<int>(entered.size()), inOrder)}, options);
}

const LargeCase largeCases[] = {
    {"million_shuffled", shuffledMillion},
    {"ten_thousand_ascending", tenThousandAscending},
    {"ten_thousand_descending", tenThousandDescending},
};

INSTANTIATE_TEST_SUITE_P(Large, LargeTree, testing::ValuesIn(largeCases), NamedByRow());

TEST(TreeRingMemory, FailedNodeEndsWithStatusTwo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer needs more address space than this limit allows";
#else
    std::string input;
    for (int value : shuffledMillion())
        append(input, value, "\n1\n");
    RunOptions options;
    options.addressSpaceLimit = 16u << 20;
    options.timeout = 60s;
    RunResult result = runProgram("treering", input, options);
    EXPECT_EQ(describeEnd(result), "exit 2") << result.err;
    EXPECT_EQ(result.err, "treering: out of memory\n");
    EXPECT_EQ(result.out.find("Displaying"), std::string::npos);
#endif
}

}  // namespace
