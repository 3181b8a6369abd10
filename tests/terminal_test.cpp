// The employee register at a pseudo-terminal, as a person meets it: the menu key is taken without
// Enter and echoed by the program, typed lines are echoed by the terminal, a line end comes back
// as CR LF, and the terminal's settings are put back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "file_text.h"
#include "program_text.h"
#include "transcript.h"

namespace {

const std::string& welcome = staffrollWelcome;
const std::string& choicePrompt = staffrollChoicePrompt;
const std::string& invalidChoice = staffrollInvalidChoice;
const std::string& listEmpty = staffrollListEmpty;
const std::string& numberPrompt = staffrollNumberPrompt;
const std::string& namePrompt = staffrollNamePrompt;
const std::string& designationPrompt = staffrollDesignationPrompt;
const std::string annsBlock = employeeBlock(101, "Ann Lee", "Clerk");


// What the terminal shows for text the program wrote or the terminal echoed: LF becomes CR LF.
std::string shown(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// Starts staffroll at a terminal and waits until it reads its first key.
class AtTerminal : public testing::Test {
protected:
    Session session{"staffroll", Session::Console::terminal};

    void SetUp() override
    {
        ASSERT_TRUE(session.expect(shown(welcome + choicePrompt))) << escapedText(session.transcript());
        ASSERT_TRUE(session.waitForKeyMode(true)) << "the program never read a key";
    }

    // Presses a key once the program waits for one, then waits for the text it should bring.
    void press(const std::string& key, const std::string& brings)
    {
        ASSERT_TRUE(session.waitForKeyMode(true)) << "the program never read a key";
        session.send(key);
        ASSERT_TRUE(session.expect(shown(brings))) << escapedText(session.transcript());
    }

    // Types a line as a person does, ending it with Enter (CR).
    void type(const std::string& line, const std::string& brings)
    {
        session.send(line + "\r");
        ASSERT_TRUE(session.expect(shown(brings))) << escapedText(session.transcript());
    }

    // Presses 5 and checks that the whole run showed exactly `shownText`.
    void exitAndCheck(const std::string& shownText)
    {
        ASSERT_TRUE(session.waitForKeyMode(true));
        session.send("5");
        RunResult result = session.finish();
        EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(escapedText(session.transcript()), escapedText(shown(shownText + "5")));
        EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()));
    }
};

TEST_F(AtTerminal, KeyActsWithoutEnterAndIsEchoed)
{
    press("3", "3" + listEmpty + choicePrompt);
    exitAndCheck(welcome + choicePrompt + "3" + listEmpty + choicePrompt);
}

TEST_F(AtTerminal, LineEndAfterATypedNumberIsNotAKey)
{
    const std::string deletePrompt = "\n\n Enter the employee number to be deleted: ";
    const std::string notFound = "\n Employee Number 7 not found ";
    press("2", "2" + deletePrompt);
    type("7", "7\n" + notFound + choicePrompt);
    press("3", "3" + listEmpty + choicePrompt);
    exitAndCheck(welcome + choicePrompt + "2" + deletePrompt + "7\n" + notFound + choicePrompt + "3" + listEmpty
        + choicePrompt);
}

TEST_F(AtTerminal, InsertDropsTheRestOfTheNumberLine)
{
    const std::string& block = annsBlock;
    press("1", "1" + numberPrompt);
    // Between the keys the terminal is back in its own line mode.
    EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()));
    type("101 extra", "101 extra\n" + namePrompt);
    type("Ann Lee", "Ann Lee\n" + designationPrompt);
    type("Clerk", "Clerk\n" + choicePrompt);
    press("3", "3" + block + choicePrompt);
    exitAndCheck(welcome + choicePrompt + "1" + numberPrompt + "101 extra\n" + namePrompt + "Ann Lee\n"
        + designationPrompt + "Clerk\n" + choicePrompt + "3" + block + choicePrompt);
}

// Everything typed is taken once, in the order typed. A paste at the menu arrives while the
// terminal is in key mode, without its echo: each line still answers its own question, shows
// after it as if typed there, and the last key acts as a key.
TEST_F(AtTerminal, PasteAtTheMenuAnswersEachQuestionInTurn)
{
    ASSERT_TRUE(session.waitForKeyRead());
    session.send("1101\rAnn Lee\rClerk\r3");
    std::string pasted = "1" + numberPrompt + "101\n" + namePrompt + "Ann Lee\n" + designationPrompt + "Clerk\n"
        + choicePrompt + "3" + annsBlock + choicePrompt;
    ASSERT_TRUE(session.expect(shown(pasted))) << escapedText(session.transcript());
    const std::string searchPrompt = "\n\n Enter the employee number to be searched: ";
    press("4", "4" + searchPrompt);
    type("101", "101\n\n Key found:" + annsBlock + choicePrompt);
    exitAndCheck(welcome + choicePrompt + pasted + "4" + searchPrompt + "101\n\n Key found:" + annsBlock + choicePrompt);
}

// A paste at the menu with standard output going to a log, as in `staffroll > log.txt`: the stand-in
// for the terminal's echo of the pasted answers goes to the terminal, never into the log, so the
// log is the same bytes a script piping the answers in gets.
TEST(PasteWithALog, AnswersOnScreenDialogueInLog)
{
    std::string log = testing::TempDir() + "terminal_test_log_" + std::to_string(::getpid()) + ".txt";
    Session session({"/bin/sh", "-c", "exec \"$0\" > \"$1\"", programPath("staffroll"), log});
    ASSERT_TRUE(session.waitForKeyRead()) << escapedText(session.transcript());
    session.send("1101\rAnn Lee\rClerk\r3");
    ASSERT_TRUE(session.expect(shown("101\nAnn Lee\nClerk\n"))) << escapedText(session.transcript());
    ASSERT_TRUE(session.waitForKeyMode(true));
    session.send("5");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    RunResult piped = runProgram("staffroll", "1\n101\nAnn Lee\nClerk\n3\n5\n");
    EXPECT_EQ(escapedText(fileText(log)), escapedText(piped.out));
    std::remove(log.c_str());
}

// Text after an answer on its line is dropped before the next key, with a note; on the screen (the
// note goes to standard error, the same terminal here) it comes before the menu's prompt, not
// between the prompt and the key pressed at it.
TEST(NoteOnTheScreen, DroppedTextIsNotedBeforeTheMenuPrompt)
{
    Session session(std::vector<std::string>{programPath("staffroll")});
    ASSERT_TRUE(session.waitForKeyMode(true)) << escapedText(session.transcript());
    session.send("2");
    ASSERT_TRUE(session.expect(shown("2\n\n Enter the employee number to be deleted: ")));
    session.send("7 extra\r");
    const std::string notFound = "\n Employee Number 7 not found ";
    const std::string note = "staffroll: \"extra\" after the answer was dropped\n";
    ASSERT_TRUE(session.expect(shown("7 extra\n" + notFound + "\n\n" + note + ">> Enter your choice: ")))
        << escapedText(session.transcript());
    ASSERT_TRUE(session.waitForKeyMode(true));
    session.send("5");
    EXPECT_EQ(describeEnd(session.finish()), "exit 0");
}

// Lines typed ahead while the program reads a number: the terminal has echoed them, each answers
// its own question, and the line end after a key typed in the line mode is not a key of its own.
TEST_F(AtTerminal, LinesTypedAheadAnswerEachQuestionInTurn)
{
    press("1", "1" + numberPrompt);
    session.send("101\rAnn Lee\rClerk\r3\r");
    ASSERT_TRUE(session.expect(shown("3" + annsBlock + choicePrompt))) << escapedText(session.transcript());
    ASSERT_TRUE(session.waitForKeyMode(true));
    session.send("5");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(session.transcript().find("Invalid choice"), std::string::npos) << escapedText(session.transcript());
    EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()));
}

// A terminal the person left without its line mode (stty -icanon min 1): typing ahead at a number
// prompt gives the same answers, and the key typed last acts as the key.
TEST(TerminalWithoutLineMode, TypeAheadAnswersInTurn)
{
    Session session("staffroll", Session::Console::terminal, [](termios& settings) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
    });
    ASSERT_TRUE(session.expect(shown(welcome + choicePrompt))) << escapedText(session.transcript());
    session.send("1");
    ASSERT_TRUE(session.expect(shown(numberPrompt))) << escapedText(session.transcript());
    session.send("101\rAnn Lee\rClerk\r3");
    ASSERT_TRUE(session.expect(shown(annsBlock + choicePrompt))) << escapedText(session.transcript());
    session.send("5");
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(session.transcript().find("Invalid choice"), std::string::npos) << escapedText(session.transcript());
    EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()));
}

// A terminal whose reads return at once when nothing was typed (stty -icanon min 0): the program
// waits for the answer instead of taking the empty read for the end of input.
TEST(TerminalWithoutLineMode, ReadsThatReturnEmptyAreWaitedOn)
{
    Session session("pairrelate", Session::Console::terminal, [](termios& settings) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
    });
    ASSERT_TRUE(session.expect("the relationships they satisfy: ")) << escapedText(session.transcript());
    ::usleep(300000);
    session.send("3 7\r");
    ASSERT_TRUE(session.expect(shown("3 is less than or equal to 7\n"))) << escapedText(session.transcript());
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(result.err, "");
}

// Keys that are not menu choices: each press gives one message, and only a printable key shows.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::string echo;
};

void PrintTo(const KeyCase& key, std::ostream* out)
{
    *out << key.name;
}

const KeyCase otherKeys[] = {
    {"Enter", "\r", ""},
    {"UpArrow", "\x1b[A", ""},
    {"UpArrowApplicationMode", "\x1bOA", ""},
    {"F1", "\x1bOP", ""},
    {"F5", "\x1b[15~", ""},
    {"ShiftF5", "\x1b[15;2~", ""},
    {"LinuxConsoleF1", "\x1b[[A", ""},
    {"EscapeAlone", "\x1b", ""},
    {"AltX", "\x1bx", ""},
    {"LetterInUtf8", "\xc3\xa9", ""},
    {"ControlA", "\x01", ""},
    {"Backspace", "\x7f", ""},
    {"Letter", "a", "a"},
    {"Zero", "0", "0"},
    {"Six", "6", "6"},
};

class OtherKey : public AtTerminal, public testing::WithParamInterface<KeyCase> {};

TEST_P(OtherKey, OneInvalidChoice)
{
    press(GetParam().bytes, GetParam().echo + invalidChoice + choicePrompt);
    exitAndCheck(welcome + choicePrompt + GetParam().echo + invalidChoice + choicePrompt);
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKey, testing::ValuesIn(otherKeys),
    [](const testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

// Every way out while the program waits for a key leaves the terminal as it was before.
struct WayOut {
    const char* name;
    std::string keys;  // pressed at the menu
    int signal;        // or sent to the program
    std::string end;   // describeEnd
    std::string errorHas;
};

void PrintTo(const WayOut& way, std::ostream* out)
{
    *out << way.name;
}

const WayOut waysOut[] = {
    {"ExitKey", "5", 0, "exit 0", ""},
    {"ControlC", "\x03", 0, "signal " + std::to_string(SIGINT), ""},
    {"EndOfInputKey", "\x04", 0, "exit 1", "staffroll: input ended while waiting for a key"},
    {"Terminate", "", SIGTERM, "signal " + std::to_string(SIGTERM), ""},
    {"HangUp", "", SIGHUP, "signal " + std::to_string(SIGHUP), ""},
};

class LeavingAt : public AtTerminal, public testing::WithParamInterface<WayOut> {};

TEST_P(LeavingAt, TerminalIsRestored)
{
    const WayOut& way = GetParam();
    // The program has the terminal in key mode now: no line editing, no echo, signals kept.
    termios keyMode = session.currentSettings();
    EXPECT_EQ(keyMode.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(keyMode.c_lflag & ISIG, 0u);
    if (way.signal != 0)
        session.sendSignal(way.signal);
    else
        session.send(way.keys);
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), way.end) << result.err;
    if (way.errorHas.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(way.errorHas), std::string::npos) << result.err;
    EXPECT_TRUE(sameSettings(session.startingSettings(), session.currentSettings()))
        << "the terminal was left in the program's key mode";
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LeavingAt, testing::ValuesIn(waysOut),
    [](const testing::TestParamInfo<WayOut>& way) { return std::string(way.param.name); });

// Ctrl-Z at the menu with an interactive shell in between, as a person meets it: the terminal is
// the shell's own while the program is stopped, and the key mode returns when it comes back.
class UnderAShell : public testing::Test {
protected:
    // Starts the shell and, from it, staffroll; waits until the program reads its first key.
    void start(std::vector<std::string> shell)
    {
        std::vector<std::string> command = {"/usr/bin/env", "PS1=$ "};
        command.insert(command.end(), shell.begin(), shell.end());
        session.emplace(command);
        ASSERT_TRUE(session->expect("$ ")) << escapedText(session->transcript());
        session->send(programPath("staffroll") + "\r");
        ASSERT_TRUE(session->expect(shown(welcome + choicePrompt))) << escapedText(session->transcript());
        ASSERT_TRUE(session->waitForKeyMode(true));
    }

    // Ctrl-Z: the shell reports the stop, and the terminal reads lines with echo again.
    void stop()
    {
        session->send("\x1a");
        ASSERT_TRUE(session->expect("Stopped")) << escapedText(session->transcript());
        ASSERT_TRUE(session->waitForKeyMode(false));
        EXPECT_NE(session->currentSettings().c_lflag & ECHO, 0u);
    }

    std::optional<Session> session;
};

const std::vector<std::string> bash = {"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};
const std::vector<std::string> dash = {"/bin/sh", "-i"};

TEST_F(UnderAShell, AfterFgAKeyActsAtOnceAndShowsOnce)
{
    start(bash);
    stop();
    session->send("fg\r");
    ASSERT_TRUE(session->waitForKeyMode(true)) << escapedText(session->transcript());
    session->send("3");
    ASSERT_TRUE(session->expect(shown("3" + listEmpty + choicePrompt))) << escapedText(session->transcript());
    session->send("5");
    ASSERT_TRUE(session->expect("$ ")) << escapedText(session->transcript());
    EXPECT_EQ(session->transcript().find("33"), std::string::npos) << escapedText(session->transcript());
    EXPECT_EQ(session->transcript().find("Invalid choice"), std::string::npos) << escapedText(session->transcript());
}

TEST_F(UnderAShell, WhileStoppedTheShellEchoesWhatIsTyped)
{
    start(dash);
    stop();
    session->send("echo stopped-$((40 + 2))\r");
    ASSERT_TRUE(session->expect("echo stopped-$((40 + 2))")) << escapedText(session->transcript());
    ASSERT_TRUE(session->expect("stopped-42")) << escapedText(session->transcript());
    session->send("fg\r");
    ASSERT_TRUE(session->waitForKeyMode(true)) << escapedText(session->transcript());
    session->send("5");
    ASSERT_TRUE(session->expect("$ ")) << escapedText(session->transcript());
}

// kill %1 on the stopped program: it ends, rather than stopping again to restore the terminal
// from the background.
TEST_F(UnderAShell, KillingTheStoppedProgramEndsIt)
{
    start(bash);
    stop();
    session->send("kill %1\r");
    ASSERT_TRUE(session->expect("$ ")) << escapedText(session->transcript());
    // The shell tells of the end once the program has gone, which on a busy machine may take a
    // while: ask for the jobs only then.
    session->send("while kill -0 %1 2>/dev/null; do sleep 0.1; done; jobs; echo listed-$((1 + 1))\r");
    ASSERT_TRUE(session->expect("listed-2\r\n$ ")) << escapedText(session->transcript());
    EXPECT_NE(session->transcript().find("Terminated"), std::string::npos) << escapedText(session->transcript());
    EXPECT_EQ(session->transcript().find("tty output"), std::string::npos) << escapedText(session->transcript());
}

}  // namespace
