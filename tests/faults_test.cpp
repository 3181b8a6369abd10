// Faults from outside the dialogue: standard output that cannot be written, a reader that goes
// away, and memory that runs out. Each program reports what it must and ends by itself.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostile_support.h"
#include "staffroll_text.h"
#include "transcript.h"

namespace {

std::vector<std::string> programNames()
{
    std::vector<std::string> names;
    for (const ProgramProfile& profile : programProfiles())
        names.push_back(profile.name);
    return names;
}

class Faults : public testing::TestWithParam<std::string> {};

// A full disk: the program says so on standard error and does not end with status 0.
TEST_P(Faults, FullDeviceIsReportedAndFails)
{
    const ProgramProfile& profile = profileOf(GetParam());
    RunOptions options;
    options.outputToFullDevice = true;
    RunResult result = runProgram(GetParam(), profile.dialogue, options);
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_NE(result.err.find(GetParam() + ": cannot write standard output: No space left on device\n"),
        std::string::npos)
        << escaped(result.err);
}

// A reader that went away (`program | head -1` after head has ended): the program ends quietly,
// by the broken pipe's signal or with a status, never with a message or a hang.
TEST_P(Faults, ClosedPipeEndsQuietly)
{
    const ProgramProfile& profile = profileOf(GetParam());
    RunOptions options;
    options.closeOutputAtStart = true;
    // Enough output to fill any buffer: the dialogue again and again where the program loops.
    RunResult result = runProgram(GetParam(), profile.dialogue, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.signal == SIGPIPE || (result.signal == 0 && (result.status == 0 || result.status == 1)))
        << describeEnd(result);
    EXPECT_EQ(withoutSuppressionCount(result.err), "");
}

TEST(ClosedPipe, LongOutputEndsQuietlyAtTheFirstFullBuffer)
{
    RunOptions options;
    options.closeOutputAtStart = true;
    RunResult result = runProgram("staffroll", std::string(1 << 20, '9') + "\n", options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.signal == SIGPIPE || result.status == 1) << describeEnd(result);
    EXPECT_EQ(withoutSuppressionCount(result.err), "");
    EXPECT_LT(result.elapsed.count(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Every, Faults, testing::ValuesIn(programNames()),
    [](const testing::TestParamInfo<std::string>& program) { return program.param; });

#ifndef NO_MEMORY_FAULTS

// Memory runs out under a small address-space limit while a program keeps taking entries.
struct Exhaustion {
    std::string name;
    std::string program;
    std::string input;
    std::string lastOutput;  // what standard output ends with
    std::string errorHas;    // on standard error; empty: nothing there
};

void PrintTo(const Exhaustion& row, std::ostream* out)
{
    *out << row.program;
}

// Numbers spread out (so a tree stays shallow), each followed by the answer 1: an entry that
// never ends, for `count` numbers.
std::string endlessEntries(int count)
{
    std::string input;
    unsigned state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        input += std::to_string(static_cast<int>(state >> 1)) + "\n1\n";
    }
    return input;
}

std::string endlessQueue(int count)
{
    std::string input;
    for (int i = 0; i < count; ++i)
        input += "1\n" + std::to_string(i) + "\n";
    return input;
}

std::string endlessRegister(int count)
{
    std::string input;
    for (int i = 0; i < count; ++i)
        input += "1\n" + std::to_string(i) + "\nA name\nA designation\n";
    return input;
}

const std::string outOfMemory = ": out of memory\n";

const Exhaustion exhaustions[] = {
    {"listcompare", "listcompare", endlessEntries(1500000), "Enter number: ", "listcompare" + outOfMemory},
    {"listmirror", "listmirror", endlessEntries(1500000), "Enter number: ", "listmirror" + outOfMemory},
    {"listbackward", "listbackward", endlessEntries(1500000), "Enter number: ", "listbackward" + outOfMemory},
    {"listfromend", "listfromend", endlessEntries(1500000), "Enter number: ", "listfromend" + outOfMemory},
    {"listring", "listring", endlessEntries(1500000), "Enter number: ", "listring" + outOfMemory},
    {"treering", "treering", endlessEntries(1500000), "Enter a number in the tree: ", "treering" + outOfMemory},
    {"linkqueue", "linkqueue", endlessQueue(1500000), "Enter data : ", "linkqueue" + outOfMemory},
    {"staffroll", "staffroll", endlessRegister(400000), "Enter the Employee Designation : \n Allocation failed \n", ""},
};

class MemoryRunsOut : public testing::TestWithParam<Exhaustion> {};

TEST_P(MemoryRunsOut, ClearMessageAndStatusTwo)
{
    const Exhaustion& row = GetParam();
    RunOptions options;
    options.addressSpaceLimit = std::size_t{32} << 20;
    RunResult result = runProgram(row.program, row.input, options);
    EXPECT_EQ(describeEnd(result), "exit 2") << escaped(result.err);
    EXPECT_TRUE(result.out.size() >= row.lastOutput.size()
        && result.out.compare(result.out.size() - row.lastOutput.size(), row.lastOutput.size(), row.lastOutput) == 0)
        << "output ends with \"" << escaped(result.out.substr(result.out.size() > 200 ? result.out.size() - 200 : 0))
        << '"';
    if (row.errorHas.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(row.errorHas), std::string::npos) << escaped(result.err);
}

INSTANTIATE_TEST_SUITE_P(AddressSpaceLimit, MemoryRunsOut, testing::ValuesIn(exhaustions), NamedByRow());

// A failing allocation placed on a chosen node, with operator new replaced by tests/faults_new.cpp.
struct FailingNode {
    std::string name;
    std::string program;
    std::string input;
    int nodeSize;   // the size of the allocations that fail; 0: allocations of any size
    int succeed;    // how many of them succeed first
    std::string output;
    int status;
    std::string errorHas;
};

void PrintTo(const FailingNode& row, std::ostream* out)
{
    *out << row.program;
}

// Sets an environment variable for the programs the test starts, and takes it back after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : variable(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { ::unsetenv(variable); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* variable;
};

const std::string& registerStart = staffrollWelcome;
const std::string registerInsert =
    "\n\n>> Enter your choice: 1\n Enter the Employee Number      : Enter the Employee name        : "
    "Enter the Employee Designation : ";
const std::string queueMenu =
    "\n 1 - Enque\n 2 - Deque\n 3 - Front element\n 4 - Empty\n 5 - Exit\n 6 - Display\n 7 - Queue size";

const FailingNode failingNodes[] = {
    {"listcount_fourth_node", "listcount", "", 16, 3, "", 2, "listcount" + outOfMemory},
    {"listshow_first_node", "listshow", "", 16, 0, "", 2, "listshow" + outOfMemory},
    {"listrecurse_last_node", "listrecurse", "", 16, 9, "", 2, "listrecurse" + outOfMemory},
    {"chainwalk_first_node", "chainwalk", "\n", 16, 0, "Out of memory", 0, ""},
    {"chainwalk_sixth_node", "chainwalk", "\n", 16, 5, "Out of memory", 0, ""},
    {"chainwalk_last_node", "chainwalk", "\n", 16, 10, "Out of memory", 0, ""},
    {"listcompare_second_list", "listcompare", entryAnswers({1, 2}) + entryAnswers({1, 2}), 16, 2,
        "Enter data into first list\n" + entryPrompts(2) + "Enter data into second list\nEnter number: ", 2,
        "listcompare" + outOfMemory},
    {"listbackward_third_node", "listbackward", entryAnswers({4, 7, 9}), 16, 2,
        "Enter data into the list\n" + repeated("Enter number: Do you wish to continue [1/0]: ", 2)
            + "Enter number: ",
        2,
        "listbackward" + outOfMemory},
    {"treering_second_node", "treering", "5\n1\n3\n0\n", 24, 1,
        "Creating binary tree:\nEnter a number in the tree: Do you want to add more numbers? [1/0]\n"
        "Enter a number in the tree: ",
        2, "treering" + outOfMemory},
    {"linkqueue_third_enqueue", "linkqueue", "1\n10\n1\n20\n1\n30\n6\n5\n", 16, 2,
        queueMenu + repeated("\n Enter choice : Enter data : ", 3), 2, "linkqueue" + outOfMemory},
    // The input layer's own needs: its buffer, then nothing more, not even for a note.
    {"input_buffer_cannot_be_had", "listcompare", entryAnswers({1}) + entryAnswers({1}), 0, 0,
        "Enter data into first list\nEnter number: ", 2, "listcompare" + outOfMemory},
    {"note_on_rejected_input_needs_no_memory", "listcompare",
        "abcdefghijklmnopqrstuvwxyz0123456789\n" + entryAnswers({1}) + entryAnswers({1}), 0, 1,
        "Enter data into first list\nEnter number: ", 2, "listcompare" + outOfMemory},
    {"staffroll_second_record", "staffroll", "1\n7\nAnn\nClerk\n1\n8\nBob\nManager\n3\n5\n", 72, 1,
        registerStart + registerInsert + registerInsert + "\n Allocation failed \n", 2, ""},
};

class FailingAllocation : public testing::TestWithParam<FailingNode> {};

TEST_P(FailingAllocation, GivesTheProgramsMessageAndStatus)
{
    const FailingNode& row = GetParam();
    ScopedVariable preload("LD_PRELOAD", FAILING_NEW_LIBRARY);
    ScopedVariable size("FAIL_NEW_SIZE", row.nodeSize == 0 ? "-1" : std::to_string(row.nodeSize));
    ScopedVariable after("FAIL_NEW_AFTER", std::to_string(row.succeed));
    checkTranscript({row.name, row.program, row.input, row.output, row.status, row.errorHas});
}

INSTANTIATE_TEST_SUITE_P(Preloaded, FailingAllocation, testing::ValuesIn(failingNodes), NamedByRow());

#endif

}  // namespace
