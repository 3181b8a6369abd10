// listlessons-check, the tool teachers run on learners' programs: a learner's listcompare made
// wrong in one way at a time (tests/check/listcompare_learner.c), and the verdict and reason the
// checker must give it; its command line; its reports; and the parts that read the cases and
// compare the output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cases.h"
#include "dialogue.h"
#include "difference.h"
#include "check_support.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Each path comes from a macro that the build must define, so this file compiles only with them
// set.
const std::string checker = CHECKER;
const std::string casesFolder = CASES_DIR;
const std::string learners = LEARNERS_DIR;
const std::string learnerSources = LEARNER_SOURCES_DIR;

// Rows share a 60-second limit; the memcheck tests pass a longer one.
RunResult check(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout = 60s)
{
    return runChecker(checker, arguments, timeout);
}

// A row: the checker's options and command, the exit status, and lines its report must hold,
// in order and one after another.
struct Verdict {
    // Test name, also used by PrintTo.
    std::string name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> report;
};

void PrintTo(const Verdict& row, std::ostream* out)
{
    *out << row.name;
}

// Same layout as everywhere: program, --cases-dir, options, "--", command.
std::vector<std::string> checking(const std::string& program, std::vector<std::string> options,
    const std::vector<std::string>& command)
{
    std::vector<std::string> arguments = {program, "--cases-dir", casesFolder};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("--");
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

// The default runs only case equal; passing {} runs every case, and passing any options replaces
// the default, so a row that adds options must give "--case", "equal" itself.
std::vector<std::string> learner(const std::string& mistake, std::vector<std::string> options = {"--case", "equal"})
{
    return checking("listcompare", options, {learners + "/" + mistake});
}

class Mistakes : public testing::TestWithParam<Verdict> {};

// The trace attaches the report and standard error to each failed expectation.
TEST_P(Mistakes, Verdict)
{
    const Verdict& row = GetParam();
    RunResult result = check(row.arguments);
    SCOPED_TRACE("report:\n" + result.out + "stderr: " + result.err);
    EXPECT_EQ(describeEnd(result), "exit " + std::to_string(row.status));
    EXPECT_TRUE(holdsInOrder(result.out, row.report));
}

// The lines of the report that every failure of the case "equal" starts with.
const std::string equalAbout = "    about     Both lists entered as 1, 2, 3.";
// The question the case equal asks last and the answer typed to it.
const std::string equalAsked = "    asked     \"Do you wish to continue [1/0]: \"";
const std::string equalTyped = "    typed     \"0\\n\"";
// The last line the case equal expects.
const std::string equalText = "    expected  \"The 2 list are equal.\\n\"";

// Each row runs one wrong learner program and names the reason the checker must give; several
// mistakes run twice, once plain and once with --all-at-once, because giving all input at once
// changes the verdict for some.
const Verdict mistakes[] = {
    {"right_program_passes_every_case", learner("right", {}), 0, {"8 passed, 0 failed"}},
    {"no_flush_before_a_read", learner("no_flush"), 1,
        {"FAIL equal: waited for input before printing \"Enter data into first list\\nEnter number: \"", equalAbout,
            "    printed   nothing",
            "    The text is there but not flushed: given the rest of the input at once, the output is",
            "    exactly right, and at a terminal, where a C program's output is flushed when it reads,",
            "    it shows in time. Flush standard output before each read: in C, fflush(stdout).", "0 passed, 1 failed"}},
    {"no_flush_passes_all_at_once", learner("no_flush", {"--all-at-once"}), 0, {"8 passed, 0 failed"}},
    {"prompt_printed_twice", learner("prompt_twice"), 1,
        {"FAIL equal: printed more before waiting for the next answer", equalAbout, equalAsked, equalTyped,
            "    after     \"Enter data into second list\\n\"", "    expected  \"Enter number: \"", "    actual    \"Enter number: Enter number: \"",
            "                             ^"}},
    {"no_line_end_at_the_end", learner("no_final_line_end"), 1,
        {"FAIL equal: the last line has no line end", equalAbout, equalAsked, equalTyped, equalText,
            "    actual    \"The 2 list are equal.\"", "                                    ^"}},
    {"reads_past_its_last_question", learner("reads_past_the_end"), 1,
        {"FAIL equal: still waiting for input that the case does not give", equalAbout, equalAsked, equalTyped,
            "    printed   \"The 2 list are equal.\\n\""}},
    {"loops_without_printing", learner("loops", {"--case", "equal", "--timeout", "1"}), 1,
        {"FAIL equal: ran past the time limit of 1 s, busy without printing", equalAbout, equalAsked, equalTyped,
            "    printed   nothing"}},
    {"runaway_output", learner("runaway"), 1,
        {"FAIL equal: runaway output: it printed more than 4096 bytes, ten times what the case expects, and was stopped",
            equalAbout, equalAsked, equalTyped,
            "    printed   \"3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 \"...",
            "0 passed, 1 failed"}},
    {"crashes", learner("crashes"), 1,
        {"FAIL equal: crashed: killed by SIGSEGV (segmentation fault)", equalAbout, equalAsked, equalTyped,
            "    printed   nothing"}},
    {"wrong_text", learner("wrong_text"), 1,
        {"FAIL equal: the output differs", equalAbout, equalAsked, equalTyped, equalText,
            "    actual    \"The 2 lists are equal.\\n\"", "                         ^"}},
    {"reports_each_case_and_the_count", learner("wrong_text", {}), 1,
        {"FAIL equal: the output differs", "...", "...", "...", "...", "...", "...", "PASS reversed", "PASS first_shorter",
            "PASS second_shorter", "FAIL one_node_same: the output differs"}},
    {"closing_line_counts", learner("wrong_text", {}), 1, {"4 passed, 4 failed"}},
    {"key_read_as_a_line_at_a_pty",
        checking("staffroll", {"--pty", "--case", "insert_and_display_at_a_terminal"}, {learners + "/staffroll_line_mode"}),
        1,
        {"FAIL insert_and_display_at_a_terminal: read a whole line where the case presses a key alone (the terminal "
         "was still in line mode)",
            "    printed   \">> Enter your choice: \""}},
    {"line_end_printed_first", checking("linereverse", {"--case", "words"}, {learners + "/linereverse_learner"}), 1,
        {"FAIL words: the output differs", "    asked     \"Enter a line of text:\\n\"",
            "    typed     \"hello world\\n\"", "    after     \"The line printed backwards is:\\n\"",
            "    expected  \"dlrow olleh\"", "    actual    \"\\ndlrow olleh\"",
            "               ^"}},
    {"terminal_case_skipped_no_pty",
        checking("staffroll", {"--case", "insert_and_display_at_a_terminal"}, {learners + "/staffroll_line_mode"}), 0,
        {"SKIP insert_and_display_at_a_terminal: needs a terminal: run with --pty", "0 passed, 0 failed, 1 skipped"}},
    {"source_file_that_builds", checking("listcompare", {}, {learnerSources + "/listcompare_learner.c"}), 0,
        {"8 passed, 0 failed"}},
    {"source_file_that_does_not_build", checking("listcompare", {}, {learnerSources + "/does_not_build.c"}), 1,
        {"FAIL build: does not build", "    about     the program builds from " + learnerSources + "/does_not_build.c"}},
    {"collections_own_rules_with_all", learner("right", {"--all"}), 1,
        {"FAIL end_of_input_at_once: standard error lacks \"listcompare: input ended while waiting for a number\\n\"; "
         "it is empty",
            "FAIL end_of_input_halfway: standard error lacks \"input ended while waiting for a number\"; it is empty",
            "PASS crlf_line_ends", "9 passed, 5 failed"}},
};

// Row names become test names, so they must be unique and use only letters, digits and '_'.
INSTANTIATE_TEST_SUITE_P(Learner, Mistakes, testing::ValuesIn(mistakes),
    [](const testing::TestParamInfo<Verdict>& row) { return row.param.name; });

TEST(SourceFile, TheCompilersErrorsAreTheReport)
{
    // A source file that does not build is reported on standard output with the compiler's own
    // messages, and nothing goes to standard error.
    RunResult result = check(checking("listcompare", {}, {learnerSources + "/does_not_build.c"}));
    EXPECT_NE(result.out.find("does_not_build.c:6:43: error: expected "), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
}

#ifdef VALGRIND_INSTALLED
TEST(Memcheck, LostMemoryIsAVerdictOfItsOwn)
{
    // 120 seconds, since the program runs under valgrind.
    RunResult result = check(learner("leaks", {"--case", "equal", "--memcheck"}), 120s);
    EXPECT_EQ(describeEnd(result), "exit 1") << result.out << result.err;
    EXPECT_TRUE(holdsInOrder(result.out, {"PASS equal", "FAIL memory: ..."})) << result.out;
    // The second line of the report is the memory verdict, and it must speak of definitely lost
    // memory.
    EXPECT_NE(lines(result.out)[1].find("definitely lost"), std::string::npos) << result.out;
}

TEST(Memcheck, AProgramThatReleasesEverythingPasses)
{
    RunResult result = check(learner("right", {"--case", "equal", "--memcheck"}), 120s);
    EXPECT_EQ(describeEnd(result), "exit 0") << result.out << result.err;
}
#endif

// Refusal rows come from an included header; each gives a name, the checker's arguments and the
// one error line expected.
class CannotRun : public testing::TestWithParam<Refusal> {};

// A refusal ends with exit 2, prints nothing on standard output and one line on standard error
// after the tool's name.
TEST_P(CannotRun, SaysWhy)
{
    RunResult result = check(GetParam().arguments);
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "listlessons-check: " + GetParam().error + "\n");
}

const std::string right = learners + "/right";
// Mistakes in the command line end with this pointer to --help; refusals about programs, cases or
// commands do not.
const std::string seeHelp = " (see listlessons-check --help)";

const Refusal refusals[] = {
    {"no_program", {}, "which of the collection's programs? Give its name first" + seeHelp},
    {"no_command", {"listcompare"}, "no command to check: give it after --" + seeHelp},
    {"unknown_option", {"listcompare", "--quick", "--", right}, "unknown option '--quick'" + seeHelp},
    {"bad_timeout", {"listcompare", "--timeout", "soon", "--", right},
        "--timeout needs a number of seconds, such as 5 or 0.5: 'soon'" + seeHelp},
    {"bad_format", {"listcompare", "--format=xml", "--", right}, "--format is text, json or gradescope: 'xml'" + seeHelp},
    {"no_such_program", {"listcomparer", "--cases-dir", casesFolder, "--", right},
        "no cases for a program named 'listcomparer' in " + casesFolder + " (did you mean listcompare?)"},
    {"no_such_case", {"listcompare", "--cases-dir", casesFolder, "--case", "nothing", "--", right},
        "no case named 'nothing'"},
    {"command_not_found", {"listcompare", "--cases-dir", casesFolder, "--", learners + "/missing"},
        "cannot run " + learners + "/missing: No such file or directory"},
    {"command_is_a_folder", {"listcompare", "--cases-dir", casesFolder, "--", learners},
        "cannot run " + learners + ": it is a folder"},
    {"command_not_on_the_path", {"listcompare", "--cases-dir", casesFolder, "--", "no-such-command-here"},
        "cannot run no-such-command-here: no such command"},
    {"command_not_executable", {"listcompare", "--cases-dir", casesFolder, "--", learnerSources + "/does_not_build.c", "x"},
        "cannot run " + learnerSources + "/does_not_build.c: Permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Checker, CannotRun, testing::ValuesIn(refusals),
    [](const testing::TestParamInfo<Refusal>& row) { return row.param.name; });

TEST(CannotRun, MemcheckWithoutValgrind)
{
    // PATH points nowhere so no valgrind can be found; the checker is run through env and not
    // through check, which gives it no such environment.
    RunResult result = runCommand({"/usr/bin/env", "PATH=/nonexistent", checker, "listcompare", "--cases-dir", casesFolder,
        "--memcheck", "--", right}, "");
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.err, "listlessons-check: --memcheck needs valgrind, which is not installed\n");
}

// A teacher's own case file, beside the collection's.
class TeachersFile : public testing::Test {
protected:
    // The process id keeps this file apart from other test processes.
    fs::path file = fs::temp_directory_path() / ("listlessons-check-test-" + std::to_string(::getpid()) + ".cases");

    // Each write replaces the file's contents.
    void write(const std::string& text) { std::ofstream(file) << text; }
    // The file is removed after each test, whether it passed or failed.
    void TearDown() override { fs::remove(file); }
};

// A hidden case whose dialogue enters 4 in both lists; the wrong_text program fails it.
const std::string secretCase = "case secret\n"
                               "  hidden\n"
                               "  prints \"Enter data into first list\\n\"\n"
                               "  prints \"Enter number: \"\n"
                               "  types \"4\\n\"\n"
                               "  prints \"Do you wish to continue [1/0]: \"\n"
                               "  types \"0\\n\"\n"
                               "  prints \"\\nEnter data into second list\\nEnter number: \"\n"
                               "  types \"4\\n\"\n"
                               "  prints \"Do you wish to continue [1/0]: \"\n"
                               "  types \"0\\n\"\n"
                               "  prints \"\\nThe 2 list are equal.\\n\"\n";

// The whole standard output is compared, so a hidden case's failure may show only its name and the
// count, with no reason or dialogue lines.
TEST_F(TeachersFile, HiddenCaseFailsWithoutItsDetails)
{
    write(secretCase);
    RunResult result = check(checking("listcompare", {"--cases", file.string(), "--case", "secret"}, {learners + "/wrong_text"}));
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_EQ(result.out, "FAIL secret (a hidden case)\n0 passed, 1 failed\n");
}

TEST_F(TeachersFile, HiddenCaseIsHiddenOnGradescope)
{
    write(secretCase);
    RunResult result = check(checking("listcompare", {"--cases", file.string(), "--case", "secret", "--format=gradescope"},
        {learners + "/wrong_text"}));
    EXPECT_EQ(describeEnd(result), "exit 1");
    EXPECT_TRUE(result.out.starts_with("{\"score\": 0, \"execution_time\": ")) << result.out;
    EXPECT_NE(result.out.find("\"name\": \"secret\", \"score\": 0, \"max_score\": 1, \"status\": \"failed\", \"output\": "
                              "\"```\\nFAIL secret (a hidden case)\\n```\\n\""),
        std::string::npos)
        << result.out;
    // No reason word may reach the Gradescope output either.
    EXPECT_EQ(result.out.find("differs"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"visibility\": \"hidden\"}"), std::string::npos) << result.out;
}

// A hidden and a visible case, both passed by the right program, in the JSON format.
TEST_F(TeachersFile, JsonHasAnObjectPerCase)
{
    write(secretCase);
    RunResult result = check(checking("listcompare", {"--cases", file.string(), "--case", "secret", "--case", "equal",
        "--format=json"}, {learners + "/right"}));
    EXPECT_EQ(describeEnd(result), "exit 0");
    std::vector<std::string> objects = lines(result.out);
    // Header, equal, secret and the closing line.
    ASSERT_EQ(objects.size(), 4u) << result.out;
    EXPECT_EQ(objects.front(), "{\"build\": \"program\", \"warnings\": null, \"not_fully_confined\": null, \"passed\": 2, \"failed\": 0, "
                               "\"skipped\": 0, \"cases\": [");
    EXPECT_TRUE(objects[1].starts_with("{\"name\": \"equal\", \"about\": \"Both lists entered as 1, 2, 3.\", "
                                       "\"hidden\": false, \"points\": 1, \"verdict\": \"passed\", \"reason\": \"\", "
                                       "\"notes\": [], \"input\": \"1\\n1\\n2\\n"))
        << objects[1];
    // A hidden case keeps its text, its output and its reason to itself.
    EXPECT_TRUE(objects[2].starts_with("{\"name\": \"secret\", \"about\": null, \"hidden\": true, \"points\": 1, "
                                       "\"verdict\": \"passed\", \"reason\": null, \"notes\": [], \"input\": null, "
                                       "\"expected\": null, \"actual\": null, "))
        << objects[2];
    // The exit status and timing are still given for a hidden case; its standard error is not.
    EXPECT_NE(objects[2].find("\"status\": 0, \"signal\": null, \"stderr\": null, \"time\": "), std::string::npos);
    EXPECT_EQ(objects.back(), "]}");
}

TEST_F(TeachersFile, AMistakeInTheFileIsNamedWithItsLine)
{
    write("# my cases\ncase mine\n  printz \"x\"\n");
    RunResult result = check(checking("listcompare", {"--cases", file.string()}, {right}));
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.err, "listlessons-check: " + file.string() + ":3: unknown directive \"printz\"\n");
}

TEST_F(TeachersFile, ACaseNameTakenByTheCollectionIsRefused)
{
    // A teacher's case may not take a name already used in the collection; the message names the
    // collection's file that holds the first.
    write("case equal\n  prints \"x\"\n");
    RunResult result = check(checking("listcompare", {"--cases", file.string()}, {right}));
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.err, "listlessons-check: " + file.string() + ":1: a second case named equal (the first is in "
            + casesFolder + "/listcompare.cases)\n");
}

// The case file format, read.
TEST(CaseFile, ReadsADialogue)
{
    // One case that uses every kind of directive at once, with escapes, two strings in one prints,
    // an address and a contains rule.
    CaseFile read = parseCases("# a comment\n"
                               "keeps-memory\n"
                               "case one-two_3\n"
                               "  about Both answers on one line.\n"
                               "  hidden\n"
                               "  house-rule\n"
                               "  prints \"Tab\\there \\\"quoted\\\"\\\\\" \"\\x41\\n\"\n"
                               "  types \"1 2\\r\\n\"\n"
                               "  prints \"at \" address \"\\n\"\n"
                               "  end-of-input\n"
                               "  status 1\n"
                               "  stderr contains \"ended\"\n",
        "mine.cases");
    ASSERT_EQ(read.errors, std::vector<std::string>{});
    ASSERT_EQ(read.cases.size(), 1u);
    const Case& one = read.cases.front();
    EXPECT_TRUE(read.keepsMemory);
    // No key step, so the case is not a terminal case.
    EXPECT_TRUE(one.keepsMemory && one.hidden && one.houseRule && !one.terminal);
    EXPECT_EQ(one.name, "one-two_3");
    EXPECT_EQ(one.about, "Both answers on one line.");
    // A case's line is that of its "case" word, after the comment and the file-level keeps-memory.
    EXPECT_EQ(one.line, 3);
    // Four steps: prints, types, the prints with an address, and end-of-input; about, hidden,
    // house-rule, status and stderr are not steps.
    ASSERT_EQ(one.steps.size(), 4u);
    ASSERT_EQ(one.steps[0].parts.size(), 2u);
    EXPECT_EQ(one.steps[0].parts[0].text + one.steps[0].parts[1].text, "Tab\there \"quoted\"\\A\n");
    EXPECT_EQ(allInput(one), "1 2\r\n");
    EXPECT_TRUE(one.steps[2].parts[1].address);
    EXPECT_TRUE(endsInput(one));
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.errorRule, ErrorRule::contains);
    EXPECT_EQ(one.errorText, "ended");
}

TEST(CaseFile, AKeyMakesATerminalCase)
{
    // A key step makes the case a terminal case; a bare string after stderr asks for standard
    // error to match exactly.
    CaseFile read = parseCases("case menu\n  prints \"> \"\n  key \"\\x1b[A\"\n  stderr \"exactly\\n\"\n", "mine.cases");
    ASSERT_EQ(read.errors, std::vector<std::string>{});
    EXPECT_TRUE(read.cases[0].terminal);
    EXPECT_EQ(read.cases[0].errorRule, ErrorRule::exact);
    EXPECT_EQ(allInput(read.cases[0]), "\x1b[A");
}

struct Mistake {
    std::string text;
    std::string error;
};

class CaseFileMistake : public testing::TestWithParam<Mistake> {};

// Only the first error is compared, so each row shows one mistake.
TEST_P(CaseFileMistake, IsNamedWithItsLine)
{
    CaseFile read = parseCases(GetParam().text, "f.cases");
    ASSERT_FALSE(read.errors.empty());
    EXPECT_EQ(read.errors.front(), GetParam().error);
}

// Each row holds one mistake and the message, with its line, that the parser gives first.
const Mistake caseFileMistakes[] = {
    {"prints \"x\"\n", "f.cases:1: \"prints\" before the first case (a case starts with: case NAME)"},
    {"case a b\n", "f.cases:1: a case name is letters, digits, '_' and '-': \"a b\""},
    {"case a\n  prints x\n", "f.cases:2: expected a string in double quotes or the word address"},
    {"case a\n  prints \"x\n", "f.cases:2: a string without its closing quote"},
    {"case a\n  prints \"\\q\"\n", "f.cases:2: unknown escape \\q (known: \\n \\t \\r \\\\ \\\" \\xNN)"},
    {"case a\n  prints \"\\x4\"\n", "f.cases:2: \\x needs two hexadecimal digits"},
    {"case a\n  prints \"a\tb\"\n", "f.cases:2: a control character inside a string: write it as an escape (\\t, \\xNN)"},
    {"case a\n  types address\n", "f.cases:2: expected a string in double quotes"},
    {"case a\n  key \"\"\n", "f.cases:2: a key needs at least one byte"},
    {"case a\n  end-of-input\n  types \"x\"\n", "f.cases:3: nothing can be typed after end-of-input"},
    {"case a\n  status 256\n", "f.cases:2: status needs a number from 0 to 255"},
    {"case a\n  status 1\n  status 2\n", "f.cases:3: a second status for the case"},
    {"case a\n  stderr maybe\n", "f.cases:2: stderr takes empty, a string, or contains and a string: expected a string in double quotes"},
    {"case a\n  hidden yes\n", "f.cases:2: hidden takes nothing after it"},
    {"case a\ncase a\n", "f.cases:2: a second case named a"},
};

INSTANTIATE_TEST_SUITE_P(Checker, CaseFileMistake, testing::ValuesIn(caseFileMistakes));

// What is sent and expected at a terminal: the program's line ends come back as CR LF, a typed
// line is sent with the Enter key and echoed, a key is sent alone.
TEST(Dialogue, AtATerminal)
{
    // A prompt, a typed line, more output with a menu prompt, a single key, and its reply.
    CaseFile read = parseCases("case t\n  prints \"Name: \"\n  types \"Ann\\n\"\n  prints \"ok\\n> \"\n  key \"3\"\n"
                               "  prints \"3\\n\"\n",
        "t.cases");
    // Through a pipe nothing typed comes back, so the expected text is the prints alone.
    Dialogue piped = dialogueFor(read.cases[0], false);
    EXPECT_EQ(piped.expected.text, "Name: ok\n> 3\n");
    Dialogue screen = dialogueFor(read.cases[0], true);
    // At a terminal the typed "Ann" is echoed and every line end becomes CR LF.
    EXPECT_EQ(screen.expected.text, "Name: Ann\r\nok\r\n> 3\r\n");
    ASSERT_EQ(screen.turns.size(), 2u);
    // A typed line is sent with Enter, which is a carriage return; a key is sent as it is.
    EXPECT_EQ(screen.turns[0].sent, "Ann\r");
    // The first turn is sent after "Name: ", which is 6 bytes of expected text.
    EXPECT_EQ(screen.turns[0].expectedEnd, 6u);
    EXPECT_EQ(screen.turns[1].sent, "3");
    // "Name: " 6, "Ann" 3, CR LF 2, "ok" 2, CR LF 2 and "> " 2 add up to 17, where the key is
    // sent.
    EXPECT_EQ(screen.turns[1].expectedEnd, 17u);
}

// An address: upper-case hexadecimal at the width of a pointer, the same in every place, never
// zero.
struct AddressRow {
    // Test name, also used by PrintTo.
    std::string name;
    // Output for the first address slot.
    std::string first;
    // Output for the second slot.
    std::string second;
    // Whether the whole output must be matched.
    bool agrees;
    std::size_t agreed;  // where a difference is shown
};

void PrintTo(const AddressRow& row, std::ostream* out)
{
    *out << row.name;
}

class Address : public testing::TestWithParam<AddressRow> {};

TEST_P(Address, SameAddressTwice)
{
    // Two address slots in one print; both must hold the same value.
    CaseFile read = parseCases("case p\n  prints \"a=\" address \"\\nb=\" address \"\\n\"\n", "p.cases");
    Dialogue dialogue = dialogueFor(read.cases[0], false);
    std::string output = "a=" + GetParam().first + "\nb=" + GetParam().second + "\n";
    MatchState state;
    advanceMatch(dialogue.expected, output, state);
    // The output agrees only if no difference was found and every byte of it was matched.
    EXPECT_EQ(!state.differs && state.agreed == output.size(), GetParam().agrees);
    if (!GetParam().agrees) {
        EXPECT_EQ(state.agreed, GetParam().agreed);
    }
}

// Test values at the width of a pointer: zeros, then four upper-case hexadecimal digits.
const std::string address = std::string(addressWidth - 4, '0') + "BEEF";
const std::string otherAddress = std::string(addressWidth - 4, '0') + "BEEE";

// For a second address that differs, the match stops where it starts: "a=" 2, the first address,
// and "\nb=" 3 give 5 + addressWidth. Zero, lower case or a short address stops it at 2, where the
// first address starts.
const AddressRow addressRows[] = {
    {"same_twice", address, address, true, 0},
    {"another_the_second_time", address, otherAddress, false, 5 + addressWidth},
    {"zero", std::string(addressWidth, '0'), std::string(addressWidth, '0'), false, 2},
    {"lower_case", std::string(addressWidth - 4, '0') + "beef", address, false, 2},
    {"too_short", address.substr(1), address, false, 2},
};

INSTANTIATE_TEST_SUITE_P(Checker, Address, testing::ValuesIn(addressRows),
    [](const testing::TestParamInfo<AddressRow>& row) { return row.param.name; });

struct DifferenceRow {
    std::string expected;
    std::string actual;
    std::string reason;
};

class Difference : public testing::TestWithParam<DifferenceRow> {};

TEST_P(Difference, IsSaidInWords)
{
    const DifferenceRow& row = GetParam();
    // point is the length of the common prefix: "done.\n" against "done." gives 5.
    std::size_t point = 0;
    while (point < row.expected.size() && point < row.actual.size() && row.expected[point] == row.actual[point])
        ++point;
    EXPECT_EQ(differenceReason(row.expected, row.actual, point), row.reason);
}

// The end of output is told apart from a change within it: a missing last line end, output that
// stops early, output that goes on, and blanks at a line's end.
const DifferenceRow differences[] = {
    {"done.\n", "done.", "the last line has no line end"},
    {"done.\r\n", "done.", "the last line has no line end"},
    {"one\ntwo\n", "one\n", "the output ends too soon"},
    {"one\n", "one\ntwo\n", "printed more than the case expects"},
    {"a b\n", "a b \n", "blanks at the end of a line differ"},
    {"a\tb\n", "a b\n", "the output differs"},
};

INSTANTIATE_TEST_SUITE_P(Checker, Difference, testing::ValuesIn(differences));

// What cannot be seen is written out; a letter of any language (é) is shown as it is, a byte that
// is not UTF-8 is not.
TEST(Quoted, MakesWhatCannotBeSeenVisible)
{
    // Tab, CR, LF, quote and backslash are written as escapes, \x01 in hexadecimal, é as it is,
    // and the lone lead byte \xc3 as \xC3.
    EXPECT_EQ(quoted("a \t\r\n\"\\\x01\xc3\xa9\xc3"), "\"a \\t\\r\\n\\\"\\\\\\x01\xc3\xa9\\xC3\"");
    // A tab is shown as \t, 2 columns, \x01 as 4 columns, and é as 1, which is 7 in all.
    EXPECT_EQ(shownWidth("\t\x01\xc3\xa9"), 7u);
}

}  // namespace
