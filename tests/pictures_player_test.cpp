// The player of the pictures: the --step pause at a pseudo-terminal as a learner meets it (answers
// typed ahead, answers typed at a pause, stepping back, forward and to a picture), pictures fitted
// to the window, no colour at a dumb terminal, and the page of --html written by a real run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "transcript.h"

namespace {

const std::string keysPrompt = "  Enter: go on  <- ->: back, forward  #N: picture N  Esc: no pauses --";

std::string pausePrompt(const std::string& position)
{
    return "-- " + position + keysPrompt;
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A command run by the shell at a new pseudo-terminal.
std::vector<std::string> shell(const std::string& command)
{
    return {"/bin/sh", "-c", command};
}

std::string temporaryPath(const std::string& name)
{
    return testing::TempDir() + "pictures_player_test_" + std::to_string(::getpid()) + "_" + name;
}

// ---- The pause at a terminal ----

// What a learner does at the pauses of listbackward --draw=steps --step, and what the run must
// then show: the list built and the prompts seen.
struct PauseCase {
    const char* name;
    std::vector<std::string> atPauses;  // sent at the 1st, 2nd, ... pause, each after its prompt
    std::vector<std::string> prompts;   // the position each of those pauses shows, in order
    const char* list;                   // the list as the program prints it forward
};

void PrintTo(const PauseCase& row, std::ostream* out)
{
    *out << row.name;
}

class Pause : public testing::TestWithParam<PauseCase> {};

// Typed ahead: 4, 1 (go on), 7, 0 (stop), all before the first picture. The pause leaves every
// byte of them to the program: the list is 4 -> 7, as without --step.
TEST(StepTypedAhead, ThePauseNeverEatsAnAnswer)
{
    Session session("listbackward", Session::Console::terminal, {}, {"--draw=steps", "--step"});
    ASSERT_TRUE(session.expect("Enter number: ")) << session.transcript();
    session.send("4\n1\n7\n0\n");
    // Enter at the first three pauses, then Escape: the calls' pictures as they return follow.
    for (const char* position : {"1/1", "2/2", "3/3", "4/4"}) {
        ASSERT_TRUE(session.expect(pausePrompt(position))) << escapedText(session.transcript());
        session.send(std::string(position) == "4/4" ? "\x1b" : "\n");
    }
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_NE(session.transcript().find("Displaying the nodes in the list:\r\n4\t7\t\r\n"), std::string::npos)
        << escapedText(session.transcript());
    EXPECT_EQ(occurrences(session.transcript(), "Enter number: "), 2u);
}

TEST_P(Pause, Steps)
{
    const PauseCase& row = GetParam();
    Session session("listbackward", Session::Console::terminal, {}, {"--draw=steps", "--step"});
    ASSERT_TRUE(session.expect("Enter number: ")) << session.transcript();
    session.send("4\n");
    for (std::size_t i = 0; i < row.atPauses.size(); ++i) {
        ASSERT_TRUE(session.expect(pausePrompt(row.prompts[i]))) << i << escapedText(session.transcript());
        ASSERT_TRUE(session.waitForKeyRead()) << i;
        session.send(row.atPauses[i]);
    }
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_NE(session.transcript().find(std::string("Displaying the nodes in the list:\r\n") + row.list),
        std::string::npos) << escapedText(session.transcript());
}

// Pictures of this run: 1 "4" added, then (after 1 and 7) 2 "4 -> 7" added, 3 the list entered,
// 4 the calls pending; then the calls as they return, which Escape at the fourth lets go by.
const PauseCase pauseCases[] = {
    // An answer typed at a pause is the program's: 1 continues, 7 is added, 0 stops.
    {"answer_typed_at_a_pause", {"1\n7\n0\n", "\n", "\n", "\x1b"}, {"1/1", "2/2", "3/3", "4/4"}, "4\t7\t\r\n"},
    // Left shows picture 1 again, Right picture 2, # 1 Enter picture 1; Enter goes on.
    {"back_forward_and_jump",
        {"1\n7\n0\n", "\x1b[D", "\x1b[C", "#1\n", "\n", "\n", "\x1b"},
        {"1/1", "2/2", "1/2", "2/2", "1/2", "3/3", "4/4"}, "4\t7\t\r\n"},
    // < and > step too; a number past the last picture is no picture: the pause stays.
    {"angle_brackets_past_end",
        {"1\n7\n0\n", "<", ">", "#9\n", "\n", "\n", "\x1b"},
        {"1/1", "2/2", "1/2", "2/2", "2/2", "3/3", "4/4"}, "4\t7\t\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Player, Pause, testing::ValuesIn(pauseCases), NamedByRow());

// At Esc the pauses end, and the answers still come from the terminal.
TEST(StepEscape, AnswersAfterTheLastPause)
{
    Session session("listbackward", Session::Console::terminal, {}, {"--draw=steps", "--step"});
    ASSERT_TRUE(session.expect("Enter number: ")) << session.transcript();
    session.send("4\n");
    ASSERT_TRUE(session.expect(pausePrompt("1/1"))) << session.transcript();
    ASSERT_TRUE(session.waitForKeyRead());
    session.send("\x1b");
    ASSERT_TRUE(session.expect("continue [1/0]: ")) << escapedText(session.transcript());
    session.send("0\n");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(occurrences(session.transcript(), keysPrompt), 1u);
}

// staffroll reads its menu key by key: a key pressed at the pause is its next choice, shown once.
TEST(StepKeyMenu, AKeyPressedAtThePauseIsTheMenusChoice)
{
    Session session("staffroll", Session::Console::terminal, {}, {"--draw", "--step"});
    ASSERT_TRUE(session.expect(">> Enter your choice: ")) << session.transcript();
    ASSERT_TRUE(session.waitForKeyRead());
    session.send("1");
    for (const char* answer : {"7\n", "Ann\n", "Clerk\n"}) {
        ASSERT_TRUE(session.expect(": ")) << escapedText(session.transcript());
        session.send(answer);
    }
    ASSERT_TRUE(session.expect(pausePrompt("1/1"))) << escapedText(session.transcript());
    ASSERT_TRUE(session.waitForKeyRead());
    session.send("3");
    ASSERT_TRUE(session.expect(" Employee Details")) << escapedText(session.transcript());
    ASSERT_TRUE(session.expect(">> Enter your choice: ")) << escapedText(session.transcript());
    ASSERT_TRUE(session.waitForKeyRead());
    session.send("5");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(occurrences(session.transcript(), ">> Enter your choice: 3\r\n"), 1u) << escapedText(session.transcript());
    EXPECT_EQ(occurrences(session.transcript(), "33"), 0u);
}

// ---- The window's width and TERM ----

// In a 60-column window a picture, the menu's keys under it and the pause's prompt stay within 59
// columns; into a pipe the same picture is laid out for 80.
TEST(Window, SixtyColumnsFitThePicturesTheKeysAndThePrompt)
{
    Session session(shell("stty cols 60 && exec '" + programPath("linkqueue") + "' --draw --step"));
    for (const char* value : {"111111", "222222", "333333", "444444", "555555", "666666"}) {
        ASSERT_TRUE(session.expect("Enter choice : ")) << escapedText(session.transcript());
        session.send(std::string("1\n") + value + "\n");
        ASSERT_TRUE(session.expect("#N: picture N")) << escapedText(session.transcript());
        session.send("\n");
    }
    ASSERT_TRUE(session.expect("Enter choice : "));
    session.send("5\n");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    std::string shown = session.transcript();
    std::size_t widest = 0;
    for (std::size_t at = 0, end = 0; at < shown.size(); at = end + 1) {
        end = std::min(shown.find_first_of("\r\n", at), shown.size());
        std::string line = shown.substr(at, end - at);
        if (line.find("\x1b[") == std::string::npos)
            widest = std::max(widest, line.size());
    }
    EXPECT_LE(widest, 59u) << escapedText(shown);
    EXPECT_NE(shown.find("1 Enque  2 Deque  3 Front element  4 Empty  5 Exit\r\n6 Display  7 Queue size"),
        std::string::npos) << escapedText(shown);

    RunOptions drawing;
    drawing.arguments = {"--draw"};
    RunResult piped = runProgram("linkqueue", "1\n111111\n1\n222222\n1\n333333\n1\n444444\n1\n555555\n5\n", drawing);
    EXPECT_NE(piped.out.find("| 111111 |->| 222222 |->| 333333 |->| 444444 |=>| 555555 |-> NULL"), std::string::npos)
        << piped.out;
    EXPECT_NE(piped.out.find("1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size\n"),
        std::string::npos);
}

// --color=auto at a terminal: colour unless TERM is dumb or NO_COLOR is set.
struct ColourCase {
    const char* name;
    const char* environment;
    bool coloured;
};

void PrintTo(const ColourCase& row, std::ostream* out)
{
    *out << row.name;
}

class AutoColour : public testing::TestWithParam<ColourCase> {};

TEST_P(AutoColour, FollowsTheTerminal)
{
    const ColourCase& row = GetParam();
    Session session(shell(std::string(row.environment) + " exec '" + programPath("listring") + "' --draw=steps --color=auto"));
    for (const char* answer : {"1\n", "0\n"}) {
        ASSERT_TRUE(session.expect(": ")) << session.transcript();
        session.send(answer);
    }
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(session.transcript().find("\x1b[") != std::string::npos, row.coloured) << escapedText(session.transcript());
}

const ColourCase colourCases[] = {
    {"xterm", "TERM=xterm NO_COLOR=", true},
    {"term_dumb", "TERM=dumb NO_COLOR=", false},
    {"no_color", "TERM=xterm NO_COLOR=1", false},
};
INSTANTIATE_TEST_SUITE_P(Player, AutoColour, testing::ValuesIn(colourCases), NamedByRow());

// ---- --html ----

const std::string queueAnswers = "1 10 1 20 1 30 2 5\n";

// A real run: the dialogue on standard output is that of a run without --html, and the page holds
// the four pictures, each under its moment, and the answers apart.
TEST(HtmlPage, OfARealRun)
{
    std::string path = temporaryPath("page.html");
    for (const char* form : {"--html=", "--html"}) {
        std::remove(path.c_str());
        RunOptions recording;
        recording.arguments = std::string(form) == "--html" ? std::vector<std::string>{"--html", path}
                                                             : std::vector<std::string>{std::string(form) + path};
        RunResult result = runProgram("linkqueue", queueAnswers, recording);
        RunResult plain = runProgram("linkqueue", queueAnswers);
        EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
        EXPECT_EQ(result.out, plain.out);
        EXPECT_EQ(result.err, "");
        std::string page = fileText(path);
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 100);
        EXPECT_NE(page.find("<title>linkqueue"), std::string::npos);
        // Each picture's caption is its caption line's, the value it shows and all.
        EXPECT_EQ(occurrences(page, "<h2>after enqueue "), 3u);
        EXPECT_EQ(occurrences(page, "<h2>after enqueue 20</h2>"), 1u);
        EXPECT_EQ(occurrences(page, "<h2>after dequeue 10</h2>"), 1u);
        EXPECT_NE(page.find("| 10 |=&gt;| 20 |-&gt; NULL"), std::string::npos);
        EXPECT_NE(page.find(" Enter choice : <b>1</b>Enter data : <b> 10</b>"), std::string::npos) << page;
        EXPECT_NE(page.find(" Dequed value : 10"), std::string::npos);
    }
    // With --draw too, the dialogue on the page holds no copy of the pictures.
    RunOptions both;
    both.arguments = {"--draw", "--html=" + path};
    RunResult drawn = runProgram("linkqueue", queueAnswers, both);
    both.arguments = {"--draw"};
    EXPECT_EQ(drawn.out, runProgram("linkqueue", queueAnswers, both).out);
    std::string page = fileText(path);
    EXPECT_EQ(occurrences(page, "| 10 |=&gt;| 20 |-&gt; NULL"), 1u);
    std::remove(path.c_str());
}

// The page is never written over standard input or output, and a page that cannot be written is
// named, with status 1, after the whole dialogue.
TEST(HtmlPage, RefusesStandardStreamsAndReportsAFailedWrite)
{
    std::string path = temporaryPath("stdout.html");
    std::string linkqueue = programPath("linkqueue");
    RunResult overOutput = runCommand(shell("exec '" + linkqueue + "' --html='" + path + "' > '" + path + "'"), queueAnswers);
    EXPECT_EQ(describeEnd(overOutput), "exit 64");
    EXPECT_EQ(overOutput.err, "linkqueue: cannot write the page into '" + path + "': it is standard output\n");
    RunResult overInput = runCommand(shell("exec '" + linkqueue + "' --html='" + path + "' < '" + path + "'"), "");
    EXPECT_EQ(describeEnd(overInput), "exit 64");
    EXPECT_EQ(overInput.err, "linkqueue: cannot write the page into '" + path + "': it is standard input\n");
    std::remove(path.c_str());

    RunOptions unwritable;
    unwritable.arguments = {"--html=/nonexistent-folder/page.html"};
    RunResult failed = runProgram("linkqueue", queueAnswers, unwritable);
    EXPECT_EQ(describeEnd(failed), "exit 1");
    EXPECT_EQ(failed.out, runProgram("linkqueue", queueAnswers).out);
    EXPECT_EQ(failed.err, "linkqueue: cannot write /nonexistent-folder/page.html: No such file or directory\n");

    RunOptions noPath;
    noPath.arguments = {"--html="};
    EXPECT_EQ(describeEnd(runProgram("linkqueue", "", noPath)), "exit 64");
}

}  // namespace
