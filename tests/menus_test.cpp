// Transcripts of the menu programs driven through pipes: the linked queue and the employee
// register, whose keys then come one per line.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

#include "program_text.h"
#include "transcript.h"

namespace {

class Menus : public testing::TestWithParam<Transcript> {};

TEST_P(Menus, Transcript)
{
    checkTranscript(GetParam());
}

// linkqueue

const std::string& queueMenu = linkqueueMenu;
const std::string enterData = "Enter data : ";
const std::string wrongChoice = "Wrong choice, Please enter correct choice  ";
const std::string emptyError = "\n Error: Trying to display elements from empty queue";
const std::string noFront = "\n No front element in Queue as queue is empty";
const std::string queueEmpty = "\n Queue empty";
const std::string queueNotEmpty = "Queue not empty";
const std::string displayEmpty = "Queue is empty";
const std::string exitChoice = "";

std::string dequeued(int value)
{
    return "\n Dequed value : " + std::to_string(value);
}

std::string frontIs(int value)
{
    return "Front element : " + std::to_string(value);
}

std::string sizeIs(int count)
{
    return "\n Queue size : " + std::to_string(count);
}

// linkqueue's whole output: the menu, then for each choice read its prompt and what it printed.
std::string queueRun(std::initializer_list<std::string> actions)
{
    std::string output = queueMenu;
    for (const std::string& action : actions)
        output += "\n Enter choice : " + action;
    return output;
}

const Transcript queueCases[] = {
    {"empty_queue_answers", "linkqueue", "6\n4\n7\n3\n5\n",
        queueRun({displayEmpty, queueEmpty, sizeIs(0), noFront, exitChoice})},
    {"dequeue_empty_leaves_size_zero", "linkqueue", "2\n7\n2\n7\n5\n",
        queueRun({emptyError, sizeIs(0), emptyError, sizeIs(0), exitChoice})},
    {"ten_twenty_thirty", "linkqueue", "1\n10\n1\n20\n1\n30\n6\n3\n7\n4\n5\n",
        queueRun({enterData, enterData, enterData, "10 20 30", frontIs(10), sizeIs(3), queueNotEmpty, exitChoice})},
    {"dequeue_takes_the_oldest", "linkqueue", "1\n10\n1\n20\n1\n30\n2\n3\n7\n6\n5\n",
        queueRun({enterData, enterData, enterData, dequeued(10), frontIs(20), sizeIs(2), "20 30", exitChoice})},
    {"dequeue_to_empty_and_refill", "linkqueue", "1\n5\n2\n4\n6\n3\n7\n2\n1\n9\n6\n3\n7\n4\n5\n",
        queueRun({enterData, dequeued(5), queueEmpty, displayEmpty, noFront, sizeIs(0), emptyError, enterData, "9",
            frontIs(9), sizeIs(1), queueNotEmpty, exitChoice})},
    {"front_value_zero", "linkqueue", "1\n0\n3\n6\n5\n", queueRun({enterData, frontIs(0), "0", exitChoice})},
    {"front_value_negative", "linkqueue", "1\n-7\n1\n3\n3\n2\n3\n5\n",
        queueRun({enterData, enterData, frontIs(-7), dequeued(-7), frontIs(3), exitChoice})},
    {"smallest_and_largest_values", "linkqueue", "1\n-2147483648\n1\n+2147483647\n6\n2\n2\n5\n",
        queueRun({enterData, enterData, "-2147483648 2147483647", dequeued(INT_MIN), dequeued(INT_MAX),
            exitChoice})},
    {"wrong_choices_leave_the_queue", "linkqueue", "1\n4\n0\n8\n-1\n6\n7\n5\n",
        queueRun({enterData, wrongChoice, wrongChoice, wrongChoice, "4", sizeIs(1), exitChoice})},
    {"exit_with_nodes_queued", "linkqueue", "1\n1\n1\n2\n1\n3\n5\n",
        queueRun({enterData, enterData, enterData, exitChoice})},
    {"exit_ignores_what_follows", "linkqueue", "5\n6\n7\n", queueRun({exitChoice})},
    {"several_answers_on_one_line", "linkqueue", "1 10 1 20 6 5\n",
        queueRun({enterData, enterData, "10 20", exitChoice})},
    {"crlf_line_ends", "linkqueue", "1\r\n10\r\n6\r\n5\r\n", queueRun({enterData, "10", exitChoice})},
};

INSTANTIATE_TEST_SUITE_P(Queue, Menus, testing::ValuesIn(queueCases), NamedByRow());

// Bad input is asked for again or ends the run; the queue keeps what it holds meanwhile.
const Transcript queueInput[] = {
    {"malformed_choice_asked_again", "linkqueue", "1\n4\nabc\n6\n5\n", queueRun({enterData, "4", exitChoice}), 0,
        "linkqueue: \"abc\" is not a whole number; expected a whole number from -2147483648 to 2147483647\n"},
    {"malformed_data_asked_again", "linkqueue", "1\nten\n10\n6\n5\n", queueRun({enterData, "10", exitChoice}), 0,
        "\"ten\" is not a whole number"},
    {"choice_out_of_range", "linkqueue", "1\n4\n4294967301\n6\n5\n", queueRun({enterData, "4", exitChoice}), 0,
        "\"4294967301\" is out of range"},
    {"no_input", "linkqueue", "", queueRun({""}), 1, "linkqueue: input ended while waiting for a number\n"},
    {"input_ends_at_the_choice", "linkqueue", "1\n10\n6\n", queueRun({enterData, "10", ""}), 1,
        "input ended while waiting for a number"},
    {"input_ends_at_the_data", "linkqueue", "1\n", queueRun({enterData}), 1, "input ended while waiting for a number"},
};

INSTANTIATE_TEST_SUITE_P(QueueInput, Menus, testing::ValuesIn(queueInput), NamedByRow());

// staffroll

const std::string& welcome = staffrollWelcome;
const std::string& choicePrompt = staffrollChoicePrompt;
const std::string insertPrompts =
    "\n Enter the Employee Number      : Enter the Employee name        : Enter the Employee Designation : ";

// What one press of the menu prints: the prompt, the echoed key and the key's own output.
std::string inserted()
{
    return choicePrompt + "1" + insertPrompts;
}

std::string deleted(const std::string& result)
{
    return choicePrompt + "2" + "\n\n Enter the employee number to be deleted: " + result;
}

std::string displayed(const std::string& blocks)
{
    return choicePrompt + "3" + blocks;
}

std::string searched(const std::string& result)
{
    return choicePrompt + "4" + "\n\n Enter the employee number to be searched: " + result;
}

std::string invalid(const std::string& echo)
{
    return choicePrompt + echo + "\n Invalid choice.";
}

const std::string exited = choicePrompt + "5";
const std::string& listEmpty = staffrollListEmpty;

std::string block(int number, const std::string& name, const std::string& designation)
{
    return employeeBlock(number, name, designation);
}

std::string nodeDeleted(int number, const std::string& name, const std::string& designation)
{
    return "\n Node deleted:" + block(number, name, designation);
}

std::string keyFound(int number, const std::string& name, const std::string& designation)
{
    return "\n Key found:" + block(number, name, designation);
}

std::string notFound(int number)
{
    return "\n Employee Number " + std::to_string(number) + " not found ";
}

// The keys and lines that insert one record.
std::string insertInput(int number, const std::string& name, const std::string& designation)
{
    return "1\n" + std::to_string(number) + "\n" + name + "\n" + designation + "\n";
}

std::string roll(std::initializer_list<std::string> presses)
{
    std::string output = welcome;
    for (const std::string& press : presses)
        output += press;
    return output;
}

const std::string annAndBob = insertInput(101, "Ann", "Clerk") + insertInput(102, "Bob", "Manager");

const Transcript registerCases[] = {
    {"insert_two_display_newest_first", "staffroll", annAndBob + "3\n5\n",
        roll({inserted(), inserted(), displayed(block(102, "Bob", "Manager") + block(101, "Ann", "Clerk")), exited})},
    {"display_empty_register", "staffroll", "3\n5\n", roll({displayed(listEmpty), exited})},
    {"names_with_blanks", "staffroll", insertInput(7, " Ann  Marie Lee ", "Senior  Clerk") + "3\n5\n",
        roll({inserted(), displayed(block(7, " Ann  Marie Lee ", "Senior  Clerk")), exited})},
    {"empty_name_and_designation", "staffroll", insertInput(8, "", "") + "3\n5\n",
        roll({inserted(), displayed(block(8, "", "")), exited})},
    {"text_after_the_number_is_dropped", "staffroll", "1\n101 Ann Lee\nBob\nClerk\n3\n5\n",
        roll({inserted(), displayed(block(101, "Bob", "Clerk")), exited})},
    {"crlf_line_ends", "staffroll", "1\r\n101\r\nAnn\r\nClerk\r\n3\r\n5\r\n",
        roll({inserted(), displayed(block(101, "Ann", "Clerk")), exited})},
    {"negative_and_extreme_numbers", "staffroll",
        insertInput(INT_MIN, "Min", "A") + insertInput(INT_MAX, "Max", "B") + "4\n-2147483648\n5\n",
        roll({inserted(), inserted(), searched(keyFound(INT_MIN, "Min", "A")), exited})},
    {"duplicate_numbers_newest_first", "staffroll",
        insertInput(7, "Ann", "Clerk") + insertInput(7, "Bob", "Cook") + "4\n7\n2\n7\n4\n7\n2\n7\n2\n7\n3\n5\n",
        roll({inserted(), inserted(), searched(keyFound(7, "Bob", "Cook")), deleted(nodeDeleted(7, "Bob", "Cook")),
            searched(keyFound(7, "Ann", "Clerk")), deleted(nodeDeleted(7, "Ann", "Clerk")), deleted(notFound(7)),
            displayed(listEmpty), exited})},
    {"delete_the_only_record", "staffroll", insertInput(5, "Ann", "Clerk") + "2\n5\n3\n5\n",
        roll({inserted(), deleted(nodeDeleted(5, "Ann", "Clerk")), displayed(listEmpty), exited})},
    {"delete_the_oldest", "staffroll",
        insertInput(1, "A", "a") + insertInput(2, "B", "b") + insertInput(3, "C", "c") + "2\n1\n3\n5\n",
        roll({inserted(), inserted(), inserted(), deleted(nodeDeleted(1, "A", "a")),
            displayed(block(3, "C", "c") + block(2, "B", "b")), exited})},
    {"delete_from_the_middle", "staffroll",
        insertInput(1, "A", "a") + insertInput(2, "B", "b") + insertInput(3, "C", "c") + "2\n2\n3\n5\n",
        roll({inserted(), inserted(), inserted(), deleted(nodeDeleted(2, "B", "b")),
            displayed(block(3, "C", "c") + block(1, "A", "a")), exited})},
    {"delete_and_search_on_empty_register", "staffroll", "2\n5\n4\n6\n3\n5\n",
        roll({deleted(notFound(5)), searched(notFound(6)), displayed(listEmpty), exited})},
    {"not_found_changes_nothing", "staffroll", insertInput(1, "A", "a") + "2\n9\n4\n9\n3\n5\n",
        roll({inserted(), deleted(notFound(9)), searched(notFound(9)), displayed(block(1, "A", "a")), exited})},
    {"invalid_keys", "staffroll", "0\n6\na\n \n\t\n\x1b\n3\n5\n",
        roll({invalid("0"), invalid("6"), invalid("a"), invalid(" "), invalid(""), invalid(""), displayed(listEmpty),
            exited})},
    {"keys_need_no_line_ends", "staffroll", "3635", roll({displayed(listEmpty), invalid("6"), displayed(listEmpty), exited})},
    {"empty_lines_between_keys", "staffroll", "\n\r\n3\n\n\n5\n", roll({displayed(listEmpty), exited})},
    {"exit_with_records_held", "staffroll", annAndBob + "5\n3\n", roll({inserted(), inserted(), exited})},
};

INSTANTIATE_TEST_SUITE_P(Register, Menus, testing::ValuesIn(registerCases), NamedByRow());

const std::string letters23 = "Abcdefghij Klmnopqrst U";          // 23 characters
const std::string letters29 = "Senior assistant to the chief";    // 29 characters

// Fields at their limits, and lines longer than their fields: what fits is kept, the rest of
// that line is dropped with a note, and the next read starts on the next line.
const Transcript registerFields[] = {
    {"name_23_and_designation_29_whole", "staffroll", insertInput(1, letters23, letters29) + "3\n5\n",
        roll({inserted(), displayed(block(1, letters23, letters29)), exited})},
    {"name_of_24_shortened", "staffroll", insertInput(1, letters23 + "V", "Clerk") + "3\n5\n",
        roll({inserted(), displayed(block(1, letters23, "Clerk")), exited}), 0,
        "staffroll: the name was shortened to its first 23 characters\n"},
    {"designation_of_30_shortened", "staffroll", insertInput(1, "Ann", letters29 + "X") + "3\n5\n",
        roll({inserted(), displayed(block(1, "Ann", letters29)), exited}), 0,
        "staffroll: the designation was shortened to its first 29 characters\n"},
    {"designation_of_51_shortened", "staffroll",
        insertInput(1, "Ann", letters29 + std::string(22, 'x')) + insertInput(2, "Bob", "Cook") + "3\n5\n",
        roll({inserted(), inserted(), displayed(block(2, "Bob", "Cook") + block(1, "Ann", letters29)), exited}), 0,
        "the designation was shortened"},
    // A name of 22 letters and an e with diaeresis (two bytes in UTF-8) takes 24 bytes: the letter
    // that does not fit whole is left out, never half of it.
    {"name_cut_between_characters", "staffroll", insertInput(1, std::string(22, 'A') + "\xc3\xab", "Clerk") + "3\n5\n",
        roll({inserted(), displayed(block(1, std::string(22, 'A'), "Clerk")), exited}), 0,
        "staffroll: the name was shortened to its first 22 characters\n"},
    {"very_long_lines_shortened", "staffroll",
        insertInput(1, std::string(100000, 'n'), std::string(100000, 'd')) + "3\n5\n",
        roll({inserted(), displayed(block(1, std::string(23, 'n'), std::string(29, 'd'))), exited}), 0,
        "the name was shortened"},
};

INSTANTIATE_TEST_SUITE_P(RegisterFields, Menus, testing::ValuesIn(registerFields), NamedByRow());

const Transcript registerInput[] = {
    {"malformed_number_asked_again", "staffroll", "1\nabc\n101\nAnn\nClerk\n2\nx1\n101\n5\n",
        roll({inserted(), deleted(nodeDeleted(101, "Ann", "Clerk")), exited}), 0,
        "staffroll: \"abc\" is not a whole number; expected a whole number from -2147483648 to 2147483647\n"},
    {"no_input", "staffroll", "", roll({choicePrompt}), 1, "staffroll: input ended while waiting for a key\n"},
    {"input_ends_at_the_key", "staffroll", annAndBob, roll({inserted(), inserted(), choicePrompt}), 1,
        "input ended while waiting for a key"},
    {"input_ends_at_the_number", "staffroll", "1\n", roll({choicePrompt + "1\n Enter the Employee Number      : "}), 1,
        "input ended while waiting for a number"},
    {"input_ends_at_the_name", "staffroll", "1\n5\n",
        roll({choicePrompt + "1\n Enter the Employee Number      : Enter the Employee name        : "}), 1,
        "input ended while waiting for a name"},
    {"input_ends_at_the_designation", "staffroll", "1\n5\nAnn\n", roll({inserted()}), 1,
        "input ended while waiting for a designation"},
    {"last_line_without_line_end", "staffroll", "1\n5\nAnn\nClerk", roll({inserted(), choicePrompt}), 1,
        "input ended while waiting for a key"},
    {"input_ends_at_the_search", "staffroll", "4", roll({choicePrompt + "4\n\n Enter the employee number to be searched: "}),
        1, "input ended while waiting for a number"},
};

INSTANTIATE_TEST_SUITE_P(RegisterInput, Menus, testing::ValuesIn(registerInput), NamedByRow());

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
    const std::string ending = insertPrompts + "\n Allocation failed \n";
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

// The flush rule through the single-key read: each answer is sent only after its prompt arrived.
TEST(RegisterFlush, EachPromptArrivesBeforeItsAnswer)
{
    Session session("staffroll");
    const std::pair<const char*, const char*> dialogue[] = {
        {">> Enter your choice: ", "1"},
        {"Enter the Employee Number      : ", "42 and more\n"},
        {"Enter the Employee name        : ", "Ann Lee\n"},
        {"Enter the Employee Designation : ", "Clerk\n"},
        {">> Enter your choice: ", "3\n"},
        {"-------------------------------------\n", ""},
        {">> Enter your choice: ", "5\n"},
    };
    for (const auto& [prompt, answer] : dialogue) {
        ASSERT_TRUE(session.expect(prompt)) << escapedText(session.transcript());
        session.send(answer);
    }
    RunResult result = session.finish();
    EXPECT_EQ(result.out, "5");
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.err, "");
    EXPECT_NE(session.transcript().find(block(42, "Ann Lee", "Clerk")), std::string::npos) << session.transcript();
}

}  // namespace
