// Large inputs through every program that builds something from them: the output is complete and
// right, and the program needs no more than the stack a console gives it and the memory it uses. CI runs them at a
// tenth of full size with the stack limit cut in proportion (1 MiB instead of 8 MiB), so a
// recursion on the program's own stack still fails here as it would at full size;
// tests/large_inputs.sh runs them at full size at the default 8 MiB with LARGE_SCALE=full.
// LARGE_INPUT_DIR, when set, receives each case's input as <program>.<case>.in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program_text.h"
#include "transcript.h"

namespace {

bool fullSize()
{
    const char* scale = std::getenv("LARGE_SCALE");
    return scale != nullptr && std::string(scale) == "full";
}

// Full size and CI size of the three kinds of case.
std::size_t entries()
{
    return fullSize() ? 1000000 : 100000;
}

std::size_t mirrorEntries()  // listmirror's test is quadratic by design
{
    return fullSize() ? 30000 : 3000;
}

std::size_t ascendingEntries()  // a tree as deep as it has nodes
{
    return 10000;
}

// No more memory than a run needs: a stack reserved far beyond what the recursion uses (four to
// eight times over) would not fit under these limits, at either size.
RunOptions largeRunOptions()
{
    RunOptions options;
    options.stackLimit = fullSize() ? std::size_t{8} << 20 : std::size_t{1} << 20;
    options.addressSpaceLimit = fullSize() ? std::size_t{250} << 20 : std::size_t{32} << 20;
    options.timeout = fullSize() ? std::chrono::milliseconds(600000) : std::chrono::milliseconds(120000);
    return options;
}

// Numbers spread over most of the int range, the same on every run.
std::vector<int> values(std::size_t count, std::uint32_t seed)
{
    std::vector<int> result(count);
    std::uint32_t state = seed;
    for (int& value : result) {
        state = state * 1664525u + 1013904223u;
        value = static_cast<int>(state % 2000000000u) - 1000000000;
    }
    return result;
}

template <typename Iterator>
std::string joined(Iterator first, Iterator last, const char* after)
{
    std::string text;
    for (; first != last; ++first)
        text += std::to_string(*first) + after;
    return text;
}

struct LargeCase {
    std::string name;
    std::string program;
    std::function<void(std::string& input, std::string& output)> make;
};

void listCompare(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(entries(), 1);
    input = entryAnswers(numbers) + entryAnswers(numbers);
    output = "Enter data into first list\n" + entryPrompts(static_cast<int>(numbers.size())) + "Enter data into second list\n"
        + entryPrompts(static_cast<int>(numbers.size())) + "The 2 list are equal.\n";
}

void listMirror(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(mirrorEntries() / 2, 2);
    numbers.insert(numbers.end(), numbers.rbegin(), numbers.rend());
    input = entryAnswers(numbers);
    output = "Enter data into the list\n" + entryPrompts(static_cast<int>(numbers.size())) + "The linked list is a palindrome.\n";
}

void listBackward(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(entries(), 3);
    input = entryAnswers(numbers);
    output = "Enter data into the list\n" + entryPrompts(static_cast<int>(numbers.size())) + "Displaying the nodes in the list:\n"
        + joined(numbers.begin(), numbers.end(), "\t") + "\nDisplaying the list in reverse:\n"
        + joined(numbers.rbegin(), numbers.rend(), "\t");
}

void listFromEnd(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(entries(), 4);
    int distance = static_cast<int>(numbers.size()) - 1;
    input = entryAnswers(numbers) + std::to_string(distance) + "\n";
    output = "Enter data into the list\n" + entryPrompts(static_cast<int>(numbers.size()))
        + "Enter the value n to find nth position from the last node: " + std::to_string(numbers.front()) + " is "
        + std::to_string(distance) + " nodes from the last node.\n";
}

void listRing(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(entries(), 5);
    input = entryAnswers(numbers);
    output = "Enter data into the list\n" + entryPrompts(static_cast<int>(numbers.size())) + "Circular list generated\n"
        + "Displaying the list elements\n" + joined(numbers.rbegin(), numbers.rend(), "\t") + "and back to "
        + std::to_string(numbers.back()) + "\t" + std::to_string(numbers[numbers.size() - 2]) + " ..\n";
}

// A million enqueues, the display, a tenth as many dequeues, the size, and Exit.
void linkQueue(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(entries(), 6);
    std::size_t dequeues = numbers.size() / 10;
    output = linkqueueMenu;
    for (int number : numbers) {
        input += "1\n" + std::to_string(number) + "\n";
        output += "\n Enter choice : Enter data : ";
    }
    input += "6\n";
    output += "\n Enter choice : " + joined(numbers.begin(), numbers.end() - 1, " ") + std::to_string(numbers.back());
    for (std::size_t i = 0; i < dequeues; ++i) {
        input += "2\n";
        output += "\n Enter choice : \n Dequed value : " + std::to_string(numbers[i]);
    }
    input += "7\n3\n5\n";
    output += "\n Enter choice : \n Queue size : " + std::to_string(numbers.size() - dequeues)
        + "\n Enter choice : Front element : " + std::to_string(numbers[dequeues]) + "\n Enter choice : ";
}

// A hundred thousand records, the display (newest first), a search for the oldest, a delete of
// the newest, and Exit.
void staffRoll(std::string& input, std::string& output)
{
    std::size_t records = entries() / 10;
    output = staffrollWelcome;
    const std::string& prompt = staffrollChoicePrompt;
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < records; ++i) {
        int number = static_cast<int>(i) + 1000;
        std::string name = "Employee " + std::to_string(i);
        std::string designation = i % 2 == 0 ? "Clerk" : "Senior analyst, second grade";
        input += "1\n" + std::to_string(number) + "\n" + name + "\n" + designation + "\n";
        output += prompt + "1" + staffrollInsertPrompts;
        blocks.push_back(employeeBlock(number, name, designation));
    }
    std::string display;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        display += *block;
    input += "3\n4\n1000\n2\n" + std::to_string(records + 999) + "\n5\n";
    output += prompt + "3" + display + prompt + "4\n\n Enter the employee number to be searched: \n Key found:"
        + employeeBlock(1000, "Employee 0", "Clerk") + prompt + "2\n\n Enter the employee number to be deleted: "
        + "\n Node deleted:" + blocks.back() + prompt + "5";
}

std::string treeOutput(std::vector<int> numbers)
{
    const std::string entry = "Enter a number in the tree: Do you want to add more numbers? [1/0]\n";
    std::string output = "Creating binary tree:\n" + repeated(entry, static_cast<int>(numbers.size()))
        + "Displaying binary tree:\n";
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    std::string inOrder = joined(numbers.begin(), numbers.end(), "   ");
    return output + inOrder + "\nDisplaying circular linked list:\n" + inOrder + "\n";
}

void treeShuffled(std::string& input, std::string& output)
{
    std::vector<int> numbers = values(entries(), 7);
    input = entryAnswers(numbers);
    output = treeOutput(numbers);
}

void treeAscending(std::string& input, std::string& output)
{
    std::vector<int> numbers(ascendingEntries());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<int>(i) - 5000;
    input = entryAnswers(numbers);
    output = treeOutput(numbers);
}

const LargeCase largeCases[] = {
    {"listcompare_equal_lists", "listcompare", listCompare},
    {"listmirror_palindrome", "listmirror", listMirror},
    {"listbackward_both_ways", "listbackward", listBackward},
    {"listfromend_first_entry", "listfromend", listFromEnd},
    {"listring_long_ring", "listring", listRing},
    {"linkqueue_enqueue_dequeue", "linkqueue", linkQueue},
    {"staffroll_many_records", "staffroll", staffRoll},
    {"treering_shuffled", "treering", treeShuffled},
    {"treering_ascending", "treering", treeAscending},
};

void PrintTo(const LargeCase& row, std::ostream* out)
{
    *out << row.program;
}

class Large : public testing::TestWithParam<LargeCase> {};

TEST_P(Large, OnTheDefaultStack)
{
    const LargeCase& row = GetParam();
    std::string input, output;
    row.make(input, output);
    if (const char* folder = std::getenv("LARGE_INPUT_DIR"))
        std::ofstream(std::string(folder) + "/" + row.program + "." + row.name + ".in", std::ios::binary) << input;
    RunResult result = runProgram(row.program, input, largeRunOptions());
    SCOPED_TRACE(row.program + " with " + std::to_string(input.size()) + " bytes of input, "
        + std::to_string(result.elapsed.count()) + " ms");
    EXPECT_EQ(describeEnd(result), "exit 0") << escapedText(result.err, 3000);
    EXPECT_EQ(result.out.size(), output.size());
    if (result.out != output) {
        std::size_t at = 0;
        while (at < output.size() && at < result.out.size() && output[at] == result.out[at])
            ++at;
        std::size_t from = at > 60 ? at - 60 : 0;
        ADD_FAILURE() << "output differs at byte " << at << "\n  expected: ..." << escapedText(output.substr(from, 160))
                      << "\n  actual:   ..." << escapedText(result.out.substr(from, 160));
    }
    EXPECT_EQ(result.err.find(row.program + ":"), std::string::npos) << escapedText(result.err, 3000);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Large, testing::ValuesIn(largeCases), NamedByRow());

}  // namespace
