// listlessons-check on a whole class (--class) and on a course platform (--submission,
// --format=gradescope, --gradescope-autograder): folders of learners' submissions made from the
// learner programs check_test builds, the summaries and reports the checker writes, and the
// autograder run on a folder laid out as Gradescope lays out its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "check_support.h"
#include "file_text.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// The checker under test, its shared case files, the prebuilt learner programs and their sources
// all come from preprocessor macros of the same names, so no path is spelled out in this file.
const std::string checker = CHECKER;
const std::string casesFolder = CASES_DIR;
const std::string learners = LEARNERS_DIR;
const std::string learnerSources = LEARNER_SOURCES_DIR;

// Every checker run in the file goes through here. The default two-minute limit leaves room for a
// class check that builds and runs many programs, and the thirty-learner test raises it to 300
// seconds.
RunResult check(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout = 120s)
{
    return runChecker(checker, arguments, timeout);
}

// Writes in binary mode so the text lands byte for byte, and truncates any file already there,
// which the CSV test relies on when it fills the summary with stale text first. A path that cannot
// be opened writes nothing and reports nothing.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// One learner's entry in a class folder.
enum class Kind { program, source, folder, text };

// How one submission is laid out: program and source copy the first path of from under the entry's
// name, folder copies each path of from, under its own file name, into a folder of that name, and
// text writes a small notes file.
struct Entry {
    std::string name;
    Kind kind;
    // Program and source entries must hold at least one path, since add reads its front; it is
    // empty for text and may be empty for folder.
    std::vector<std::string> from;  // the learner program or source files it is made of
};

// Joins a file name onto the folder of learner sources, such as listcompare_learner.c or
// does_not_build.c.
std::string sourceOf(const std::string& file)
{
    return learnerSources + "/" + file;
}

// Picks one prebuilt learner program by name; the names used here, such as wrong_text or no_flush,
// match the MISTAKE_ macros of listcompare_learner.c in lower case.
std::string programOf(const std::string& mistake)
{
    return learners + "/" + mistake;
}

// A temporary folder of the test's own, removed at its end.
class ClassFolder : public testing::Test {
protected:
    // The process id and the test's name make the folder differ between test processes running
    // side by side and between the tests of one process.
    fs::path root = fs::temp_directory_path()
        / ("listlessons-class-test-" + std::to_string(::getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder handed to --class sits one level below root, so reports, summaries and the
    // autograder folder can be written beside it without being taken for submissions.
    fs::path folder = root / "class";

    void SetUp() override
    {
        // Clears any folder left under the same name, so a test never starts with another run's
        // files in its class.
        fs::remove_all(root);
        fs::create_directories(folder);
    }
    // Removes the whole tree, reports, summaries and autograder folders included.
    void TearDown() override { fs::remove_all(root); }

    // copy_file fails with an exception when the target exists, so the entries of one test need
    // distinct names.
    void add(const Entry& entry)
    {
        fs::path path = folder / entry.name;
        if (entry.kind == Kind::text) {
            writeText(path, "notes\n");
        } else if (entry.kind == Kind::folder) {
            fs::create_directories(path);
            // Each file keeps its own name inside the folder; two sources there leave the checker
            // no single one to pick, as fay's row shows.
            for (const std::string& file : entry.from)
                fs::copy_file(file, path / fs::path(file).filename());
        } else {
            // Program and source entries take only the first path, copied under the entry's name:
            // a source's name carries .c, a program's has none. The copy keeps the program's
            // permission bits, so it stays runnable.
            fs::copy_file(entry.from.front(), path);
        }
    }

    // Adds the entries in the order given, each through the single-entry add.
    void add(const std::vector<Entry>& entries)
    {
        for (const Entry& entry : entries)
            add(entry);
    }

    // Puts the program, the shared case folder and --class first and the test's options after
    // them, so every class test checks listcompare against the same cases.
    std::vector<std::string> classCheck(std::vector<std::string> options) const
    {
        std::vector<std::string> arguments = {"listcompare", "--cases-dir", casesFolder, "--class", folder.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }
};

// A class of every kind of entry: programs right and wrong, sources that build and one that does
// not, a folder as a course platform exports it, and entries with nothing, or too much, to check.
const std::vector<Entry> mixedClass = {
    {"ann", Kind::program, {programOf("right")}},
    {"bob", Kind::program, {programOf("wrong_text")}},
    {"carol.c", Kind::source, {sourceOf("listcompare_learner.c")}},
    {"dan.c", Kind::source, {sourceOf("does_not_build.c")}},
    {"eve", Kind::folder, {}},
    {"fay", Kind::folder, {sourceOf("listcompare_learner.c"), sourceOf("linereverse_learner.c")}},
    {"gil", Kind::folder, {sourceOf("listcompare_learner.c")}},
    {"hal", Kind::folder, {programOf("crashes")}},
    {"notes.txt", Kind::text, {}},
};

// Entries with nothing the checker can run still get a row, with one failure under a case named
// for the stage that stopped them, build or submission, and the reason after a colon.
TEST_F(ClassFolder, SummaryTableHasARowPerSubmission)
{
    add(mixedClass);
    // Three submissions are checked at once, yet the rows come out in name order.
    RunResult result = check(classCheck({"--jobs", "3"}));
    // Exit 1 says some submission failed; stderr stays empty, as a learner's failure is a row of
    // the table, not an error of the checker.
    EXPECT_EQ(describeEnd(result), "exit 1") << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> expected = {
        "submission  passed  failed  skipped  build           first failing case",
        "ann              8       0        0  program",
        "bob              4       4        0  program         several_numbers_on_one_line: the output differs",
        "carol.c          8       0        0  built",
        "dan.c            0       1        0  does not build  build: does not build",
        "eve              0       1        0  missing         submission: no program to check: no C or C++ source file "
        "and no program in the folder",
        "fay              0       1        0  missing         submission: no program to check: more than one source "
        "file in the folder, which to check is not clear: linereverse_learner.c, listcompare_learner.c",
        "gil              8       0        0  built",
        "hal              2       6        0  program         several_numbers_on_one_line: crashed: killed by SIGSEGV "
        "(segmentation fault)",
        "notes.txt        0       1        0  missing         submission: no program to check: neither a C or C++ "
        "source file nor a program",
        "3 of 9 submissions passed every case",
    };
    // The closing line counts the rows with no failure: ann, carol.c and gil, so 3 of 9.
    EXPECT_EQ(lines(result.out), expected) << result.out;
}

TEST_F(ClassFolder, EveryPassingClassEndsWithStatusZero)
{
    // One prebuilt program and one folder with a single source the checker must build first.
    add({{"ann", Kind::program, {programOf("right")}}, {"gil", Kind::folder, {sourceOf("listcompare_learner.c")}}});
    RunResult result = check(classCheck({}));
    // Exit 0 only once every submission has passed.
    EXPECT_EQ(describeEnd(result), "exit 0") << result.out << result.err;
    EXPECT_EQ(lines(result.out).back(), "2 of 2 submissions passed every case");
}

// At a terminal, a line says how far the class has come, and goes before the summary.
TEST_F(ClassFolder, ProgressAtATerminal)
{
    // Two copies of the right program, so the progress counts reach 2 with nothing failing.
    add({{"ann", Kind::program, {programOf("right")}}, {"bob", Kind::program, {programOf("right")}}});
    // Session takes the whole command line with the checker first, where check adds the checker
    // itself.
    std::vector<std::string> command = {checker};
    // One job at a time, so the counts arrive in order: 1 of 2, then 2 of 2.
    for (const std::string& argument : classCheck({"--jobs", "1"}))
        command.push_back(argument);
    Session session(command);
    EXPECT_TRUE(session.expect("\rchecked 1 of 2"));
    // After the last count the line is blanked with spaces and the cursor sent back with \r, so
    // the summary's header starts on a clean line rather than after the progress text.
    EXPECT_TRUE(session.expect("\rchecked 2 of 2\r                              \rsubmission  passed"));
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0") << session.transcript();
}

// Each learner's report in the class is the report a check of that submission alone gives.
TEST_F(ClassFolder, ReportsAreThoseOfOneSubmissionAtATime)
{
    // The same mixed class as the summary test, with one report per entry.
    add(mixedClass);
    fs::path reports = root / "reports";
    // ASSERT rather than EXPECT: with no reports written, the comparisons below would only repeat
    // the same failure.
    RunResult result = check(classCheck({"--reports", reports.string()}));
    ASSERT_EQ(describeEnd(result), "exit 1") << result.err;
    for (const Entry& entry : mixedClass) {
        SCOPED_TRACE(entry.name);
        // Each entry is checked alone with --submission at the same path inside the class folder,
        // so the file names in both reports agree.
        RunResult alone = check({"listcompare", "--cases-dir", casesFolder, "--submission", (folder / entry.name).string()});
        // The three entries that pass in the class end with 0 alone too; every other one, those
        // with nothing to run included, ends with 1.
        EXPECT_EQ(describeEnd(alone), entry.name == "ann" || entry.name == "carol.c" || entry.name == "gil" ? "exit 0" : "exit 1");
        // A report is named after its entry plus .txt, even when the name already has an ending:
        // carol.c gives carol.c.txt.
        EXPECT_EQ(fileText((reports / (entry.name + ".txt")).string()), alone.out);
    }
}

TEST_F(ClassFolder, SummariesAsCsvAndJson)
{
    add({{"ann", Kind::program, {programOf("right")}}, {"bob", Kind::program, {programOf("wrong_text")}},
        {"dan.c", Kind::source, {sourceOf("does_not_build.c")}}, {"eve", Kind::folder, {}}});
    // Both summaries go to root, beside the class folder, not into it.
    fs::path csv = root / "summary.csv", json = root / "summary.json";
    // Stale text in the CSV shows the summary replaces the file whole rather than appending to it.
    writeText(csv, "last week's summary\n");
    RunResult result = check(classCheck({"--summary-csv", csv.string(), "--summary-json", json.string()}));
    ASSERT_EQ(describeEnd(result), "exit 1") << result.err;
    // Rows end with \r\n, text fields are quoted and counts left bare. A passing row has empty
    // case and reason, and the table's single column, such as "submission: no program to check…",
    // is split into case and reason here.
    EXPECT_EQ(fileText(csv.string()),
        "submission,passed,failed,skipped,build,first_failing_case,reason\r\n"
        "\"ann\",8,0,0,\"program\",\"\",\"\"\r\n"
        "\"bob\",4,4,0,\"program\",\"several_numbers_on_one_line\",\"the output differs\"\r\n"
        "\"dan.c\",0,1,0,\"does not build\",\"build\",\"does not build\"\r\n"
        "\"eve\",0,1,0,\"missing\",\"submission\",\"no program to check: no C or C++ source file and no program in the "
        "folder\"\r\n");
    // One JSON object per line: an opening line, one line per submission and a closing line, so
    // four submissions make six lines.
    std::vector<std::string> objects = lines(fileText(json.string()));
    ASSERT_EQ(objects.size(), 6u) << fileText(json.string());
    EXPECT_EQ(objects[0], "{\"program\": \"listcompare\", \"not_fully_confined\": null, \"submissions\": [");
    // Fields with nothing to say, such as warnings, reason and report for a passing submission,
    // are null, not empty strings.
    EXPECT_EQ(objects[1], "{\"name\": \"ann\", \"passed_every_case\": true, \"passed\": 8, \"failed\": 0, \"skipped\": 0, "
                          "\"build\": \"program\", \"warnings\": null, \"first_failing_case\": null, \"reason\": null, "
                          "\"report\": null},");
    EXPECT_EQ(objects[2], "{\"name\": \"bob\", \"passed_every_case\": false, \"passed\": 4, \"failed\": 4, \"skipped\": 0, "
                          "\"build\": \"program\", \"warnings\": null, \"first_failing_case\": "
                          "\"several_numbers_on_one_line\", \"reason\": \"the output differs\", \"report\": null},");
    // At the top level passed_every_case is a count, 1 for ann alone, while inside each submission
    // it is true or false.
    EXPECT_EQ(objects[5], "], \"passed_every_case\": 1, \"submissions_checked\": 4}");
    // Written whole through a file beside it, which does not stay.
    for (const fs::directory_entry& file : fs::directory_iterator(root))
        EXPECT_EQ(file.path().string().find(".partial"), std::string::npos) << file.path();
}

// Names are the learners' own: quoted for CSV and JSON, and with what a terminal acts on written
// out in the table.
TEST_F(ClassFolder, LearnersNamesAreEscaped)
{
    // One name holds a comma and double quotes, the other an escape byte and a line end; both are
    // the right program, so only their names differ.
    add({{"a,\"b\"", Kind::program, {programOf("right")}}, {"red\x1b[31m\nx", Kind::program, {programOf("right")}}});
    fs::path csv = root / "summary.csv", json = root / "summary.json";
    RunResult result = check(classCheck({"--summary-csv", csv.string(), "--summary-json", json.string()}));
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    std::vector<std::string> table = lines(result.out);
    // Header, two rows and the closing count: the line end inside the second name must not split
    // its row.
    ASSERT_EQ(table.size(), 4u) << result.out;
    // The name column is as wide as the longest name as shown, here the 14 characters of the
    // escaped one; with two spaces and the six-wide passed column, the 8 ends at column 22.
    EXPECT_EQ(table[1], "a,\"b\"                8       0        0  program");
    // The escape byte is shown as \x1B with upper-case hex and the line end as \n, so the row
    // stays on one line and the terminal gets plain text.
    EXPECT_EQ(table[2], "red\\x1B[31m\\nx       8       0        0  program");
    // CSV doubles each quote inside the quoted field, so a,"b" becomes "a,""b""".
    EXPECT_NE(fileText(csv.string()).find("\r\n\"a,\"\"b\"\"\",8,"), std::string::npos);
    // Inside CSV quotes the escape byte and the line end go in raw, as CSV allows line breaks in a
    // quoted field.
    EXPECT_NE(fileText(csv.string()).find("\r\n\"red\x1b[31m\nx\",8,"), std::string::npos);
    EXPECT_NE(fileText(json.string()).find("{\"name\": \"red\\u001b[31m\\nx\", "), std::string::npos);
}

// A learner's report names the learner's files with what a terminal would act on written out,
// also where the submission does not build.
TEST_F(ClassFolder, ReportsNameLearnersFilesEscaped)
{
    // A folder whose name holds an escape byte, with one source that does not build, so the
    // compiler's messages naming the file pass through the escaping too.
    add({"red\x1b[31m", Kind::folder, {sourceOf("does_not_build.c")}});
    fs::path reports = root / "reports";
    RunResult result = check(classCheck({"--reports", reports.string()}));
    ASSERT_EQ(describeEnd(result), "exit 1") << result.err;
    // The report's own file name keeps the raw name; only the text inside it is escaped.
    std::string report = fileText((reports / "red\x1b[31m.txt").string());
    // Not one raw escape byte may stay anywhere in the report, however often the compiler names
    // the file.
    EXPECT_EQ(report.find('\x1b'), std::string::npos) << report;
    EXPECT_NE(report.find("    about     the program builds from "), std::string::npos) << report;
    EXPECT_NE(report.find("red\\x1B[31m/does_not_build.c"), std::string::npos) << report;
}

// A name as long as a file name may be still gets its report, under a name cut short.
TEST_F(ClassFolder, ALongNameGetsItsReport)
{
    // 253 characters: with .txt added the report's name would reach 257, past the common 255-byte
    // limit on a file name.
    std::string name(253, 'n');
    add({{name, Kind::program, {programOf("right")}}});
    fs::path reports = root / "reports";
    RunResult result = check(classCheck({"--reports", reports.string()}));
    EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
    // The name is cut to 223 characters and given ~1 before .txt, 223 + 2 + 4 = 229 characters in
    // all, well within the limit.
    EXPECT_TRUE(fs::is_regular_file(reports / (name.substr(0, 223) + "~1.txt")));
}

// A folder of reports is the checker's own: it makes it, or takes a new or empty one, or one it
// wrote before; a teacher's folder with files in it stays as it is.
TEST_F(ClassFolder, ReportsNeverOverwriteATeachersFiles)
{
    add({{"ann", Kind::program, {programOf("right")}}});
    fs::path reports = root / "reports";
    fs::create_directories(reports);
    // Holds the very name the checker would write for ann, so the refusal cannot rest on a clash
    // of names alone.
    writeText(reports / "ann.txt", "the teacher's own notes on ann\n");
    RunResult refused = check(classCheck({"--reports", reports.string()}));
    // Exit 2 is the status this file expects whenever the checker refuses how it was asked, apart
    // from 1 for submissions that fail.
    EXPECT_EQ(describeEnd(refused), "exit 2");
    // The refusal comes before any check runs, so no table is printed.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "listlessons-check: the reports folder " + reports.string()
            + " holds files the checker did not write; name a new or an empty folder\n");
    EXPECT_EQ(fileText((reports / "ann.txt").string()), "the teacher's own notes on ann\n");

    // Two levels that do not exist yet: the checker makes the parents as well.
    fs::path own = root / "new" / "reports";
    // The second run finds the report it wrote itself and must take the folder again rather than
    // refuse it.
    for (int run = 0; run < 2; ++run) {
        RunResult result = check(classCheck({"--reports", own.string()}));
        EXPECT_EQ(describeEnd(result), "exit 0") << "run " << run << ": " << result.err;
        // A right program's report lists the eight listcompare cases in their order, then the
        // totals.
        EXPECT_EQ(fileText((own / "ann.txt").string()), "PASS several_numbers_on_one_line\n" + std::string("PASS equal\n")
                + "PASS reversed\nPASS first_shorter\nPASS second_shorter\nPASS one_node_same\nPASS one_node_different\n"
                + "PASS repeated_and_negative\n8 passed, 0 failed\n");
    }
}

// The reports folder and the summaries may be kept inside the class folder: a later run leaves
// them out of the submissions.
TEST_F(ClassFolder, ItsOwnFilesAreNotSubmissions)
{
    add({{"ann", Kind::program, {programOf("right")}}});
    // Both the reports folder and the summary are placed inside the class folder itself.
    std::vector<std::string> options = {"--reports", (folder / "reports").string(), "--summary-csv",
        (folder / "summary.csv").string()};
    // After the first run the class folder also holds reports/ and summary.csv; the second run
    // must still see just ann, 1 of 1, or those two would count as submissions.
    for (int run = 0; run < 2; ++run) {
        RunResult result = check(classCheck(options));
        EXPECT_EQ(describeEnd(result), "exit 0") << "run " << run << ": " << result.out << result.err;
        EXPECT_EQ(lines(result.out).back(), "1 of 1 submissions passed every case");
    }
}

// A class of thirty, made of the learner programs and sources: the summary is the same whether the
// submissions are checked one at a time or side by side.
TEST_F(ClassFolder, ThirtyLearnersOneAtATimeOrSideBySide)
{
    // No program that runs to the time limit: the limit is of wall time, and a loaded machine running
    // the suite side by side could take a right program past a short one.
    const std::string wrong[] = {"wrong_text", "prompt_twice", "no_final_line_end", "crashes", "reads_past_the_end",
        "runaway"};
    int number = 0;
    // Numbers the learners with a leading zero below 10, so learner09 sorts before learner10 and
    // the names sort in the order they were added.
    auto name = [&](const std::string& ending) {
        ++number;
        return std::string("learner") + (number < 10 ? "0" : "") + std::to_string(number) + ending;
    };
    // Eight copies of the right program, all passing.
    for (int i = 0; i < 8; ++i)
        add({name(""), Kind::program, {programOf("right")}});
    // Six right sources, each built by the checker and passing.
    for (int i = 0; i < 6; ++i)
        add({name(".c"), Kind::source, {sourceOf("listcompare_learner.c")}});
    // One program for each of the six mistakes, all failing.
    for (const std::string& mistake : wrong)
        add({name(""), Kind::program, {programOf(mistake)}});
    // Three sources that do not build.
    for (int i = 0; i < 3; ++i)
        add({name(".c"), Kind::source, {sourceOf("does_not_build.c")}});
    // Three empty folders, with nothing to run.
    for (int i = 0; i < 3; ++i)
        add({name(""), Kind::folder, {}});
    // Two folders of one right source, passing as gil does.
    for (int i = 0; i < 2; ++i)
        add({name(""), Kind::folder, {sourceOf("listcompare_learner.c")}});
    // One folder holding the right program, which the checker runs as it is and which passes.
    add({name(""), Kind::folder, {programOf("right")}});
    // A folder with two sources, which the checker refuses as unclear, even though one of them
    // would pass.
    add({name(""), Kind::folder, {sourceOf("listcompare_learner.c"), sourceOf("does_not_build.c")}});
    // Guards the tally: 8 + 6 + 6 + 3 + 3 + 2 + 1 + 1 = 30.
    ASSERT_EQ(number, 30);
    fs::path one = root / "one.csv", many = root / "many.csv";
    // One run with --jobs 1 and one without --jobs, each given 300 seconds, as thirty submissions
    // are built and run.
    RunResult oneAtATime = check(classCheck({"--jobs", "1", "--summary-csv", one.string()}), 300s);
    RunResult sideBySide = check(classCheck({"--summary-csv", many.string()}), 300s);
    EXPECT_EQ(describeEnd(oneAtATime), "exit 1") << oneAtATime.err;
    EXPECT_EQ(describeEnd(sideBySide), "exit 1") << sideBySide.err;
    // 8 right programs, 6 right sources, 2 folders with that source and 1 folder with the right
    // program: 17 pass.
    EXPECT_EQ(lines(sideBySide.out).back(), "17 of 30 submissions passed every case") << sideBySide.out;
    // The table and the CSV must match byte for byte, so neither the order nor the content of rows
    // may depend on which submission finished first.
    EXPECT_EQ(sideBySide.out, oneAtATime.out);
    EXPECT_EQ(fileText(many.string()), fileText(one.string()));
}

class ClassRefusal : public testing::TestWithParam<Refusal> {};

// Every refusal ends with exit 2, nothing on stdout and a single line on stderr that starts with
// the checker's name.
TEST_P(ClassRefusal, SaysWhy)
{
    RunResult result = check(GetParam().arguments);
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "listlessons-check: " + GetParam().error + "\n");
}

// Ends the refusals about options, pointing to the help; the two refusals about the class folder
// go without it.
const std::string seeHelp = " (see listlessons-check --help)";

// jobs_zero uses the --jobs=0 form where jobs_not_a_number uses a separate value, so both
// spellings are refused alike; option_without_its_value puts --class last with nothing after it.
const Refusal refusals[] = {
    {"no_such_class_folder", {"listcompare", "--cases-dir", casesFolder, "--class", learners + "/none"},
        "no class folder " + learners + "/none"},
    {"class_folder_is_a_file", {"listcompare", "--cases-dir", casesFolder, "--class", learners + "/right"},
        "no class folder " + learners + "/right: it is not a folder"},
    {"jobs_not_a_number", {"listcompare", "--class", learners, "--jobs", "many"},
        "--jobs needs a number of submissions at once, 1 or more: 'many'" + seeHelp},
    {"jobs_zero", {"listcompare", "--class", learners, "--jobs=0"},
        "--jobs needs a number of submissions at once, 1 or more: '0'" + seeHelp},
    {"class_option_without_class", {"listcompare", "--reports", "r", "--", learners + "/right"},
        "--jobs, --reports, --summary-csv and --summary-json go with --class" + seeHelp},
    {"class_and_command", {"listcompare", "--class", learners, "--", learners + "/right"},
        "check one thing: a command after --, --submission, --class or --gradescope-autograder" + seeHelp},
    {"option_without_its_value", {"listcompare", "--class"}, "--class needs a value" + seeHelp},
};

// Names each instance after its row, so a failure reads as Checker/ClassRefusal.SaysWhy/jobs_zero.
INSTANTIATE_TEST_SUITE_P(Checker, ClassRefusal, testing::ValuesIn(refusals),
    [](const testing::TestParamInfo<Refusal>& row) { return row.param.name; });

// -h is --help; the help names the manual page and where to report a fault; the version carries
// the copyright and the licence, as the collection's programs' do.
TEST(CheckerHelp, ShortAndLongHelpAndVersion)
{
    RunResult shortHelp = check({"-h"});
    RunResult longHelp = check({"--help"});
    EXPECT_EQ(describeEnd(shortHelp), "exit 0");
    // -h and --help must print the same text byte for byte.
    EXPECT_EQ(shortHelp.out, longHelp.out);
    EXPECT_TRUE(shortHelp.out.starts_with("Usage: listlessons-check PROGRAM [OPTION]... -- COMMAND [ARGUMENT]...\n"));
    EXPECT_NE(shortHelp.out.find("\nMore: man listlessons-check, and man listlessons-cases for the case files.\n"
                                 "Report a fault to "),
        std::string::npos)
        << shortHelp.out;
    RunResult version = check({"--version"});
    EXPECT_EQ(describeEnd(version), "exit 0");
    std::vector<std::string> versionLines = lines(version.out);
    // Exactly five lines; the first is checked only as far as the program's and the collection's
    // names, so the number that follows may change.
    ASSERT_EQ(versionLines.size(), 5u) << version.out;
    EXPECT_TRUE(versionLines[0].starts_with("listlessons-check (List Lessons) "));
    EXPECT_EQ(versionLines[1], "Copyright (C) 2026 List Lessons maintainers.");
    EXPECT_EQ(versionLines[2], "License MIT: <https://opensource.org/licenses/MIT>.");
}

// A teacher's cases with points and a course platform's visibility.
const std::string teachersCases = "case worth_three\n"
                                  "  about Both lists 4.\n"
                                  "  points 3\n"
                                  "  visibility after_due_date\n"
                                  "  prints \"Enter data into first list\\nEnter number: \"\n"
                                  "  types \"4\\n\"\n"
                                  "  prints \"Do you wish to continue [1/0]: \"\n"
                                  "  types \"0\\n\"\n"
                                  "  prints \"\\nEnter data into second list\\nEnter number: \"\n"
                                  "  types \"4\\n\"\n"
                                  "  prints \"Do you wish to continue [1/0]: \"\n"
                                  "  types \"0\\n\"\n"
                                  "  prints \"\\nThe 2 list are equal.\\n\"\n"
                                  "case secret_half\n"
                                  "  hidden\n"
                                  "  points 0.5\n"
                                  "  visibility after_published\n"
                                  "  prints \"Enter data into first list\\nEnter number: \"\n"
                                  "  types \"7\\n\"\n"
                                  "  prints \"Do you wish to continue [1/0]: \"\n"
                                  "  types \"0\\n\"\n"
                                  "  prints \"\\nEnter data into second list\\nEnter number: \"\n"
                                  "  types \"7\\n\"\n"
                                  "  prints \"Do you wish to continue [1/0]: \"\n"
                                  "  types \"0\\n\"\n"
                                  "  prints \"\\nThe 2 list are equal.\\n\"\n";

// The search restarts one character past each match's start, so overlapping matches count too:
// "aa" in "aaa" counts 2.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(ClassFolder, GradescopePointsVisibilityAndHiddenText)
{
    fs::path cases = root / "mine.cases";
    writeText(cases, teachersCases);
    // The teacher's two cases plus equal from the shared file, against the wrong_text program,
    // which fails all three.
    RunResult result = check({"listcompare", "--cases-dir", casesFolder, "--cases", cases.string(), "--case", "worth_three",
        "--case", "secret_half", "--case", "equal", "--format=gradescope", "--", programOf("wrong_text")});
    EXPECT_EQ(describeEnd(result), "exit 1") << result.err;
    std::vector<std::string> tests = lines(result.out);
    // An opening line with the totals, one line per case, and a closing ]}.
    ASSERT_EQ(tests.size(), 5u) << result.out;
    // execution_time varies from run to run, so only the start and the end of the opening line are
    // compared.
    EXPECT_TRUE(tests[0].starts_with("{\"score\": 0, \"execution_time\": ")) << tests[0];
    EXPECT_TRUE(tests[0].ends_with(", \"output\": \"```\\n0 passed, 3 failed\\n```\\n\", \"output_format\": \"md\", "
                                   "\"tests\": ["))
        << tests[0];
    // equal, from the shared file, comes first although it was asked for last; a case with no
    // points line of its own is worth 1.
    EXPECT_TRUE(tests[1].starts_with("  {\"name\": \"equal\", \"score\": 0, \"max_score\": 1, \"status\": \"failed\", "
                                     "\"output\": \"```\\nFAIL equal: the output differs\\n    about     Both lists "
                                     "entered as 1, 2, 3.\\n"))
        << tests[1];
    // The about text must appear exactly once in the case's output, not again further on.
    EXPECT_EQ(occurrences(tests[1], "Both lists entered as 1, 2, 3."), 1u) << tests[1];
    EXPECT_TRUE(tests[2].starts_with("  {\"name\": \"worth_three\", \"score\": 0, \"max_score\": 3, \"status\": \"failed\""))
        << tests[2];
    EXPECT_TRUE(tests[2].ends_with("\"output_format\": \"md\", \"visibility\": \"after_due_date\"},")) << tests[2];
    // A hidden case's output names it only as hidden, none of its prints or types, yet its points
    // and its visibility come from the file.
    EXPECT_EQ(tests[3], "  {\"name\": \"secret_half\", \"score\": 0, \"max_score\": 0.5, \"status\": \"failed\", \"output\": "
                        "\"```\\nFAIL secret_half (a hidden case)\\n```\\n\", \"output_format\": \"md\", \"visibility\": "
                        "\"after_published\"}");
    EXPECT_EQ(tests[4], "]}");

    RunResult right = check({"listcompare", "--cases-dir", casesFolder, "--cases", cases.string(), "--case", "worth_three",
        "--case", "secret_half", "--format=gradescope", "--", programOf("right")});
    // With the right program the score is 3 + 0.5 = 3.5, the sum of the points of each case
    // passed.
    EXPECT_TRUE(right.out.starts_with("{\"score\": 3.5, ")) << right.out;
    // A passing case gets empty output rather than a report.
    EXPECT_NE(right.out.find("{\"name\": \"secret_half\", \"score\": 0.5, \"max_score\": 0.5, \"status\": \"passed\", "
                             "\"output\": \"\","),
        std::string::npos)
        << right.out;
}

TEST(CaseFile, PointsAndVisibilityAreChecked)
{
    const std::pair<std::string, std::string> rows[] = {
        {"case a\n  points many\n", "f.cases:2: points needs a number from 0 to 1000000, such as 2 or 0.5: \"many\""},
        {"case a\n  points -1\n", "f.cases:2: points needs a number from 0 to 1000000, such as 2 or 0.5: \"-1\""},
        {"case a\n  points nan\n", "f.cases:2: points needs a number from 0 to 1000000, such as 2 or 0.5: \"nan\""},
        {"case a\n  points 2e6\n", "f.cases:2: points needs a number from 0 to 1000000, such as 2 or 0.5: \"2e6\""},
        {"case a\n  points\n", "f.cases:2: points needs a number from 0 to 1000000, such as 2 or 0.5: \"\""},
        {"case a\n  visibility later\n",
            "f.cases:2: visibility is visible, hidden, after_due_date or after_published: \"later\""},
        {"case a\n  visibility Hidden\n",
            "f.cases:2: visibility is visible, hidden, after_due_date or after_published: \"Hidden\""},
    };
    for (const auto& [text, error] : rows) {
        // One file name per process, reused by each row and removed right after its run.
        fs::path file = fs::temp_directory_path() / ("listlessons-points-" + std::to_string(::getpid()) + ".cases");
        writeText(file, text);
        // The right program is given so that only the case file can be refused.
        RunResult result = check({"listcompare", "--cases-dir", casesFolder, "--cases", file.string(), "--", programOf("right")});
        fs::remove(file);
        EXPECT_EQ(describeEnd(result), "exit 2");
        // The expected errors are written for a file named f.cases; substr(7) drops those seven
        // characters, leaving ":2: …" to follow the real path.
        EXPECT_EQ(result.err, "listlessons-check: " + file.string() + error.substr(7) + "\n") << text;
    }
}

// A source that builds with a warning: the warning is in the JSON report and in Gradescope's.
TEST_F(ClassFolder, WarningsReachJsonAndGradescope)
{
    fs::path source = root / "warned.c";
    // An unused static variable adds a warning without changing what the program does.
    writeText(source, fileText(sourceOf("listcompare_learner.c")) + "static int unused;\n");
    // --case equal alone keeps the run short.
    RunResult json = check({"listcompare", "--cases-dir", casesFolder, "--case", "equal", "--format=json", "--", source.string()});
    EXPECT_EQ(describeEnd(json), "exit 0") << json.err;
    // The JSON opens with build set to "warnings" and then the compiler's text, which begins with
    // the source's path.
    EXPECT_TRUE(json.out.starts_with("{\"build\": \"warnings\", \"warnings\": \"" + source.string() + ":")) << json.out;
    EXPECT_NE(json.out.find("[-Wunused-variable]"), std::string::npos) << json.out;
    RunResult gradescope = check(
        {"listcompare", "--cases-dir", casesFolder, "--case", "equal", "--format=gradescope", "--", source.string()});
    // In the platform's output the warnings follow the totals after a blank line.
    EXPECT_NE(gradescope.out.find("\"output\": \"```\\n1 passed, 0 failed\\n\\nThe program builds, with warnings:\\n"
                                  + source.string() + ":"),
        std::string::npos)
        << gradescope.out;
}

// The autograder, written and then run as Gradescope runs it, on a folder laid out as its own:
// source/ (the autograder), submission/ (what the learner handed in), results/.
class Autograder : public ClassFolder {
protected:
    // Laid out as the platform lays out its own folder: source, submission and results under one
    // root.
    fs::path platform = root / "autograder";

    void SetUp() override
    {
        ClassFolder::SetUp();
        fs::path cases = root / "mine.cases";
        writeText(cases, teachersCases);
        // Writes the autograder into source/ with the teacher's cases and a 20-second timeout,
        // which WritesItsFiles looks for in run_autograder.
        RunResult written = check({"listcompare", "--cases-dir", casesFolder, "--cases", cases.string(), "--timeout", "20",
            "--gradescope-autograder", (platform / "source").string()});
        ASSERT_EQ(describeEnd(written), "exit 0") << written.err;
        // Where the tests run as root, the autograder checks as an unprivileged user, who must
        // reach it.
        for (const fs::path& at : {root, platform})
            fs::permissions(at, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }

    // Runs run_autograder on the submission's files; the results.json it leaves.
    std::string grade(const std::vector<std::string>& files)
    {
        // Clears the last submission and results, so each grade call starts with only the files it
        // is given.
        fs::remove_all(platform / "submission");
        fs::remove_all(platform / "results");
        fs::create_directories(platform / "submission");
        for (const std::string& file : files)
            fs::copy_file(file, platform / "submission" / fs::path(file).filename());
        // run_autograder learns the root through AUTOGRADER_ROOT, so it grades the folder under
        // this test's root.
        RunResult run = runCommand({"/usr/bin/env", "AUTOGRADER_ROOT=" + platform.string(),
            (platform / "source" / "run_autograder").string()}, "");
        EXPECT_EQ(describeEnd(run), "exit 0") << run.out << run.err;
        // The results are written through a side file, which must be gone once the run ends.
        EXPECT_FALSE(fs::exists(platform / "results" / "results.json.partial"));
        return fileText((platform / "results" / "results.json").string());
    }
};

TEST_F(Autograder, WritesItsFiles)
{
    // bin/ holds a copy of the checker; cases/ holds the shared case file and the teacher's,
    // renamed with a teacher-1- prefix.
    for (const char* file : {"setup.sh", "run_autograder", "README.md", "bin/listlessons-check", "cases/listcompare.cases",
             "cases/teacher-1-mine.cases"})
        EXPECT_TRUE(fs::is_regular_file(platform / "source" / file)) << file;
    // run_autograder must be executable by its owner, as the platform runs it directly.
    EXPECT_NE(fs::status(platform / "source" / "run_autograder").permissions() & fs::perms::owner_exec, fs::perms::none);
    // Each option and value is written in single quotes.
    EXPECT_NE(fileText((platform / "source" / "run_autograder").string()).find("'--timeout' '20'"), std::string::npos);
}

// Every option that decides a verdict reaches run_autograder as it was given; a limit left at its
// default is not written.
TEST_F(Autograder, WritesEveryOptionThatDecidesAVerdict)
{
    fs::path writtenTo = root / "options";
    // Every option that decides a verdict, each set away from its default.
    RunResult written = check({"listcompare", "--cases-dir", casesFolder, "--case", "equal", "--all", "--pty-all",
        "--memcheck", "--timeout", "7.5", "--stderr-policy", "empty-on-success", "--memory-limit", "512", "--file-limit",
        "8", "--process-limit", "20", "--open-files-limit", "100", "--cpu-limit", "2.5", "--build-timeout", "90",
        "--gradescope-autograder", writtenTo.string()});
    ASSERT_EQ(describeEnd(written), "exit 0") << written.err;
    std::string script = fileText((writtenTo / "run_autograder").string());
    // Options keep the order they were given in.
    EXPECT_NE(script.find("'--case' 'equal' '--all' '--pty-all' '--memcheck' '--timeout' '7.5' '--stderr-policy' "
                          "'empty-on-success' '--memory-limit' '512' '--file-limit' '8' '--process-limit' '20' "
                          "'--open-files-limit' '100' '--cpu-limit' '2.5' '--build-timeout' '90'"),
        std::string::npos)
        << script;
    // Rewritten into the same folder with no options: the folder is the checker's own, so it is
    // replaced rather than refused.
    RunResult plain = check({"listcompare", "--cases-dir", casesFolder, "--gradescope-autograder", writtenTo.string()});
    ASSERT_EQ(describeEnd(plain), "exit 0") << plain.err;
    script = fileText((writtenTo / "run_autograder").string());
    // "limit" alone catches all five --…-limit options; none of these may appear when left at its
    // default.
    for (const char* option : {"limit", "--build-timeout", "--stderr-policy", "--pty-all", "--timeout"})
        EXPECT_EQ(script.find(option), std::string::npos) << option << "\n" << script;
}

// The options that decide verdicts reach each submission of a class: a program that does not
// flush passes with --pty-all, and one that loops is stopped by the processor time limit.
TEST_F(ClassFolder, VerdictOptionsReachEverySubmission)
{
    fs::path submissions = root / "options";
    fs::create_directories(submissions);
    fs::copy_file(programOf("no_flush"), submissions / "flushless");
    fs::copy_file(programOf("loops"), submissions / "spinner");
    // A 60-second wall limit against 1 second of processor time, so the spinning program is
    // stopped by the processor limit and its verdict names SIGXCPU rather than a timeout.
    RunResult result = check({"listcompare", "--cases-dir", casesFolder, "--case", "equal", "--pty-all", "--timeout",
        "60", "--cpu-limit", "1", "--class", submissions.string()});
    EXPECT_EQ(describeEnd(result), "exit 1") << result.err;
    std::vector<std::string> rows = lines(result.out);
    // The name column is ten wide here, the width of the header word "submission", which is longer
    // than both names.
    ASSERT_EQ(rows.size(), 4u) << result.out;
    EXPECT_EQ(rows[1], "flushless        1       0        0  program") << result.out;
    EXPECT_EQ(rows[2], "spinner          0       1        0  program  equal: crashed: killed by SIGXCPU (processor time limit)")
        << result.out;
}

// Written again into its own folder, it replaces itself; a folder of other files is left alone.
TEST_F(Autograder, WritesIntoItsOwnFolderOnly)
{
    RunResult again = check({"listcompare", "--cases-dir", casesFolder, "--gradescope-autograder", (platform / "source").string()});
    EXPECT_EQ(describeEnd(again), "exit 0") << again.err;
    // The rewrite had no --cases, so both the teacher's case file and the mention of it in
    // run_autograder are gone.
    EXPECT_EQ(fileText((platform / "source" / "run_autograder").string()).find("teacher-1-"), std::string::npos);
    EXPECT_FALSE(fs::exists(platform / "source" / "cases" / "teacher-1-mine.cases"));
    fs::path someone = root / "someone";
    fs::create_directories(someone);
    writeText(someone / "setup.sh", "mine\n");
    // A folder holding a setup.sh the checker did not write is refused, even though the name
    // matches one of its own files.
    RunResult refused = check({"listcompare", "--cases-dir", casesFolder, "--gradescope-autograder", someone.string()});
    EXPECT_EQ(describeEnd(refused), "exit 2");
    EXPECT_EQ(refused.err, "listlessons-check: the autograder folder " + someone.string()
            + " holds files the checker did not write; name a new or an empty folder\n");
    // The refused folder's file is left as it was.
    EXPECT_EQ(fileText((someone / "setup.sh").string()), "mine\n");
}

TEST_F(Autograder, ARightSourceGetsEveryPoint)
{
    std::string results = grade({sourceOf("listcompare_learner.c")});
    // 11.5 points: the eight shared cases at 1 each, plus 3 and 0.5 from the teacher's file.
    EXPECT_TRUE(results.starts_with("{\"score\": 11.5, ")) << results;
    // Ten tests pass: the eight shared cases and the teacher's two.
    EXPECT_EQ(occurrences(results, "\"status\": \"passed\""), 10u) << results;
}

TEST_F(Autograder, AWrongProgramGetsThePointsOfWhatPassed)
{
    // wrong_text passes four of the eight shared cases and neither teacher's case, so its score is
    // 4.
    std::string results = grade({programOf("wrong_text")});
    EXPECT_TRUE(results.starts_with("{\"score\": 4, ")) << results;
    EXPECT_NE(results.find("\"name\": \"secret_half\", \"score\": 0, \"max_score\": 0.5, \"status\": \"failed\", "
                           "\"output\": \"```\\nFAIL secret_half (a hidden case)\\n```\\n\""),
        std::string::npos)
        << results;
}

// A row: the instance's name, the files handed in, and a piece of results.json that must appear.
struct Missing {
    std::string name;
    std::vector<std::string> files;
    std::string test;
};

// Lets gtest print a row by its name alone in failure messages.
void PrintTo(const Missing& row, std::ostream* out)
{
    *out << row.name;
}

// The Autograder fixture with parameters, so the autograder is written afresh in SetUp for each
// row.
class AutograderMissing : public Autograder, public testing::WithParamInterface<Missing> {};

// A submission with nothing to run still gets its results: no points, and why.
TEST_P(AutograderMissing, ScoresZero)
{
    std::string results = grade(GetParam().files);
    // Nothing passed, so no points at all.
    EXPECT_TRUE(results.starts_with("{\"score\": 0, ")) << results;
    // The piece names the stage that stopped the check and, where it fits, the full 11.5 as
    // max_score.
    EXPECT_NE(results.find(GetParam().test), std::string::npos) << results;
}

// An empty submission, one that does not build, and one with two sources to choose between.
const Missing missing[] = {
    {"nothing_handed_in", {}, "{\"name\": \"submission\", \"score\": 0, \"max_score\": 11.5, \"status\": \"failed\", "
        "\"output\": \"```\\nFAIL submission: no program to check: no C or C++ source file and no program in the folder\\n"},
    {"does_not_build", {sourceOf("does_not_build.c")}, "{\"name\": \"build\", \"score\": 0, \"max_score\": 11.5, "
        "\"status\": \"failed\", \"output\": \"```\\nFAIL build: does not build\\n    about     the program builds from "
        "./does_not_build.c\\n    ./does_not_build.c: In function "},
    {"two_sources", {sourceOf("listcompare_learner.c"), sourceOf("linereverse_learner.c")},
        "which to check is not clear: linereverse_learner.c, listcompare_learner.c\\n"},
};

// As with the refusals, each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(Checker, AutograderMissing, testing::ValuesIn(missing),
    [](const testing::TestParamInfo<Missing>& row) { return row.param.name; });

// A check that cannot run at all (here, no compiler) leaves Gradescope its results too.
TEST_F(ClassFolder, GradescopeResultsWhenTheCheckCannotRun)
{
    fs::create_directories(root / "submission");
    fs::copy_file(sourceOf("listcompare_learner.c"), root / "submission" / "listcompare_learner.c");
    // CC names a compiler that does not exist, so the build cannot even start.
    RunResult result = runCommand({"/usr/bin/env", "CC=no-such-compiler", checker, "listcompare", "--cases-dir", casesFolder,
        "--format=gradescope", "--submission", (root / "submission").string()}, "");
    // Exit 2, as the check could not run; stdout still carries a results object with score 0 and
    // no tests, for the platform to read.
    EXPECT_EQ(describeEnd(result), "exit 2");
    EXPECT_EQ(result.out, "{\"score\": 0, \"output\": \"```\\nThe check could not run: cannot run the compiler "
                          "no-such-compiler: No such file or directory\\n```\\n\", \"output_format\": \"md\", \"tests\": []}\n");
    // The same cause goes to stderr on one line, without the code fences.
    EXPECT_EQ(result.err, "listlessons-check: cannot run the compiler no-such-compiler: No such file or directory\n");
}

}  // namespace
