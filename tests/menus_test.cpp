// The menu programs beyond their transcript cases (cases/*.cases): lines far longer than the
// register's fields, and memory that runs out.
#include <gtest/gtest.h>

#include <string>

#include "program_text.h"
#include "transcript.h"

namespace {

// The keys and lines that insert one record.
std::string insertInput(int number, const std::string& name, const std::string& designation)
{
    return "1\n" + std::to_string(number) + "\n" + name + "\n" + designation + "\n";
}

class Menus : public testing::TestWithParam<Transcript> {};

TEST_P(Menus, Transcript)
{
    checkTranscript(GetParam());
}

// Lines of a hundred thousand characters: what fits is kept, the rest of each line is dropped
// with a note, and the next read starts on the next line.
const Transcript registerFields[] = {
    {"very_long_lines_shortened", "staffroll",
        insertInput(1, std::string(100000, 'n'), std::string(100000, 'd')) + "3\n5\n",
        staffrollWelcome + staffrollChoicePrompt + "1" + staffrollInsertPrompts + staffrollChoicePrompt + "3"
            + employeeBlock(1, std::string(23, 'n'), std::string(29, 'd')) + staffrollChoicePrompt + "5",
        0, "the name was shortened"},
};

INSTANTIATE_TEST_SUITE_P(Register, Menus, testing::ValuesIn(registerFields), NamedByRow());

// Memory that runs out: a clear end with status 2, never a crash. The address space is limited
// so that the records or nodes soon cannot be had; a sanitizer's own reservations would not fit.
#if !defined(__SANITIZE_ADDRESS__)
RunOptions smallAddressSpace()
{
    RunOptions options;
    options.timeout = 60s;
    options.addressSpaceLimit = std::size_t{8} << 20;
    return options;
}

TEST(OutOfMemory, RegisterSaysAllocationFailed)
{
    RunResult result = runProgram("staffroll", repeated(insertInput(1, "Ann", "Clerk"), 400000),
        smallAddressSpace());
    EXPECT_EQ(describeEnd(result), "exit 2") << result.err;
    const std::string ending = staffrollInsertPrompts + "\n Allocation failed \n";
    EXPECT_TRUE(result.out.ends_with(ending)) << escapedText(result.out.substr(result.out.size() - 200));
    EXPECT_EQ(result.err, "");
}

TEST(OutOfMemory, QueueSaysOutOfMemory)
{
    RunResult result = runProgram("linkqueue", repeated("1\n5\n", 1000000),
        smallAddressSpace());
    EXPECT_EQ(describeEnd(result), "exit 2") << result.err;
    EXPECT_EQ(result.err, "linkqueue: out of memory\n");
}
#endif

}  // namespace
