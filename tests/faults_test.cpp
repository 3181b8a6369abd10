// Faults from outside the dialogue: standard output that cannot be written or is slow to take
// more, a reader that goes away, standard input that cannot be read or does not wait, and memory
// that runs out. Each program reports what it must and ends by itself, and what arrives on
// standard output is always the output or a prefix of it.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostile_support.h"
#include "program_text.h"
#include "transcript.h"

namespace {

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
        << escapedText(result.err);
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

// Endless enqueues: a program that did not stop at its first failed write would go on taking
// them until memory ran out (status 2 under the limit below).
std::string manyEnqueues()
{
    return repeated("1\n7\n", 3000000);
}

RunOptions underMemoryLimit(RunOptions options)
{
    options.addressSpaceLimit = std::size_t{40} << 20;
    return options;
}

TEST(FailedWrite, StopsTheProgramAtOnce)
{
    RunOptions full;
    full.outputToFullDevice = true;
    RunResult result = runProgram("linkqueue", manyEnqueues(), underMemoryLimit(full));
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_EQ(result.err, "linkqueue: cannot write standard output: No space left on device\n");
}

TEST(FailedWrite, ReaderGoneWithBrokenPipeIgnoredStopsQuietly)
{
    RunOptions gone;
    gone.closeOutputAtStart = true;
    gone.brokenPipeIgnored = true;
    RunResult result = runProgram("linkqueue", manyEnqueues(), underMemoryLimit(gone));
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_EQ(result.err, "");
}

// A pipe set not to wait that fills up while its reader is slow: the program waits for room, so
// every byte arrives, in order.
TEST(SlowReader, NonBlockingPipeGetsTheWholeOutput)
{
    std::string input;
    for (int i = 0; i < 100000; ++i)
        input += std::to_string(i * 7919) + (i + 1 < 100000 ? "\n1\n" : "\n0\n");
    RunResult plain = runProgram("listbackward", input);
    ASSERT_EQ(describeEnd(plain), "exit 0");
    RunOptions slow;
    slow.outputNonBlocking = true;
    slow.outputDelay = std::chrono::milliseconds(300);
    RunResult result = runProgram("listbackward", input, slow);
    EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.size(), plain.out.size());
    EXPECT_TRUE(result.out == plain.out);
}

// Standard input set not to wait, with the answers arriving a moment later: the program waits for
// them as it would on an ordinary pipe.
TEST_P(Faults, NonBlockingInputIsWaitedFor)
{
    const ProgramProfile& profile = profileOf(GetParam());
    if (profile.dialogue.empty())
        return;  // reads nothing
    RunResult plain = runProgram(GetParam(), profile.dialogue);
    RunOptions late;
    late.inputNonBlocking = true;
    late.inputDelay = std::chrono::milliseconds(200);
    RunResult result = runProgram(GetParam(), profile.dialogue, late);
    EXPECT_EQ(describeEnd(result), describeEnd(plain)) << result.err;
    EXPECT_EQ(result.err, plain.err);
    EXPECT_EQ(escapedText(result.out), escapedText(plain.out));
}

// A read that fails is named for what it is, not taken for the end of input.
struct UnreadableInput {
    std::string name;
    RunOptions options;
    std::string error;
};

void PrintTo(const UnreadableInput& row, std::ostream* out)
{
    *out << row.name;
}

RunOptions fromFolder()
{
    RunOptions options;
    options.inputPath = "/tmp";
    return options;
}

RunOptions withInputClosed()
{
    RunOptions options;
    options.inputClosed = true;
    return options;
}

const UnreadableInput unreadableInputs[] = {
    {"folder", fromFolder(), "pairrelate: cannot read standard input: Is a directory\n"},
    {"closed", withInputClosed(), "pairrelate: cannot read standard input: Bad file descriptor\n"},
};

class Unreadable : public testing::TestWithParam<UnreadableInput> {};

TEST_P(Unreadable, IsReportedWithItsCause)
{
    RunResult result = runProgram("pairrelate", "", GetParam().options);
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_EQ(result.out, "Enter two integers, and I will tell you\nthe relationships they satisfy: ");
    EXPECT_EQ(result.err, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Input, Unreadable, testing::ValuesIn(unreadableInputs), NamedByRow());

// chainwalk's last step reads one character, and ends with status 0 on every path: input that
// cannot be read is named, and the program still ends as it would at the end of input.
TEST(Unreadable, ChainwalkEndsWithStatusZeroAllTheSame)
{
    RunResult result = runProgram("chainwalk", "", fromFolder());
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.out, " [777]->  [1]->  [2]->  [3]->  [4]->  [5]->  [6]->  [7]->  [8]->  [9]-> ");
    EXPECT_EQ(result.err, "chainwalk: cannot read standard input: Is a directory\n");
}

#ifndef NO_MEMORY_FAULTS

// Memory runs out under a small address-space limit while a program keeps taking entries. The
// inputs are large, so each is made by the test that uses it.
struct Exhaustion {
    std::string name;
    std::string program;
    std::function<std::string()> input;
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

std::string endless()
{
    return endlessEntries(1500000);
}

const std::string outOfMemory = ": out of memory\n";

const Exhaustion exhaustions[] = {
    {"listcompare", "listcompare", endless, "Enter number: ", "listcompare" + outOfMemory},
    {"listmirror", "listmirror", endless, "Enter number: ", "listmirror" + outOfMemory},
    {"listbackward", "listbackward", endless, "Enter number: ", "listbackward" + outOfMemory},
    {"listfromend", "listfromend", endless, "Enter number: ", "listfromend" + outOfMemory},
    {"listring", "listring", endless, "Enter number: ", "listring" + outOfMemory},
    {"treering", "treering", endless, "Enter a number in the tree: ", "treering" + outOfMemory},
    {"linkqueue", "linkqueue", [] { return endlessQueue(1500000); }, "Enter data : ", "linkqueue" + outOfMemory},
    {"staffroll", "staffroll", [] { return endlessRegister(400000); },
        "Enter the Employee Designation : \n Allocation failed \n", ""},
};

class MemoryRunsOut : public testing::TestWithParam<Exhaustion> {};

TEST_P(MemoryRunsOut, NoteAndStatusTwo)
{
    const Exhaustion& row = GetParam();
    RunOptions options;
    options.addressSpaceLimit = std::size_t{20} << 20;
    RunResult result = runProgram(row.program, row.input(), options);
    EXPECT_EQ(describeEnd(result), "exit 2") << escapedText(result.err);
    EXPECT_TRUE(result.out.size() >= row.lastOutput.size()
        && result.out.compare(result.out.size() - row.lastOutput.size(), row.lastOutput.size(), row.lastOutput) == 0)
        << "output ends with \"" << escapedText(result.out.substr(result.out.size() > 200 ? result.out.size() - 200 : 0))
        << '"';
    if (row.errorHas.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(row.errorHas), std::string::npos) << escapedText(result.err);
}

INSTANTIATE_TEST_SUITE_P(AddressSpace, MemoryRunsOut, testing::ValuesIn(exhaustions), NamedByRow());

// Under limits too small for some programs to start their work, no program aborts or crashes:
// each runs its dialogue through, or says that memory ran out and ends with status 2. (Below
// some limit the system cannot even load the program; those runs never reach it.)
TEST_P(Faults, TightAddressSpaceNeverAborts)
{
    const ProgramProfile& profile = profileOf(GetParam());
    RunResult plain = runProgram(GetParam(), profile.dialogue);
    int reached = 0;
    for (std::size_t kibibytes = 2048; kibibytes <= 16384; kibibytes += 512) {
        RunOptions tight;
        tight.addressSpaceLimit = kibibytes << 10;
        RunResult result = runProgram(GetParam(), profile.dialogue, tight);
        // Below some limit the system's loader cannot even start the program ("error while loading
        // shared libraries", "cannot allocate TLS data structures"): status 127, nothing printed.
        if (result.status == 127 && result.out.empty())
            continue;
        ++reached;
        SCOPED_TRACE(std::to_string(kibibytes) + " KiB: " + describeEnd(result) + ", " + escapedText(result.err));
        EXPECT_EQ(result.signal, 0);
        if (result.status == 2 && result.status != plain.status) {
            EXPECT_TRUE(result.err.find("out of memory") != std::string::npos || GetParam() == "staffroll");
        } else if (GetParam() == "chainwalk" && result.out == "Out of memory") {
            // chainwalk's own way to end when memory runs out, with status 0.
        } else if (GetParam() != "pointerdemo") {  // its addresses differ from run to run
            EXPECT_EQ(escapedText(result.out), escapedText(plain.out));
        }
        EXPECT_TRUE(result.status == plain.status || result.status == 2);
    }
    EXPECT_GT(reached, 0);
}

// An allocation of the C library that fails, chosen by its size: each node or record is a malloc
// of its own, so the allocations of a node's size are the nodes, and letting `nodesBefore` of them
// succeed fails the first node (0) or the ninth (8).
struct FailingNode {
    std::string name;
    std::string program;
    std::string input;
    int nodeSize;  // the size of the allocations that fail; -1: allocations of any size
    int nodesBefore;  // how many of them succeed first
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

// The sizes the programs' nodes ask for: a value and one link (list and queue nodes), a value and
// two links (tree nodes), an employee record with its two fields of text.
constexpr int listNodeSize = 16;
constexpr int treeNodeSize = 24;
constexpr int recordSize = 72;

const std::string registerInsert = staffrollChoicePrompt + "1" + staffrollInsertPrompts;
const std::string entryPair = "Enter number: Do you wish to continue [1/0]: ";

std::string nineInserts()
{
    std::string input;
    for (int i = 1; i <= 9; ++i)
        input += "1\n" + std::to_string(i) + "\nName " + std::to_string(i) + "\nClerk\n";
    return input + "3\n5\n";
}

const FailingNode failingNodes[] = {
    {"listcount_first_node", "listcount", "", listNodeSize, 0, "", 2, "listcount" + outOfMemory},
    {"listshow_ninth_node", "listshow", "", listNodeSize, 8, "", 2, "listshow" + outOfMemory},
    {"listrecurse_ninth_node", "listrecurse", "", listNodeSize, 8, "", 2, "listrecurse" + outOfMemory},
    {"chainwalk_first_node", "chainwalk", "\n", listNodeSize, 0, "Out of memory", 0, ""},
    {"chainwalk_ninth_node", "chainwalk", "\n", listNodeSize, 8, "Out of memory", 0, ""},
    {"listcompare_second_list", "listcompare", entryAnswers({1, 2, 3, 4, 5}) + entryAnswers({1, 2, 3, 4, 5}),
        listNodeSize, 8,
        "Enter data into first list\n" + entryPrompts(5) + "Enter data into second list\n" + repeated(entryPair, 3)
            + "Enter number: ",
        2, "listcompare" + outOfMemory},
    {"listbackward_ninth_node", "listbackward", entryAnswers({1, 2, 3, 4, 5, 6, 7, 8, 9}), listNodeSize, 8,
        "Enter data into the list\n" + repeated(entryPair, 8) + "Enter number: ", 2, "listbackward" + outOfMemory},
    {"treering_ninth_node", "treering", repeated("5\n1\n", 8) + "5\n0\n", treeNodeSize, 8,
        "Creating binary tree:\n" + repeated("Enter a number in the tree: Do you want to add more numbers? [1/0]\n", 8)
            + "Enter a number in the tree: ",
        2, "treering" + outOfMemory},
    {"linkqueue_ninth_enqueue", "linkqueue", repeated("1\n10\n", 9) + "6\n5\n", listNodeSize, 8,
        linkqueueMenu + repeated(linkqueueChoicePrompt + linkqueueDataPrompt, 9), 2, "linkqueue" + outOfMemory},
    {"staffroll_ninth_record", "staffroll", nineInserts(), recordSize, 8,
        staffrollWelcome + repeated(registerInsert, 9) + "\n Allocation failed \n", 2, ""},
    // The reads and their notes need no memory at all: a program without nodes runs through.
    {"reads_and_notes_need_none", "pairrelate", "x\n3 7\n", -1, 0,
        "Enter two integers, and I will tell you\nthe relationships they satisfy: 3 is not equal to 7\n"
        "3 is less than 7\n3 is less than or equal to 7\n",
        0, "pairrelate: \"x\" is not a whole number"},
    {"register_with_no_memory", "staffroll", "1\n7\nAnn\nClerk\n", -1, 0,
        staffrollWelcome + registerInsert + "\n Allocation failed \n", 2, ""},
};

class NoMemory : public testing::TestWithParam<FailingNode> {};

TEST_P(NoMemory, NoteAndStatus)
{
    const FailingNode& row = GetParam();
    ScopedVariable preload("LD_PRELOAD", FAILING_MALLOC_LIBRARY);
    ScopedVariable size("FAIL_ALLOC_SIZE", std::to_string(row.nodeSize));
    ScopedVariable after("FAIL_ALLOC_AFTER", std::to_string(row.nodesBefore));
    checkTranscript({row.name, row.program, row.input, row.output, row.status, row.errorHas});
}

INSTANTIATE_TEST_SUITE_P(Preload, NoMemory, testing::ValuesIn(failingNodes), NamedByRow());

#endif

}  // namespace
