// listlessons-check's reasons for the common slips, each made once in a learner's listcompare
// (tests/check/listcompare_slips.c) or in a few lines of shell; the teachers' policies (every case
// at a terminal, how standard error is checked); and the case files read whole, within bounds,
// with every mistake named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

// Each path comes from a macro that the build must define, so this file compiles only with
// CHECKER, CASES_DIR, LEARNERS_DIR and SLIPS_DIR set.
const std::string checker = CHECKER;
const std::string casesFolder = CASES_DIR;
const std::string learners = LEARNERS_DIR;
const std::string slips = SLIPS_DIR;

// Every run of the checker in this file goes through here with the same 60-second limit, so a slow
// case shows as a failed expectation on the end of the run.
RunResult check(const std::vector<std::string>& arguments)
{
    return runChecker(checker, arguments, 60s);
}

// Builds the checker's command line in a fixed order: program name, --cases-dir with the
// collection's folder, the options, then "--" and the command. For example,
// checking("listcompare", {"--case", "equal"}, {"/bin/sh", "-c", "x"}) gives listcompare
// --cases-dir CASES_DIR --case equal -- /bin/sh -c x.
std::vector<std::string> checking(const std::string& program, std::vector<std::string> options,
    const std::vector<std::string>& command)
{
    std::vector<std::string> arguments = {program, "--cases-dir", casesFolder};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The "--" separates the checker's own options from the command, so the command's arguments
    // are never read as options.
    arguments.push_back("--");
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

// Runs the case "equal" of listcompare on one slip program from SLIPS_DIR; options is taken by
// value so it can be extended here without touching the caller's list.
std::vector<std::string> slip(const std::string& name, std::vector<std::string> options = {})
{
    // Inserting at the front keeps a row's own options after the case, so {"--all-at-once"}
    // becomes {"--case", "equal", "--all-at-once"}.
    options.insert(options.begin(), {"--case", "equal"});
    return checking("listcompare", options, {slips + "/" + name});
}

// A case file of a test's own, in a folder of its own, removed at the end.
class OwnCases {
public:
    // Makes a fresh folder under /tmp and writes text to mine.cases inside it, so tests running
    // side by side never share a case file.
    explicit OwnCases(const std::string& text)
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // string literal.
        char pattern[] = "/tmp/check_reasons.XXXXXX";
        folder = ::mkdtemp(pattern);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any checker reads it.
        std::ofstream(path()) << text;
    }
    // Removing the whole folder also removes the case file and anything else left in it.
    ~OwnCases() { fs::remove_all(folder); }
    std::string path() const { return folder + "/mine.cases"; }
    // Public so a test can hand the folder itself to --cases, as AFolderIsRefused does.
    std::string folder;
};

// A program in a few lines of shell, checked against a case file of its own.
RunResult checkScript(const OwnCases& cases, const std::string& script, std::vector<std::string> options = {})
{
    // The case file's options go after the row's, and the case is always "mine", so every case
    // text given to checkScript must name its case mine.
    options.insert(options.end(), {"--cases", cases.path(), "--case", "mine"});
    // The program under test is /bin/sh -c script, so each row's program is a shell one-liner.
    return check(checking("listcompare", options, {"/bin/sh", "-c", script}));
}

// One row of the Slips table: the checker's full arguments, the exit status it must end with, and
// the report lines that holdsInOrder must find in its standard output.
struct Row {
    std::string name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> report;
};

// gtest finds this overload through argument-dependent lookup and prints only the row's name, so a
// failure message does not dump the whole argument list.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class Slips : public testing::TestWithParam<Row> {};

// Each row runs the checker once; the end of the run is compared as text, "exit N", so an end by
// signal or timeout shows up as a mismatch in words.
TEST_P(Slips, Reason)
{
    const Row& row = GetParam();
    RunResult result = check(row.arguments);
    // The trace attaches the whole report and standard error to every failed expectation below it.
    SCOPED_TRACE("report:\n" + result.out + "stderr: " + result.err);
    EXPECT_EQ(describeEnd(result), "exit " + std::to_string(row.status));
    EXPECT_TRUE(holdsInOrder(result.out, row.report));
}

// Report lines shared by several rows, kept here so a change of wording in the checker is made in
// one place.
const std::string about = "    about     Both lists entered as 1, 2, 3.";
const std::string asked = "    asked     \"Do you wish to continue [1/0]: \"";
const std::string typed = "    typed     \"0\\n\"";
const std::string crlfReason = "FAIL equal: a line ends with \"\\r\\n\" (CR LF, as on Windows) where the case expects \"\\n\"";
// The caret line marks where expected and actual part: the prefix `    actual    "` is 15
// characters wide, so with an empty actual the caret stands in the 16th column, just inside the
// quotes.
const std::vector<std::string> endsEarly = {"FAIL equal: the output ends too soon", about, asked, typed,
    "    expected  \"Enter data into second list\\n\"", "    actual    \"\"", "               ^"};
// The same reason and note appear in the pipe row and the all-at-once row, so a program that reads
// past what the case types is reported alike in both modes.
const std::string readsOnReason
    = "FAIL equal: waited for more input than the case gives, before printing \"\\nThe 2 list are equal.\\n\"";
const std::string readsOnNote
    = "    The case types nothing more and leaves the input open, as a person at the keyboard does.";

// Each row pairs a slip program with the options it runs under; most slips appear twice, once as
// plain and once with --all-at-once, because the two modes word some reasons differently.
const Row slipRows[] = {
    {"right_passes", slip("right"), 0, {"PASS equal", "1 passed, 0 failed"}},
    {"prompt_printed_after_its_read",
        slip("prompt_after_read"), 1,
        {"FAIL equal: printed \"Do you wish to continue [1/0]: \" only after reading its input", about,
            "    asked     \"Enter number: \"", "    typed     \"1\\n\"", "    printed   nothing",
            "    Given the rest of the input at once, the output is exactly right, but at a terminal too",
            "    the program waits before printing this: it reads first and prints after. Print the",
            "    question before the read that takes its answer."}},
    {"late_prompt_passes_all_at_once", slip("prompt_after_read", {"--all-at-once"}), 0,
        {"1 passed, 0 failed"}},
    {"prompt_without_its_blank", slip("no_trailing_blank"), 1,
        {"FAIL equal: the prompt ends without its blank: \"Enter number:\" where the case expects \"Enter number: \"",
            about, "    after     \"Enter data into first list\\n\"", "    expected  \"Enter number: \"", "    actual    \"Enter number:Do you wish...",
            "                            ^"}},
    {"prompt_without_blank_all_at_once", slip("no_trailing_blank", {"--all-at-once"}), 1,
        {"FAIL equal: the output differs: a blank (\" \") is missing", about}},
    {"crlf_line_ends", slip("crlf_line_ends"), 1,
        {crlfReason, about, "    expected  \"Enter data into first list\\n\"",
            "    actual    \"Enter data into first list\\r\\n\"", "                                         ^"}},
    {"crlf_line_ends_all_at_once", slip("crlf_line_ends", {"--all-at-once"}), 1, {crlfReason, about}},
    {"ends_before_the_second_list", slip("ends_early"), 1,
        [] {
            // The piped run also says what the case expects next; the all-at-once row requires
            // only endsEarly, without that line.
            std::vector<std::string> report = endsEarly;
            report.push_back("    The case expects next: \"Enter data into second list\\nEnter number: \"");
            return report;
        }()},
    {"ends_early_all_at_once", slip("ends_early", {"--all-at-once"}), 1, endsEarly},
    {"reads_to_the_end_of_input", slip("reads_to_end"), 1,
        {readsOnReason, about, asked, typed, "    printed   nothing", readsOnNote}},
    {"reads_to_the_end_all_at_once", slip("reads_to_end", {"--all-at-once"}), 1,
        {readsOnReason, about, asked, typed, "    printed   nothing", readsOnNote}},
    // The case says its input is never read: an early end is output that ends too soon, not a
    // read that did not happen.
    {"ends_where_the_input_is_never_read",
        checking("cubevalue", {"--case", "ignores_input"}, {"/bin/sh", "-c", "echo 'The original value of number is 5'"}),
        1,
        {"FAIL ignores_input: the output ends too soon",
            "    about     What is typed is never read: the program ends without waiting for it.",
            "    after     \"The original value of number is 5\\n\"", "    expected  \"The new value of number is 125\\n\"",
            "    actual    \"\"", "               ^", "0 passed, 1 failed"}},
    // The teacher's switch: at a terminal a C program's output is flushed when it reads, so the
    // program that never flushes passes, as it does at a keyboard.
    {"no_flush_passes_with_pty_all", checking("listcompare", {"--pty-all"}, {learners + "/no_flush"}), 0,
        {"8 passed, 0 failed"}},
    {"late_prompt_fails_at_a_terminal_too", slip("prompt_after_read", {"--pty-all"}), 1,
        {"FAIL equal: waited for input before printing \"Do you wish to continue [1/0]: \""}},
    {"prompt_without_blank_at_a_terminal", slip("no_trailing_blank", {"--pty-all"}), 1,
        {"FAIL equal: the prompt ends without its blank: \"Enter number:\" where the case expects \"Enter number: \"",
            about, "    after     \"Enter data into first list\\r\\n\"", "    expected  \"Enter number: \"",
            "    actual    \"Enter number:\"", "                            ^"}},
    {"pty_all_and_all_at_once_refused", slip("right", {"--pty-all", "--all-at-once"}), 2, {}},
};

// The name generator turns each row's name into the test's name, so names must be unique and use
// only letters, digits and '_'.
INSTANTIATE_TEST_SUITE_P(Learner, Slips, testing::ValuesIn(slipRows),
    [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

// Cases of a test's own, with a program in a few lines of shell.
struct ScriptRow {
    // Test name, also used by PrintTo.
    std::string name;
    // Text of the case file that OwnCases writes; its case must be named mine.
    std::string cases;
    // Shell program given to /bin/sh -c.
    std::string script;
    // Options placed before --cases and --case mine.
    std::vector<std::string> options;
    int status;
    std::vector<std::string> report;
};

void PrintTo(const ScriptRow& row, std::ostream* out)
{
    *out << row.name;
}

class Scripts : public testing::TestWithParam<ScriptRow> {};

// cases lives for the whole test body, so its file exists while the checker runs and its folder is
// removed when the test ends.
TEST_P(Scripts, Report)
{
    const ScriptRow& row = GetParam();
    OwnCases cases(row.cases);
    RunResult result = checkScript(cases, row.script, row.options);
    SCOPED_TRACE("report:\n" + result.out + "stderr: " + result.err);
    EXPECT_EQ(describeEnd(result), "exit " + std::to_string(row.status));
    EXPECT_TRUE(holdsInOrder(result.out, row.report));
}

// One case whose last print holds two displays; the row that uses it prints Forwards right and
// Backwards wrong, so the report's "after" line names "Backwards:\n" as the last text that agreed.
const std::string twoDisplays = "case mine\n  prints \"List: \"\n  types \"1 2 3\\n\"\n"
                                "  prints \"Forwards:\\n1 2 3\\nBackwards:\\n3 2 1\\n\"\n";
// A square case: prompt, the answer 4, then 16.
const std::string squareCase = "case mine\n  prints \"Number: \"\n  types \"4\\n\"\n  prints \"16\\n\"\n";
// A case whose program fails with a message of its own words, and one that succeeds.
const std::string failingCase = "case mine\n  prints \"Number: \"\n  types \"x\\n\"\n  status 1\n"
                                "  stderr \"mine: not a number\\n\"\n";
// Prints the prompt as the case expects and exits 1 as it expects, but writes words other than the
// case's own to standard error, so only the standard error check can fail it.
const std::string failing = "printf 'Number: '; read n; echo 'no number, sorry' >&2; exit 1";
// Standard output and the exit status both match squareCase; the only extra is a debug line on
// standard error, so a policy decides the verdict alone.
const std::string noisy = "printf 'Number: '; read n; echo 'debug: read 4' >&2; echo 16";

// Each row writes its own case file and runs a shell one-liner against it, then checks the exit
// status and report lines as in Slips.
const ScriptRow scriptRows[] = {
    {"line_before_the_wrong_display", twoDisplays,
        "printf 'List: '; read x; printf 'Forwards:\\n1 2 3\\nBackwards:\\n1 2 3\\n'", {}, 1,
        {"FAIL mine: the output differs", "    asked     \"List: \"", "    typed     \"1 2 3\\n\"",
            "    after     \"Backwards:\\n\"", "    expected  \"3 2 1\\n\"", "    actual    \"1 2 3\\n\"",
            "               ^"}},
    {"ends_at_the_wait", squareCase, "printf 'Number: '", {}, 1,
        {"FAIL mine: ended where the case expects it to wait for input"}},
    {"missing_tab_named", "case mine\n  prints \"a\\tb\\n\"\n", "printf 'ab\\n'", {}, 1,
        {"FAIL mine: the output differs: a tab (\"\\t\") is missing"}},
    {"extra_blank_named", "case mine\n  prints \"a b\\n\"\n", "printf 'a  b\\n'", {}, 1,
        {"FAIL mine: the output differs: a blank (\" \") is one too many"}},
    {"lf_where_crlf_expected", "case mine\n  prints \"a\\r\\nb\\n\"\n", "printf 'a\\nb\\n'", {}, 1,
        {"FAIL mine: a line ends with \"\\n\" where the case expects \"\\r\\n\" (CR LF)"}},
    // How standard error is checked.
    {"own_words_fail_when_checked", failingCase, failing, {}, 1,
        {"FAIL mine: standard error should be \"mine: not a number\\n\"; it holds \"no number, sorry\\n\""}},
    {"own_words_pass_when_ignored", failingCase, failing, {"--stderr-policy", "ignored"}, 0, {"PASS mine"}},
    {"own_words_pass_empty_on_success", failingCase, failing, {"--stderr-policy=empty-on-success"}, 0, {"PASS mine"}},
    {"noise_fails_empty_on_success", squareCase, noisy, {"--stderr-policy=empty-on-success"}, 1,
        {"FAIL mine: standard error should be empty; it holds \"debug: read 4\\n\""}},
    {"noise_passes_when_ignored", squareCase, noisy, {"--stderr-policy=ignored"}, 0, {"PASS mine"}},
    {"file_policy", "stderr-policy ignored\n" + failingCase, failing, {}, 0, {"PASS mine"}},
    {"command_line_policy_over_the_file", "stderr-policy ignored\n" + failingCase, failing,
        {"--stderr-policy=checked"}, 1, {"FAIL mine: standard error should be \"mine: not a number\\n\"; ..."}},
    // Every case at a terminal: a line typed and never read is never echoed either.
    {"pty_all_ends_before_its_input", squareCase + "  types \"more\\n\"\n",
        "printf 'Number: '; read n; echo 16", {"--pty-all"}, 0, {"PASS mine"}},
    {"held_back_where_a_pty_cannot_tell", "case mine\n  prints \"Number: \"\n  types \"4\\r\\n\"\n  prints \"16\\n\"\n",
        "read n; printf 'Number: 16\\n'", {}, 1,
        {"FAIL mine: waited for input before printing \"Number: \"", "    printed   nothing",
            "    Given the rest of the input at once, the output is exactly right: the text is printed,",
            "    but only after the read, or not flushed before it (in C, fflush(stdout))."}},
    {"pty_all_skips_what_it_cannot_type", "case mine\n  prints \"Number: \"\n  types \"4\\r\\n\"\n",
        "printf 'Number: '; read n", {"--pty-all"}, 0,
        {"SKIP mine: runs through a pipe only: it types a carriage return, which a terminal takes as a key of its own"}},
};

// Row names become test names, so they must be unique and use only letters, digits and '_'.
INSTANTIATE_TEST_SUITE_P(Checker, Scripts, testing::ValuesIn(scriptRows),
    [](const testing::TestParamInfo<ScriptRow>& row) { return row.param.name; });

// Under every policy the collection's own programs pass all their cases, the house rules too.
class PolicyKeepsTheCollection : public testing::TestWithParam<std::string> {};

// Runs three of the collection's programs with --all under one standard error policy; each must
// end with exit 0.
TEST_P(PolicyKeepsTheCollection, Passes)
{
    // The loop variable is a std::string built from each literal, so it can be passed where a
    // std::string is needed.
    for (std::string program : {"listcompare", "linereverse", "quadroots"}) {
        // gtest parameter names cannot hold '-', so the policies are spelled with '_' and
        // converted here: "empty_on_success" becomes "empty-on-success".
        std::string policy = std::regex_replace(GetParam(), std::regex("_"), "-");
        RunResult result = check(checking(program, {"--all", "--timeout", "20", "--stderr-policy", policy},
            {programPath(program)}));
        // The program's name and its output are streamed on failure, since all three programs
        // share one test.
        EXPECT_EQ(describeEnd(result), "exit 0") << program << ":\n" << result.out << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Checker, PolicyKeepsTheCollection, testing::Values("checked", "ignored", "empty_on_success"),
    [](const testing::TestParamInfo<std::string>& row) { return row.param; });

// Every case of the collection's own programs at a terminal: each passes or is skipped as one
// a terminal cannot type, and none fails.
class EveryCaseAtATerminal : public testing::TestWithParam<std::string> {};

// Runs every case, at a terminal, of one of the collection's programs.
TEST_P(EveryCaseAtATerminal, Passes)
{
    const std::string& program = GetParam();
    // The arguments are kept so the one repeat below reruns exactly the same command.
    std::vector<std::string> arguments = checking(program, {"--all", "--pty-all", "--timeout", "20"}, {programPath(program)});
    RunResult result = check(arguments);
    // A typed line reaches the program through the terminal's own work; on a machine loaded
    // enough, its echo can come after the checker has seen the program wait. Such a run is
    // repeated once, and the repeat must pass.
    if (describeEnd(result) != "exit 0")
        result = check(arguments);
    EXPECT_EQ(describeEnd(result), "exit 0") << result.out << result.err;
}

// Each program is its own test, so a failure names the program.
INSTANTIATE_TEST_SUITE_P(Checker, EveryCaseAtATerminal,
    testing::Values("cubevalue", "chainwalk", "linereverse", "linkqueue", "staffroll", "personecho"),
    [](const testing::TestParamInfo<std::string>& row) { return row.param; });

#ifdef VALGRIND_INSTALLED
// --memcheck: the cases are judged on what the program does, and its memory once, over them all:
// each leak once, with where it was allocated and without valgrind's own frames.
TEST(Memcheck, EachLeakOnceOverEveryCase)
{
    // Runs every listcompare case on the leaks program under memcheck; the cases pass, and the
    // single exit 1 comes from the memory verdict.
    RunResult result = check(checking("listcompare", {"--memcheck"}, {learners + "/leaks"}));
    EXPECT_EQ(describeEnd(result), "exit 1") << result.out << result.err;
    // Two leaks from different calls in main are each reported once, with their allocation sites,
    // and the closing count puts the memory verdict among the failures.
    EXPECT_TRUE(holdsInOrder(result.out, {"PASS repeated_and_negative",
        "FAIL memory: 32 (16 direct, 16 indirect) bytes in 1 blocks are definitely lost (and 1 more finding)",
        "    about     valgrind's memcheck over every case that ran",
        "    32 (16 direct, 16 indirect) bytes in 1 blocks are definitely lost, in every case:",
        "       by build...", "       by main (listcompare_learner.c:84)",
        "    32 (16 direct, 16 indirect) bytes in 1 blocks are definitely lost, in every case:",
        "       by build...", "       by main (listcompare_learner.c:86)",
        "8 passed, 1 failed"}))
        << result.out;
    // Frames from valgrind's preload library must not reach the report.
    EXPECT_EQ(result.out.find("vgpreload"), std::string::npos) << result.out;
    // Indirect loss appears only inside the definitely-lost figure, never as a finding of its own.
    EXPECT_EQ(result.out.find("indirectly lost"), std::string::npos) << result.out;
}

// A crash is the case's reason; the invalid read that caused it is the memory verdict's, and what
// the crashed program had not freed is no leak.
TEST(Memcheck, ACrashKeepsItsInvalidReadOnly)
{
    // Only the case equal runs, so the memory verdict's "in 1 case" can only name equal.
    RunResult result = check(checking("listcompare", {"--memcheck", "--case", "equal"}, {learners + "/crashes"}));
    EXPECT_EQ(describeEnd(result), "exit 1") << result.out << result.err;
    EXPECT_TRUE(holdsInOrder(result.out, {"FAIL memory: Invalid read of size 4",
        "    about     valgrind's memcheck over every case that ran", "    Invalid read of size 4, in 1 case: equal:",
        "       at compare (listcompare_learner.c:54)"}))
        << result.out;
    // Memory still held by a program that crashed is not reported as lost.
    EXPECT_EQ(result.out.find(" lost"), std::string::npos) << result.out;
    // Valgrind's own message on the crash is kept out of the report.
    EXPECT_EQ(result.out.find("Process terminating"), std::string::npos) << result.out;
}

// The memory verdict is a case of its own in every format: the last object of the JSON report, a
// test of Gradescope's worth a point, and a class's first failing case where no other failed.
TEST(Memcheck, VerdictInJsonGradescopeAndSummary)
{
    // The memory reason expected in all three formats of this test, which runs only the case
    // equal.
    const std::string lost = "48 (16 direct, 32 indirect) bytes in 1 blocks are definitely lost (and 1 more finding)";
    RunResult json = check(checking("listcompare", {"--memcheck", "--case", "equal", "--format=json"}, {learners + "/leaks"}));
    EXPECT_EQ(describeEnd(json), "exit 1") << json.err;
    // The JSON report is read as one object per line: the header, one object per case, then the
    // closing line.
    std::vector<std::string> objects = lines(json.out);
    // Four lines: header, equal, memory and the closing "]}", so the memory verdict is the last
    // case object.
    ASSERT_EQ(objects.size(), 4u) << json.out;
    // equal passed and memory failed, so the header counts one of each.
    EXPECT_NE(objects[0].find("\"passed\": 1, \"failed\": 1, \"skipped\": 0"), std::string::npos) << objects[0];
    EXPECT_TRUE(objects[2].starts_with("{\"name\": \"memory\", \"about\": \"valgrind's memcheck over every case that "
                                       "ran\", \"hidden\": false, \"points\": 1, \"verdict\": \"failed\", \"reason\": \""
        + lost + "\""))
        << objects[2];

    RunResult gradescope = check(
        checking("listcompare", {"--memcheck", "--case", "equal", "--format=gradescope"}, {learners + "/leaks"}));
    // The score counts the passed case equal; the memory test is worth 1 and scores 0.
    EXPECT_TRUE(gradescope.out.starts_with("{\"score\": 1, ")) << gradescope.out;
    EXPECT_NE(gradescope.out.find("{\"name\": \"memory\", \"score\": 0, \"max_score\": 1, \"status\": \"failed\", "
                                  "\"output\": \"```\\nFAIL memory: " + lost),
        std::string::npos)
        << gradescope.out;

    // The process id keeps the class folder apart from other test processes, and remove_all first
    // clears one left behind by an earlier run.
    fs::path folder = fs::temp_directory_path() / ("reasons_test_class." + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The copies' names, leaky and tidy, are the names the summary shows for the two submissions.
    fs::copy_file(learners + "/leaks", folder / "leaky");
    fs::copy_file(learners + "/right", folder / "tidy");
    // A class run takes a folder of submissions and runs two of them at once.
    RunResult summary = check({"listcompare", "--cases-dir", casesFolder, "--memcheck", "--case", "equal", "--class",
        folder.string(), "--jobs", "2"});
    // The folder is removed right after the run, before any expectation is checked.
    fs::remove_all(folder);
    EXPECT_EQ(describeEnd(summary), "exit 1") << summary.err;
    // tidy counts 2 passed because the memory verdict counts as a case beside equal.
    EXPECT_TRUE(holdsInOrder(summary.out, {"submission  passed  failed  skipped  build    first failing case",
        "leaky            1       1        0  program  memory: " + lost, "tidy             2       0        0  program",
        "1 of 2 submissions passed every case"}))
        << summary.out;
}
#endif

// The case files: read whole, within bounds, every mistake at once.
TEST(CaseFiles, EveryMistakeAtOnce)
{
    // Several mistakes on different lines of one file; every one must be reported, so reading does
    // not stop at the first.
    OwnCases cases("case a b\n  prints x\ncase c\n  status 300\n  bogus\ncase c\n");
    RunResult result = check(checking("listcompare", {"--cases", cases.path()}, {"/bin/true"}));
    // A bad case file ends the run with exit 2 before any program is checked.
    EXPECT_EQ(describeEnd(result), "exit 2");
    const std::string file = "listlessons-check: " + cases.path();
    // The whole of standard error is compared, so the messages must come in the file's order, each
    // with its line, and nothing else may be written.
    EXPECT_EQ(result.err, file + ":1: a case name is letters, digits, '_' and '-': \"a b\"\n" + file
            + ":2: expected a string in double quotes or the word address\n" + file
            + ":4: status needs a number from 0 to 255\n" + file + ":5: unknown directive \"bogus\"\n" + file
            + ":6: a second case named c\n");
}

TEST(CaseFiles, AFolderIsRefused)
{
    // The file is never used here; only the folder it sits in matters.
    OwnCases cases("");
    RunResult result = check(checking("listcompare", {"--cases", cases.folder}, {"/bin/true"}));
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.err, "listlessons-check: " + cases.folder + ": is a folder, not a case file\n");
}

TEST(CaseFiles, ReadingStopsAtTheLimit)
{
    // /dev/zero never ends, so only the size limit stops the read; 16777216 bytes is 16 × 1024 ×
    // 1024.
    RunResult result = check(checking("listcompare", {"--cases", "/dev/zero"}, {"/bin/true"}));
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.err, "listlessons-check: /dev/zero: larger than the limit of 16777216 bytes for a case file\n");
}

TEST(CaseFiles, ALineLongerThanTheLimit)
{
    // The string alone is caseLineLimit bytes, so with the indent, the word and its quotes the
    // line is past the limit; 1048576 is 1024 × 1024.
    std::string text = "case a\n  prints \"" + std::string(caseLineLimit, 'x') + "\"\ncase b\n  bogus\n";
    // parseCases is called directly on text, with no checker run.
    CaseFile read = parseCases(text, "f.cases");
    // After the long line the parse goes on: case b's unknown directive is still reported.
    EXPECT_EQ(read.errors, (std::vector<std::string>{"f.cases:2: a line longer than the limit of 1048576 bytes",
                               "f.cases:4: unknown directive \"bogus\""}));
}

TEST(CaseFiles, AMisspeltNameGetsTheNearest)
{
    // A program name one transposition away from linereverse.
    RunResult program = check(checking("linereverce", {}, {"/bin/true"}));
    EXPECT_EQ(program.err, "listlessons-check: no cases for a program named 'linereverce' in " + casesFolder
            + " (did you mean linereverse?)\n");
    // A case name with two letters swapped.
    RunResult testCase = check(checking("listcompare", {"--case", "eqaul"}, {"/bin/true"}));
    EXPECT_EQ(testCase.err, "listlessons-check: no case named 'eqaul' (did you mean equal?)\n");
}

// One row: a name and the name nearestName must return for it, or "" for none.
struct Nearest {
    std::string name;
    std::string nearest;
};

class NearestName : public testing::TestWithParam<Nearest> {};

TEST_P(NearestName, IsFound)
{
    // Program and case names in one list, to show the search does not keep them apart.
    const std::vector<std::string> names = {"listcompare", "listcount", "linereverse", "equal", "reversed"};
    EXPECT_EQ(nearestName(GetParam().name, names), GetParam().nearest);
}

// Misspellings find their name, a capital E still finds equal, and names far from every name in
// the list, as well as an empty one, find nothing.
const Nearest nearestNames[] = {
    {"listcompar", "listcompare"}, {"lsitcount", "listcount"}, {"linerevrese", "linereverse"},
    {"equl", "equal"}, {"Equal", "equal"}, {"staffroll", ""}, {"x", ""}, {"", ""},
};

// Without a name generator gtest numbers these rows.
INSTANTIATE_TEST_SUITE_P(Checker, NearestName, testing::ValuesIn(nearestNames));

// One row: the policy, the case's expected exit status, the case's own standard error rule, and
// the rule applyErrorPolicy must leave.
struct PolicyRow {
    std::string name;
    ErrorPolicy policy;
    int status;
    ErrorRule rule;
    ErrorRule applied;
};

void PrintTo(const PolicyRow& row, std::ostream* out)
{
    *out << row.name;
}

class Policy : public testing::TestWithParam<PolicyRow> {};

TEST_P(Policy, SetsTheRule)
{
    // A default case with only the status and the error rule set, which are the two fields the
    // rows vary.
    Case testCase;
    testCase.status = GetParam().status;
    testCase.errorRule = GetParam().rule;
    applyErrorPolicy(testCase, GetParam().policy);
    EXPECT_EQ(testCase.errorRule, GetParam().applied);
}

// checked keeps every rule; ignored turns every rule into any; emptyOnSuccess keeps empty on
// status 0 and makes all else any. For example, emptyOnSuccess with status 1 and exact gives any.
const PolicyRow policyRows[] = {
    {"checked_keeps_exact", ErrorPolicy::checked, 1, ErrorRule::exact, ErrorRule::exact},
    {"checked_keeps_empty", ErrorPolicy::checked, 0, ErrorRule::empty, ErrorRule::empty},
    {"ignored_drops_empty", ErrorPolicy::ignored, 0, ErrorRule::empty, ErrorRule::any},
    {"ignored_drops_contains", ErrorPolicy::ignored, 0, ErrorRule::contains, ErrorRule::any},
    {"success_stays_empty", ErrorPolicy::emptyOnSuccess, 0, ErrorRule::empty, ErrorRule::empty},
    {"failure_not_looked_at", ErrorPolicy::emptyOnSuccess, 1, ErrorRule::exact, ErrorRule::any},
    {"note_on_success_not_looked_at", ErrorPolicy::emptyOnSuccess, 0, ErrorRule::contains, ErrorRule::any},
    {"failure_with_nothing_expected", ErrorPolicy::emptyOnSuccess, 1, ErrorRule::empty, ErrorRule::any},
};

INSTANTIATE_TEST_SUITE_P(Checker, Policy, testing::ValuesIn(policyRows),
    [](const testing::TestParamInfo<PolicyRow>& row) { return row.param.name; });

TEST(CaseFiles, PolicyAndPipeWords)
{
    // File-level words come before the first case: stderr-policy sets the file's policy, and pipe
    // is read before case a.
    CaseFile read = parseCases("stderr-policy empty-on-success\npipe\ncase a\n  prints \"x\"\n"
                               "case b\n  prints \"> \"\n  key \"1\"\n",
        "f.cases");
    ASSERT_EQ(read.errors, std::vector<std::string>{});
    // policySet records that the file chose a policy, apart from the policy's value.
    EXPECT_TRUE(read.policySet);
    EXPECT_EQ(read.errorPolicy, ErrorPolicy::emptyOnSuccess);
    // Case a's pipe reason names the file's pipe word; case b, which presses a key, gets no pipe
    // reason.
    EXPECT_EQ(pipeOnly(read.cases[0]), "is marked pipe in its file");
    EXPECT_EQ(pipeOnly(read.cases[1]), "");
    // An unknown policy word is reported with its line and the three words allowed.
    EXPECT_EQ(parseCases("stderr-policy maybe\n", "f.cases").errors,
        std::vector<std::string>{"f.cases:1: stderr-policy is checked, ignored or empty-on-success: \"maybe\""});
}

// One row: the steps placed under "case a" and the reason pipeOnly must give, "" for a case that
// can run at a terminal.
struct PipeOnlyRow {
    std::string steps;
    std::string reason;
};

class PipeOnly : public testing::TestWithParam<PipeOnlyRow> {};

TEST_P(PipeOnly, SaysWhy)
{
    // Each row's steps are appended to a single case named a.
    CaseFile read = parseCases("case a\n" + GetParam().steps, "f.cases");
    ASSERT_EQ(read.errors, std::vector<std::string>{});
    EXPECT_EQ(pipeOnly(read.cases[0]), GetParam().reason);
}

// A plain line and a tab run at a terminal; a carriage return, a control character, text without
// Enter or the pipe word keep a case to a pipe.
const PipeOnlyRow pipeOnlyRows[] = {
    {"  types \"1\\n\"\n  types \"a\\tb\\n\"\n", ""},
    {"  types \"1\\r\\n\"\n", "types a carriage return, which a terminal takes as a key of its own"},
    {"  types \"\\x03\\n\"\n", "types a control character, which a terminal takes as a key of its own"},
    {"  types \"x\"\n", "types text without Enter, which a terminal holds back from a program that reads lines"},
    {"  pipe\n  types \"1\\n\"\n", "is marked pipe in its file"},
};

INSTANTIATE_TEST_SUITE_P(Checker, PipeOnly, testing::ValuesIn(pipeOnlyRows));

TEST(Dialogue, UnsentEchoDropped)
{
    // Two answers, then two more lines typed after the last print.
    CaseFile read = parseCases("case t\n  prints \"N: \"\n  types \"4\\n\"\n  prints \"16\\n\"\n  types \"x\\n\"\n"
                               "  types \"y\\n\"\n",
        "t.cases");
    // true asks for the terminal form, where typed lines are echoed and every line ends in CR LF.
    Dialogue dialogue = dialogueFor(read.cases[0], true);
    EXPECT_EQ(dialogue.expected.text, "N: 4\r\n16\r\nx\r\ny\r\n");
    Dialogue early = dialogue;
    dropUnsentEcho(early, 0);  // the expected output after the first answer is not an echo alone
    EXPECT_EQ(early.expected.text, dialogue.expected.text);
    // Dropping from turn 1 on removes the echoes of "x" and "y", which no print follows, and keeps
    // the first answer's echo, "4\r\n".
    dropUnsentEcho(dialogue, 1);
    EXPECT_EQ(dialogue.expected.text, "N: 4\r\n16\r\n");
}

// One row: expected and actual output, the index where they first part, and the reason in words.
struct DifferenceRow {
    std::string expected;
    std::string actual;
    std::size_t point;
    std::string reason;
};

class Difference : public testing::TestWithParam<DifferenceRow> {};

TEST_P(Difference, InWords)
{
    EXPECT_EQ(differenceReason(GetParam().expected, GetParam().actual, GetParam().point), GetParam().reason);
}

// "Enter number: Do" against "Enter number:Do" parts at index 13, a blank against 'D', so a blank
// is missing; "x = 1" against "x  = 1" parts at index 2, '=' against a blank, so one is too many;
// at index 10 of "The 2 list are" the difference is a letter, so only "differs" is said.
const DifferenceRow differenceRows[] = {
    {"a\nb\n", "a\r\nb\r\n", 1, "a line ends with \"\\r\\n\" (CR LF, as on Windows) where the case expects \"\\n\""},
    {"a\r\n", "a\n", 1, "a line ends with \"\\n\" where the case expects \"\\r\\n\" (CR LF)"},
    {"a\r\n", "a\r\r\n", 2, "a line ends with \"\\r\\n\" (CR LF, as on Windows) where the case expects \"\\n\""},
    {"Enter number: Do", "Enter number:Do", 13, "the output differs: a blank (\" \") is missing"},
    {"x = 1", "x  = 1", 2, "the output differs: a blank (\" \") is one too many"},
    {"The 2 list are", "The 2 lists are", 10, "the output differs"},
    {"a \n", "a\n", 1, "blanks at the end of a line differ"},
};

// Without a name generator gtest numbers these rows.
INSTANTIATE_TEST_SUITE_P(Checker, Difference, testing::ValuesIn(differenceRows));

// keycount(1) gives the generator's first values, so a learner's own keycount can print the same
// list: the list the page gives for a size of 20 is the one keycount prints.
TEST(KeycountPage, ListForTwentyIsTheProgramsOwn)
{
    // The manual page is read whole into one string.
    std::ifstream page(std::string(MANUAL_DIR) + "/keycount.1");
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // Newlines become spaces so a sentence wrapped across lines of the page still matches; each
    // search starts from the front again, which works because every newline found is replaced.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n'))
        text[at] = ' ';
    std::smatch found;
    // Captures the list after "with a size of 20 the list is" up to the full stop: digits, commas
    // and blanks.
    ASSERT_TRUE(std::regex_search(text, found, std::regex("with a size of 20 the list is ([0-9, ]+)\\.")));
    // Each comma with its blanks becomes four spaces, so "a, b, c" becomes "a    b    c", the
    // layout keycount prints.
    std::string listed = std::regex_replace(found[1].str(), std::regex(",? +"), "    ");
    // keycount is given 20 as the size, then 0.
    RunResult result = runProgram("keycount", "20\n0\n");
    // The list must follow "Printing the list:" and end with four spaces and a line end.
    EXPECT_NE(result.out.find("Printing the list:\n" + listed + "    \n"), std::string::npos) << listed << "\n"
                                                                                               << result.out;
}

}  // namespace
