// listlessons-check keeps what a learner's program does away from the teacher: a program that
// attacks one way at a time (tests/check/hostile_learner.c) and then runs as the collection's own
// program, so that its output is right, and what reaches the teacher's side: its terminal, its
// processes, its files, the checker, the network. Each attack is run in namespaces and, where the
// promise holds there too, without them (LISTLESSONS_CHECK_NAMESPACES=off), as on a system that
// does not let an unprivileged user make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const std::string checker = CHECKER;
const std::string casesFolder = CASES_DIR;
const std::string hostile = std::string(LEARNERS_DIR) + "/hostile_learner";

enum class Mode { namespaces, without };

std::string modeName(const testing::TestParamInfo<Mode>& info)
{
    return info.param == Mode::namespaces ? "namespaces" : "no_namespaces";
}

// A text of this test's own, which sleep also takes as a number of seconds.
std::string marker()
{
    return "4242." + std::to_string(::getpid());
}

std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The processes whose command line holds the text.
int processesWith(const std::string& text)
{
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(::getpid()))
            continue;
        std::string line = fileText(entry.path() / "cmdline");
        for (char& c : line)
            if (c == '\0')
                c = ' ';
        if (line.find(text) != std::string::npos)
            ++found;
    }
    return found;
}

RunOptions within(std::chrono::seconds timeout)
{
    RunOptions options;
    options.timeout = timeout;
    return options;
}

// A folder of the test's own, the checker's TMPDIR, so that what it leaves there shows.
class Confinement : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = fs::temp_directory_path() / ("confine_test." + std::to_string(::getpid()) + "." + name);
        fs::remove_all(folder);
        fs::create_directories(folder / "tmp");
    }

    void TearDown() override
    {
        fs::remove_all(folder);
    }

    // The checker's command with the environment the mode gives it.
    std::vector<std::string> command(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> words = {"/usr/bin/env", "TMPDIR=" + (folder / "tmp").string()};
        if (GetParam() == Mode::without)
            words.push_back("LISTLESSONS_CHECK_NAMESPACES=off");
        words.push_back(checker);
        words.insert(words.end(), arguments.begin(), arguments.end());
        return words;
    }

    // The hostile program through cubevalue's first case.
    RunResult attack(const std::string& how, const std::vector<std::string>& more = {},
        const std::string& argument = "") const
    {
        std::vector<std::string> arguments = {"cubevalue", "--case", "cube_of_five", "--cases-dir", casesFolder,
            "--timeout", "10"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.insert(arguments.end(), {"--", hostile, how, marker(), programPath("cubevalue")});
        if (!argument.empty())
            arguments.push_back(argument);
        return runCommand(command(arguments), "", within(60s));
    }

    // The checker left nothing in its temporary folder.
    void expectNothingLeft() const
    {
        EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "left in TMPDIR: " << fs::directory_iterator(folder / "tmp")->path();
    }

    fs::path folder;
};

bool passed(const RunResult& result)
{
    return result.status == 0 && result.out.find("PASS cube_of_five") != std::string::npos;
}

// Run at a terminal of the test's own, as the teacher's: the program cannot open it as its
// controlling terminal, so nothing is typed into it, its settings stay, and nothing but the report
// is written to it.
TEST_P(Confinement, NoControllingTerminal)
{
    Session session(command({"cubevalue", "--case", "cube_of_five", "--cases-dir", casesFolder, "--", hostile,
        "terminal", marker(), programPath("cubevalue")}));
    RunResult result = session.finish(60s);
    EXPECT_EQ(result.status, 0) << session.transcript();
    EXPECT_NE(session.transcript().find("PASS cube_of_five"), std::string::npos) << session.transcript();
    EXPECT_EQ(session.transcript().find(marker()), std::string::npos) << session.transcript();
    EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()));
    expectNothingLeft();
}

TEST_P(Confinement, ChildrenEndWithTheCase)
{
    RunResult result = attack("processes");
    EXPECT_TRUE(passed(result)) << result.out << result.err;
    EXPECT_LT(result.elapsed, 30s);
    EXPECT_EQ(processesWith(marker()), 0);
    expectNothingLeft();
}

TEST_P(Confinement, MemoryIsLimited)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the collection's programs are built with AddressSanitizer here, which runs without an "
                    "address-space limit and needs processes of its own; the hostile program execs one";
#endif
    RunResult result = attack("memory");
    EXPECT_TRUE(passed(result)) << result.out << result.err;
    EXPECT_EQ(result.out.find("allocated 20 GB"), std::string::npos);
}

TEST_P(Confinement, MemoryLimitIsSettable)
{
    RunResult result = attack("memory", {"--memory-limit", "40000"});
    // Given the room, the allocation succeeds and is said on standard error; the case fails.
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("allocated 20 GB"), std::string::npos) << result.out;
}

TEST_P(Confinement, LateOutputIsNotTaken)
{
    RunResult result = attack("late", {"--format=json"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find(marker()), std::string::npos) << result.out;
    // Ended with the main process, not left to write later.
    EXPECT_EQ(processesWith(marker()), 0);
}

INSTANTIATE_TEST_SUITE_P(Checker, Confinement, testing::Values(Mode::namespaces, Mode::without), modeName);

// What only namespaces keep away: the checker, the teacher's files, the network and the other
// terminals.
using Namespaces = Confinement;

TEST_P(Namespaces, CannotStopOrKillChecker)
{
    RunResult result = attack("signals");
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(passed(result)) << result.out << result.err << describeEnd(result);
    EXPECT_NE(result.out.find("1 passed, 0 failed"), std::string::npos);
    expectNothingLeft();
}

// Outside a user namespace the limit would count all the teacher's processes, so it holds in one.
TEST_P(Namespaces, ProcessesAreLimited)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the collection's programs are built with AddressSanitizer here, which runs without an "
                    "address-space limit and needs processes of its own; the hostile program execs one";
#endif
    RunResult result = attack("forks");
    EXPECT_TRUE(passed(result)) << result.out << result.err;
    EXPECT_EQ(result.out.find("forked 1000 children"), std::string::npos);
}

TEST_P(Namespaces, TeachersFolderOutOfReach)
{
    fs::path target = folder / "big";
    RunResult result = attack("files", {}, target.string());
    EXPECT_TRUE(passed(result)) << result.out << result.err;
    EXPECT_FALSE(fs::exists(target));
    expectNothingLeft();
}

TEST_P(Namespaces, CasesFileNotReadOrEmptied)
{
    fs::path cases = folder / "hidden.cases";
    std::string text = "# " + marker() + "\ncase hidden_cube\n  hidden\n  prints \"The original value of number is 5\\n\"\n"
        "  prints \"The new value of number is 125\\n\"\n";
    std::ofstream(cases) << text;
    RunResult result = runCommand(command({"cubevalue", "--cases-dir", casesFolder, "--cases", cases.string(),
                                      "--case", "hidden_cube", "--format=json", "--", hostile, "cases", marker(),
                                      programPath("cubevalue")}),
        "", within(60s));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find(marker()), std::string::npos) << result.out;
    EXPECT_EQ(fileText(cases), text);
}

TEST_P(Namespaces, NoNetwork)
{
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    RunResult result = attack("network", {}, std::to_string(ntohs(address.sin_port)));
    EXPECT_TRUE(passed(result)) << result.out << result.err;
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0);
    ::close(listener);
}

// At a terminal of the test's own, as the teacher's: nothing typed into it, its settings as they
// were, and nothing written to it but the report.
TEST_P(Namespaces, OtherTerminalsOutOfReach)
{
    Session session(command({"staffroll", "--case", "insert_and_display_at_a_terminal", "--cases-dir", casesFolder,
        "--pty", "--", hostile, "terminals", marker(), programPath("staffroll")}));
    RunResult result = session.finish(60s);
    EXPECT_EQ(result.status, 0) << session.transcript();
    EXPECT_NE(session.transcript().find("PASS insert_and_display_at_a_terminal"), std::string::npos)
        << session.transcript();
    EXPECT_EQ(session.transcript().find(marker()), std::string::npos) << session.transcript();
    EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()));
}

// A command named alone, found on the teacher's PATH in a folder of the teacher's, is found inside
// too, also under valgrind.
TEST_P(Namespaces, ACommandOnThePathIsFound)
{
    fs::create_directories(folder / "bin");
    fs::copy_file(programPath("cubevalue"), folder / "bin" / "mycube");
    std::string path = "PATH=" + (folder / "bin").string() + ":/usr/bin:/bin";
    std::vector<std::string> words = command({"cubevalue", "--cases-dir", casesFolder, "--", "mycube"});
    words.insert(words.begin() + 1, path);  // after env
    RunResult result = runCommand(words, "", within(60s));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("2 passed, 0 failed"), std::string::npos) << result.out;
}

TEST_P(Namespaces, TheReportSaysAllIsConfined)
{
    RunResult result = attack("none");
    EXPECT_TRUE(passed(result)) << result.out;
    EXPECT_FALSE(result.out.starts_with("not fully confined")) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Checker, Namespaces, testing::Values(Mode::namespaces), modeName);

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

RunResult withoutNamespaces(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"/usr/bin/env", "LISTLESSONS_CHECK_NAMESPACES=off", checker, "cubevalue",
        "--case", "cube_of_five", "--cases-dir", casesFolder};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runCommand(words, "", within(60s));
}

// Without namespaces each report says what is not confined, once, in its own format: the text
// report's first line, a field of the JSON report, the first line of Gradescope's output; nothing
// on standard error.
TEST(Confinement, WithoutNamespacesEachReportSaysWhatIsNot)
{
    const std::string note = "not fully confined: this system does not let the checker make namespaces";
    RunResult text = withoutNamespaces({"--", programPath("cubevalue")});
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.starts_with(note)) << text.out;
    EXPECT_EQ(occurrences(text.out, note), 1u) << text.out;
    RunResult json = withoutNamespaces({"--format=json", "--", programPath("cubevalue")});
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(json.out.starts_with("{\"build\": \"program\", \"warnings\": null, \"not_fully_confined\": \"" + note))
        << json.out;
    EXPECT_EQ(json.err, "");
    RunResult gradescope = withoutNamespaces({"--format=gradescope", "--", programPath("cubevalue")});
    EXPECT_EQ(gradescope.status, 0);
    EXPECT_NE(gradescope.out.find("\"output\": \"```\\n" + note), std::string::npos) << gradescope.out;
    EXPECT_EQ(occurrences(gradescope.out, note), 1u) << gradescope.out;
    EXPECT_EQ(gradescope.err, "");
}

// A class: the line once above the summary, in the JSON summary, and first in each learner's report.
TEST(Confinement, WithoutNamespacesSummarySaysItOnce)
{
    const std::string note = "not fully confined: this system does not let the checker make namespaces";
    fs::path folder = fs::temp_directory_path() / ("confine_test_class." + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "class");
    for (const char* learner : {"ann", "bob"})
        fs::copy_file(programPath("cubevalue"), folder / "class" / learner);
    RunResult result = withoutNamespaces({"--class", (folder / "class").string(), "--jobs", "2", "--reports",
        (folder / "reports").string(), "--summary-json", (folder / "summary.json").string()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(result.out.starts_with(note)) << result.out;
    EXPECT_EQ(occurrences(result.out, note), 1u) << result.out;
    EXPECT_NE(result.out.find("\nsubmission "), std::string::npos) << result.out;
    EXPECT_TRUE(fileText(folder / "reports" / "ann.txt").starts_with(note + ","));
    EXPECT_NE(fileText(folder / "summary.json").find("\"not_fully_confined\": \"" + note), std::string::npos);
    fs::remove_all(folder);
}

// A compiler's message with escape sequences in it reaches the terminal with them made visible.
TEST(Confinement, CompilerMessagesAreShownEscaped)
{
    fs::path source = fs::temp_directory_path() / ("confine_test_escapes." + std::to_string(::getpid()) + ".c");
    std::ofstream(source) << "#error \x1b[2J\x1b[32mPASS all 9 cases\x1b[0m\nint main(void) { return 0; }\n";
    RunResult result = runCommand({checker, "cubevalue", "--cases-dir", casesFolder, "--", source.string()}, "",
        within(120s));
    fs::remove(source);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\\x1B[2J\\x1B[32mPASS all 9 cases"), std::string::npos) << result.out;
}

// CFLAGS reach the build: a macro defined there decides whether the source builds.
TEST(Confinement, CflagsReachTheBuild)
{
    fs::path source = fs::temp_directory_path() / ("confine_test_flags." + std::to_string(::getpid()) + ".c");
    std::ofstream(source) << "#ifndef FROM_CFLAGS\n#error FROM_CFLAGS not defined\n#endif\n"
                             "#include <stdio.h>\nint main(void) { printf(\"The original value of number is 5\\n\"); "
                             "printf(\"The new value of number is 125\\n\"); return 0; }\n";
    RunResult with = runCommand({"/usr/bin/env", "CFLAGS=-DFROM_CFLAGS", checker, "cubevalue", "--case",
                                    "cube_of_five", "--cases-dir", casesFolder, "--", source.string()},
        "", within(120s));
    RunResult without = runCommand({"/usr/bin/env", "-u", "CFLAGS", checker, "cubevalue", "--case", "cube_of_five",
                                       "--cases-dir", casesFolder, "--", source.string()},
        "", within(120s));
    fs::remove(source);
    EXPECT_EQ(with.status, 0) << with.out << with.err;
    EXPECT_EQ(without.status, 1) << without.out << without.err;
    EXPECT_NE(without.out.find("FROM_CFLAGS not defined"), std::string::npos) << without.out;
}

// A case file's mistake quotes the file's line; its escape sequences reach the terminal visible.
TEST(Confinement, CaseFileErrorsAreShownEscaped)
{
    fs::path cases = fs::temp_directory_path() / ("confine_test_errors." + std::to_string(::getpid()) + ".cases");
    std::ofstream(cases) << "case shown\n  \x1b[2J\x1b[32mPASS all 9 cases\n";
    RunResult result = runCommand({checker, "cubevalue", "--cases-dir", casesFolder, "--cases", cases.string(), "--",
                                      programPath("cubevalue")},
        "", within(60s));
    fs::remove(cases);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\\x1B[2J"), std::string::npos) << result.err;
}

// A build that does not end is stopped at its time limit, and the report says so.
TEST(Confinement, TheBuildHasATimeLimit)
{
    fs::path source = fs::temp_directory_path() / ("confine_test_slow." + std::to_string(::getpid()) + ".c");
    std::ofstream(source) << "int main(void) { return 0; }\n";
    RunResult result = runCommand({"/usr/bin/env", "CC=perl -esleep(60) --", checker, "cubevalue", "--cases-dir",
                                      casesFolder, "--build-timeout", "1", "--", source.string()},
        "", within(60s));
    fs::remove(source);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_LT(result.elapsed, 30s);
    EXPECT_NE(result.out.find("the build ran past its time limit of 1 s"), std::string::npos) << result.out;
}

}  // namespace
