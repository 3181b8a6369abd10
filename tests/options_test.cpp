// The command line as users meet it: listring (a program that draws) and cubevalue (one that
// builds no structure) started with arguments; standard output, standard error and exit status
// compared exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <utility>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "transcript.h"

namespace {

// Builds the tail shared by every help text. COLLECTION_CONTACT is a string literal joined at
// compile time, so the expected text follows whatever the build defines. The program name goes
// only into the man line.
const std::string exitAndMore(const std::string& program)
{
    return "\nExit status: 0 at a normal end; 1 when input ended or could not be read, or when\n"
           "output could not be written; 2 when memory ran out; 64 when the command line is not\n"
           "understood.\n"
           "\nMore: man " + program + ", and man listlessons-input for the input rules.\n"
           "Report a fault to " COLLECTION_CONTACT ".\n";
}

// Shared by both help texts. It ends with a blank line, so "Options:" follows after one empty
// line.
const std::string readsAnswers = "It writes on standard output and reads any answers from standard input, typed or\n"
                                 "piped; notes about input it cannot use go to standard error.\n\n";

// Compared byte for byte with the program's --help output, so the column alignment of the option
// descriptions and the place of each line break matter.
const std::string listringHelp = "Usage: listring [--draw[=steps]] [--step] [--color[=WHEN]] [--dot=FILE]\n"
                                 "                [--html=FILE]\n"
                                 "       listring --help | --version\n"
                                 "Closes an entered list into a ring and walks one turn.\n\n" + readsAnswers
    + "Options:\n"
      "  --draw         draw pictures of the structure at the key moments:\n"
      "                 the list, then the ring\n"
      "  --draw=steps   draw after every step that changes the structure\n"
      "  --step         after each picture wait at the terminal; its prompt shows the keys\n"
      "  --color[=WHEN] mark what changed in colour: always, never, or auto (at a terminal,\n"
      "                 unless NO_COLOR is set or TERM=dumb); --color alone is always\n"
      "  --dot=FILE     write the same pictures into FILE as Graphviz (DOT) graphs\n"
      "  --html=FILE    a web page in FILE stepping through the pictures and dialogue\n"
      "  --help         show this help and end; -h does the same\n"
      "  --version      show the version and end\n" + exitAndMore("listring");

// Lists only --help and --version. The rows below expect cubevalue to reject --draw, --dot and
// --step as unknown options.
const std::string cubevalueHelp = "Usage: cubevalue [--help | --version]\n"
                                  "Passes a value to a function by value.\n\n" + readsAnswers
    + "Options:\n"
      "  --help         show this help and end; -h does the same\n"
      "  --version      show the version and end\n" + exitAndMore("cubevalue");

// COLLECTION_VERSION is joined as a literal, like the contact. Only the program name changes from
// program to program.
std::string versionOf(const std::string& program)
{
    return program + " (List Lessons) " COLLECTION_VERSION "\n"
        "Copyright (C) 2026 List Lessons maintainers.\n"
        "License MIT: <https://opensource.org/licenses/MIT>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
}

// listring with a list of one node, without and with its two pictures.
const std::string oneNode = "1\n0\n";
// Input is not echoed, so both prompts for the single node share one line, and the line ends only
// after the last prompt.
const std::string listringEntry = "Enter data into the list\nEnter number: Do you wish to continue [1/0]: \n";
// One turn around a one-node ring: the node, then "and back to" that same node, then it once more
// before the dots.
const std::string listringTurn = "Circular list generated\nDisplaying the list elements\n1\tand back to 1\t1 ..\n";
const std::string listringDialogue = listringEntry + listringTurn;
// The same entry and turn with the three --draw pictures between them: the list as entered, the
// last node found, and the ring closed. The raw string opens with a line end, so a blank line
// comes before the first heading.
const std::string listringDrawn = listringEntry + R"(
-- list entered --
head
  |
  v
+---+
| 1 |-> NULL
+---+


-- last found --
head, last
  |
  v
+---+
| 1 |-> NULL
+---+


-- ring closed --
   head
     |
     v
   +---+
+=>| 1 |==+
|  +---+  |
+=========+

)" + listringTurn;

// cubevalue takes no answers: 5 goes in, and its cube 125 comes out.
const std::string cubevalueDialogue = "The original value of number is 5\nThe new value of number is 125\n";

// For example, ("listring", "unknown option '-x'") gives "listring: unknown option '-x'. Try
// 'listring --help'.\n".
std::string tryHelp(const std::string& program, const std::string& message)
{
    return program + ": " + message + ". Try '" + program + " --help'.\n";
}

// One run of a program: the arguments and the standard input it is given, and the exact standard
// output, exit status and standard error expected from it.
struct OptionCase {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    int status;
    std::string err;  // exactly
};

// Google Test calls this to name a parameter in failure messages. Printing only the name keeps the
// long help texts out of those reports.
void PrintTo(const OptionCase& row, std::ostream* out)
{
    *out << row.name;
}

// Runs one row and checks all three results. Each is an EXPECT, so a single run reports every
// mismatch, not just the first.
void checkCommandLine(const OptionCase& row)
{
    RunOptions options;
    options.arguments = row.arguments;
    RunResult result = runProgram(row.program, row.input, options);
    // The trace shows each argument quoted and passed through escapedText, so a line end or escape
    // byte in an argument stays readable in a failure message.
    std::string command = row.program;
    for (const std::string& argument : row.arguments)
        command += " '" + escapedText(argument) + "'";
    SCOPED_TRACE(command);
    // The status is checked first. Its message carries standard error, which usually explains a
    // wrong status.
    EXPECT_EQ(describeEnd(result), "exit " + std::to_string(row.status)) << "standard error: " << result.err;
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
}

// What holds on every platform (these run under Wine too).
const OptionCase optionCases[] = {
    {"no_arguments_change_nothing", "listring", {}, oneNode, listringDialogue, 0, ""},
    {"draw", "listring", {"--draw"}, oneNode, listringDrawn, 0, ""},
    {"draw_twice_is_draw", "listring", {"--draw", "--draw"}, oneNode, listringDrawn, 0, ""},
    {"end_of_options_alone", "listring", {"--"}, oneNode, listringDialogue, 0, ""},
    {"help", "listring", {"--help"}, oneNode, listringHelp, 0, ""},
    {"help_first_wins", "listring", {"--help", "--bogus", "file"}, "", listringHelp, 0, ""},
    {"version", "listring", {"--version"}, "", versionOf("listring"), 0, ""},
    {"help_without_pictures", "cubevalue", {"--help"}, "", cubevalueHelp, 0, ""},
    // -h is --help, in the programs that draw and in those that do not.
    {"short_help", "listring", {"-h"}, oneNode, listringHelp, 0, ""},
    {"short_help_first_wins", "listring", {"-h", "--bogus"}, "", listringHelp, 0, ""},
    {"short_help_without_pictures", "cubevalue", {"-h"}, "", cubevalueHelp, 0, ""},
    {"version_without_pictures", "cubevalue", {"--version"}, "", versionOf("cubevalue"), 0, ""},
    {"no_arguments_no_pictures", "cubevalue", {}, "", cubevalueDialogue, 0, ""},
    // Not understood: one line on standard error, nothing on standard output, status 64, and the
    // dialogue never starts.
    {"unknown_option", "listring", {"--frobnicate"}, oneNode, "", 64, tryHelp("listring", "unknown option '--frobnicate'")},
    {"short_option", "listring", {"-x"}, "", "", 64, tryHelp("listring", "unknown option '-x'")},
    {"short_option_joined", "listring", {"-hx"}, "", "", 64, tryHelp("listring", "unknown option '-hx'")},
    // An option given a value it does not take says which values it takes.
    {"draw_given_a_value", "listring", {"--draw=yes"}, "", "", 64,
        "listring: --draw takes only the value 'steps', not 'yes'. Try 'listring --help'.\n"},
    {"color_given_a_value", "listring", {"--color=sometimes"}, "", "", 64,
        "listring: --color takes always, never or auto, not 'sometimes'. Try 'listring --help'.\n"},
    {"help_given_a_value", "listring", {"--help=yes"}, "", "", 64,
        "listring: --help takes no value, not 'yes'. Try 'listring --help'.\n"},
    {"short_help_given_a_value", "listring", {"-h=yes"}, "", "", 64,
        "listring: -h takes no value, not 'yes'. Try 'listring --help'.\n"},
    {"step_given_a_value", "listring", {"--step=2"}, "", "", 64,
        "listring: --step takes no value, not '2'. Try 'listring --help'.\n"},
    // --step without a terminal never pauses; --color=never marks in words alone.
    {"step_without_a_terminal", "listring", {"--draw", "--step", "--color=never"}, oneNode, listringDrawn, 0, ""},
    {"operand", "listring", {"answers.txt"}, "", "", 64, tryHelp("listring", "unexpected argument 'answers.txt'")},
    {"operand_after_an_option", "listring", {"--draw", "x"}, "", "", 64, tryHelp("listring", "unexpected argument 'x'")},
    {"dash_alone", "listring", {"-"}, "", "", 64, tryHelp("listring", "unexpected argument '-'")},
    {"empty_argument", "listring", {""}, "", "", 64, tryHelp("listring", "unexpected argument ''")},
    {"option_after_end_of_options", "listring", {"--", "--help"}, "", "", 64,
        tryHelp("listring", "unexpected argument '--help'")},
    {"error_before_help", "listring", {"--bogus", "--help"}, "", "", 64, tryHelp("listring", "unknown option '--bogus'")},
    {"dot_without_a_file", "listring", {"--dot"}, "", "", 64, tryHelp("listring", "a file name is needed after '--dot'")},
    {"dot_with_an_empty_file_name", "listring", {"--dot="}, "", "", 64,
        tryHelp("listring", "a file name is needed after '--dot'")},
    {"draw_where_nothing_is_drawn", "cubevalue", {"--draw"}, "", "", 64, tryHelp("cubevalue", "unknown option '--draw'")},
    {"dot_where_nothing_is_drawn", "cubevalue", {"--dot=pictures.dot"}, "", "", 64,
        tryHelp("cubevalue", "unknown option '--dot=pictures.dot'")},
    {"step_where_nothing_is_drawn", "cubevalue", {"--step"}, "", "", 64, tryHelp("cubevalue", "unknown option '--step'")},
};

// Runs each row of optionCases as one test.
class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, Transcript)
{
    checkCommandLine(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Args, CommandLine, testing::ValuesIn(optionCases), NamedByRow{});

// What needs this system's files and argument passing: control characters in an argument, and a
// DOT file that cannot be had or written (a message and status 1, the dialogue as ever).
const OptionCase systemCases[] = {
    {"control_characters_escaped", "listring", {"--a\nb\x1b"}, "", "", 64,
        tryHelp("listring", "unknown option '--a\\nb\\x1B'")},
    {"dot_file_cannot_be_opened", "listring", {"--dot=/nonexistent-folder/pictures.dot"}, oneNode, "", 1,
        "listring: cannot open /nonexistent-folder/pictures.dot for the pictures: No such file or directory\n"},
    {"dot_file_is_a_folder", "listring", {"--dot", "/"}, oneNode, "", 1,
        "listring: cannot open / for the pictures: Is a directory\n"},
    {"dot_file_cannot_be_written", "listring", {"--dot=/dev/full"}, oneNode, listringDialogue, 1,
        "listring: cannot write /dev/full: No space left on device\n"},
    {"dot_file_named_with_a_line_end", "listring", {"--dot=/nonexistent-folder/a\nb.dot"}, oneNode, "", 1,
        "listring: cannot open /nonexistent-folder/a\\nb.dot for the pictures: No such file or directory\n"},
    // Valid UTF-8 in a name is shown as it is; a byte of a broken sequence is quoted.
    {"dot_file_named_in_utf8", "listring", {"--dot=/nonexistent-folder/\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.dot"}, oneNode, "",
        1, "listring: cannot open /nonexistent-folder/\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.dot for the pictures: No such file or "
        "directory\n"},
    {"dot_file_named_in_broken_utf8", "listring", {"--dot=/nonexistent-folder/\xC3.dot"}, oneNode, "", 1,
        "listring: cannot open /nonexistent-folder/\\xC3.dot for the pictures: No such file or directory\n"},
};

// Holds the rows that depend on this system's files and argument passing, kept apart from the rows
// that hold on every platform.
class OnThisSystem : public testing::TestWithParam<OptionCase> {};

TEST_P(OnThisSystem, Result)
{
    checkCommandLine(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Args, OnThisSystem, testing::ValuesIn(systemCases), NamedByRow{});

// --dot=FILE and --dot FILE write the same file: one graph per picture, named by its kind.
TEST(CommandLineDot, BothFormsWriteTheGraphs)
{
    // The process id makes the path unique, so test processes running side by side do not write
    // the same file.
    std::string path = testing::TempDir() + "options_test_" + std::to_string(::getpid()) + ".dot";
    // Both spellings of the option write to the same path. Each run replaces what the run before
    // it wrote, so every check applies to that run alone.
    for (const auto& arguments : {std::vector<std::string>{"--dot=" + path}, {"--dot", path}}) {
        RunOptions options;
        options.arguments = arguments;
        RunResult result = runProgram("listring", oneNode, options);
        EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
        EXPECT_EQ(result.out, listringDialogue);
        std::string dot = fileText(path);
        // rfind at position 0 tests a prefix: the file starts with the list graph. The find checks
        // that a ring graph follows a closing brace. The last check requires the file to end right
        // after a complete graph.
        EXPECT_EQ(dot.rfind("digraph list_1 {\n", 0), 0u) << dot;
        EXPECT_NE(dot.find("}\ndigraph ring_3 {\n"), std::string::npos) << dot;
        EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
    }
    // EXPECT failures do not stop the loop, so the file is removed even when a check fails.
    std::remove(path.c_str());
}

// --dot naming the program's own standard input or output is refused before anything is opened,
// so neither file is emptied: the answers are still there, and the dialogue is not written over.
TEST(CommandLineDot, OwnInputOrOutputIsRefusedAndLeftAlone)
{
    std::string path = testing::TempDir() + "options_test_own_" + std::to_string(::getpid()) + ".txt";
    // The program runs through std::system, so the shell handles the redirection, and the path is
    // single-quoted for it.
    std::string command = "'" + programPath("listring") + "' --dot='" + path + "'";
    // Two rounds on the same file: first given as standard input, then as standard output. stream
    // is a plain string literal that names the round in messages.
    for (const auto& [redirect, stream] : {std::pair{" < '" + path + "'", "input"}, {" > '" + path + "'", "output"}}) {
        {
            // The file is rewritten before each round. The inner scope closes it, so its contents
            // are on disk before the program starts.
            std::ofstream file(path, std::ios::binary);
            file << oneNode;
        }
        std::string errors = path + ".err";
        // std::system does not capture output, so standard error goes to a file of its own.
        // WIFEXITED and WEXITSTATUS decode the wait status that system returns.
        int status = std::system((command + redirect + " 2>'" + errors + "'").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 64) << stream << ": " << status;
        EXPECT_EQ(fileText(errors), "listring: cannot write the pictures into '" + path + "': it is standard "
            + stream + "\n");
        // stream is a const char*, so it is turned into a std::string first; comparing the two
        // pointers would not compare the text. After the input round the answers must still be
        // there. After the output round the file must be empty: the shell's '>' empties it, and
        // the program must add nothing.
        EXPECT_EQ(fileText(path), stream == std::string("input") ? oneNode : "") << stream;
        std::remove(errors.c_str());
    }
    std::remove(path.c_str());
}

// Help is output like any other: when it cannot be written, that is said and the status is 1.
TEST(CommandLineHelp, FailedWriteIsReported)
{
    RunOptions options;
    options.arguments = {"--help"};
    // Standard output goes to a device with no space, as the expected "No space left on device"
    // message shows, so writing the help fails.
    options.outputToFullDevice = true;
    RunResult result = runProgram("listring", "", options);
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_EQ(result.err, "listring: cannot write standard output: No space left on device\n");
}

}  // namespace
