// The command line as users meet it: a stand-in program, built under the name of a program that
// draws (listring) and of one that builds no structure (cubevalue), started with arguments; its
// standard output, standard error and exit status compared exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "transcript.h"

namespace {

struct Ended {
    std::string out;
    std::string err;
    int status = -1;  // exit status; -1 when a signal or the timeout ended it
};

std::string describe(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const auto& argument : arguments)
        text += " '" + escaped(argument) + "'";
    return text;
}

// Starts the program with these arguments and nothing on standard input, standard output on a
// pipe (or /dev/full), and collects what it writes until it ends; after 20 seconds it is killed.
Ended run(const std::string& path, const std::vector<std::string>& arguments, bool outputToFullDevice = false)
{
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputToFullDevice)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);

    Ended ended;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<pollfd> open{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    while (!open.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(open.data(), open.size(), static_cast<int>(left.count())) == 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        for (std::size_t i = 0; i < open.size();) {
            char chunk[4096];
            ssize_t count = open[i].revents != 0 ? ::read(open[i].fd, chunk, sizeof chunk) : -2;
            if (count > 0)
                (open[i].fd == out[0] ? ended.out : ended.err).append(chunk, static_cast<std::size_t>(count));
            if (count == 0 || count == -1) {
                ::close(open[i].fd);
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    for (const pollfd& entry : open)
        ::close(entry.fd);
    int waitStatus = 0;
    ::waitpid(pid, &waitStatus, 0);
    if (WIFEXITED(waitStatus))
        ended.status = WEXITSTATUS(waitStatus);
    return ended;
}

std::string probe(const std::string& program)
{
    return program == "listring" ? DRAWING_PROBE : PLAIN_PROBE;
}

const std::string listringHelp = "Usage: listring [--draw] [--dot=FILE]\n"
                                 "Closes an entered linked list into a ring and walks one turn of it.\n"
                                 "\n"
                                 "Options:\n"
                                 "  --draw       draw pictures of the structure as it changes:\n"
                                 "               the list, then the ring\n"
                                 "  --dot=FILE   write the same pictures into FILE as Graphviz (DOT) graphs\n"
                                 "  --help       show this help and end\n"
                                 "  --version    show the version and end\n";

const std::string cubevalueHelp = "Usage: cubevalue\n"
                                  "Passes a value to a function by value and stores the result it returns.\n"
                                  "\n"
                                  "Options:\n"
                                  "  --help       show this help and end\n"
                                  "  --version    show the version and end\n";

// What the stand-in draws with --draw, and the line it prints itself.
const std::string picture = "\nhead\n  |\n  v\n+---+  +---+  +---+\n| 3 |->| 2 |->| 1 |-> NULL\n+---+  +---+  +---+\n\n";
const std::string dialogue = "done\n";

std::string tryHelp(const std::string& program, const std::string& message)
{
    return program + ": " + message + ". Try '" + program + " --help'.\n";
}

struct OptionCase {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string out;
    int status;
    std::string err;
};

void PrintTo(const OptionCase& row, std::ostream* out)
{
    *out << row.name;
}

const OptionCase optionCases[] = {
    {"no_arguments_change_nothing", "listring", {}, dialogue, 0, ""},
    {"draw", "listring", {"--draw"}, picture + dialogue, 0, ""},
    {"draw_twice", "listring", {"--draw", "--draw"}, picture + dialogue, 0, ""},
    {"end_of_options_alone", "listring", {"--"}, dialogue, 0, ""},
    {"help", "listring", {"--help"}, listringHelp, 0, ""},
    {"help_before_anything_else_wins", "listring", {"--help", "--bogus", "file"}, listringHelp, 0, ""},
    {"version", "listring", {"--version"}, "listring (List Lessons) " COLLECTION_VERSION "\n", 0, ""},
    {"help_without_pictures", "cubevalue", {"--help"}, cubevalueHelp, 0, ""},
    {"version_without_pictures", "cubevalue", {"--version"}, "cubevalue (List Lessons) " COLLECTION_VERSION "\n", 0, ""},
    {"no_arguments_without_pictures", "cubevalue", {}, dialogue, 0, ""},
    // Not understood: one line on standard error, nothing on standard output, status 64.
    {"unknown_option", "listring", {"--frobnicate"}, "", 64, tryHelp("listring", "unknown option '--frobnicate'")},
    {"short_option", "listring", {"-h"}, "", 64, tryHelp("listring", "unknown option '-h'")},
    {"option_given_a_value", "listring", {"--draw=yes"}, "", 64, tryHelp("listring", "unknown option '--draw=yes'")},
    {"operand", "listring", {"answers.txt"}, "", 64, tryHelp("listring", "unexpected argument 'answers.txt'")},
    {"operand_after_an_option", "listring", {"--draw", "x"}, "", 64, tryHelp("listring", "unexpected argument 'x'")},
    {"dash_alone", "listring", {"-"}, "", 64, tryHelp("listring", "unexpected argument '-'")},
    {"empty_argument", "listring", {""}, "", 64, tryHelp("listring", "unexpected argument ''")},
    {"option_after_end_of_options", "listring", {"--", "--help"}, "", 64,
        tryHelp("listring", "unexpected argument '--help'")},
    {"error_before_help", "listring", {"--bogus", "--help"}, "", 64, tryHelp("listring", "unknown option '--bogus'")},
    {"control_characters_shown_as_escapes", "listring", {"--a\nb\x1b"}, "", 64,
        tryHelp("listring", "unknown option '--a\\nb\\x1B'")},
    {"dot_without_a_file", "listring", {"--dot"}, "", 64, tryHelp("listring", "a file name is needed after '--dot'")},
    {"dot_with_an_empty_file_name", "listring", {"--dot="}, "", 64,
        tryHelp("listring", "a file name is needed after '--dot'")},
    {"draw_where_nothing_is_drawn", "cubevalue", {"--draw"}, "", 64, tryHelp("cubevalue", "unknown option '--draw'")},
    {"dot_where_nothing_is_drawn", "cubevalue", {"--dot=pictures.dot"}, "", 64,
        tryHelp("cubevalue", "unknown option '--dot=pictures.dot'")},
    // A DOT file that cannot be had or written: a message and status 1, the dialogue as ever.
    {"dot_file_cannot_be_opened", "listring", {"--dot=/nonexistent-folder/pictures.dot"}, "", 1,
        "listring: cannot open /nonexistent-folder/pictures.dot for the pictures: No such file or directory\n"},
    {"dot_file_is_a_folder", "listring", {"--dot", "/"}, "", 1,
        "listring: cannot open / for the pictures: Is a directory\n"},
    {"dot_file_cannot_be_written", "listring", {"--dot=/dev/full"}, dialogue, 1,
        "listring: cannot write /dev/full: No space left on device\n"},
    {"dot_file_named_with_a_line_end", "listring", {"--dot=/nonexistent-folder/a\nb.dot"}, "", 1,
        "listring: cannot open /nonexistent-folder/a\\nb.dot for the pictures: No such file or directory\n"},
};

class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, OutputErrorsAndStatus)
{
    const OptionCase& row = GetParam();
    Ended ended = run(probe(row.program), row.arguments);
    std::string command = row.program + describe(row.arguments);
    EXPECT_EQ(ended.status, row.status) << command << "\nstandard error: " << ended.err;
    EXPECT_EQ(ended.out, row.out) << command;
    EXPECT_EQ(ended.err, row.err) << command;
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLine, testing::ValuesIn(optionCases), NamedByRow{});

// --dot alone leaves standard output as it is; with --draw both get the picture. The file holds
// one graph per picture.
TEST(CommandLineDot, WritesTheGraphsBesideTheDialogue)
{
    std::string path = testing::TempDir() + "options_test_" + std::to_string(::getpid()) + ".dot";
    for (const auto& arguments : {std::vector<std::string>{"--dot=" + path}, {"--dot", path, "--draw"}}) {
        Ended ended = run(DRAWING_PROBE, arguments);
        EXPECT_EQ(ended.status, 0) << describe(arguments) << "\n" << ended.err;
        EXPECT_EQ(ended.err, "");
        EXPECT_EQ(ended.out, arguments.size() == 1 ? dialogue : picture + dialogue) << describe(arguments);
        std::string dot = fileText(path);
        EXPECT_EQ(dot.rfind("digraph list_1 {\n", 0), 0u) << dot;
        EXPECT_EQ(dot.find("digraph", 1), std::string::npos) << dot;
        EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
    }
    std::remove(path.c_str());
}

// Help is output like any other: when it cannot be written, that is said and the status is 1.
TEST(CommandLineHelp, FailedWriteIsReported)
{
    Ended ended = run(DRAWING_PROBE, {"--help"}, true);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, "listring: cannot write standard output: No space left on device\n");
}

}  // namespace
