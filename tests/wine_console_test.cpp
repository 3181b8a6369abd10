// The employee register's single-key menu at a Windows console, as Wine gives one to a program
// started on a pseudo-terminal: the key is read from the console's input records, without Enter,
// and echoed by the program. Wine draws the console screen with cursor and erase sequences and
// moves the cursor over blanks, so what the screen shows is compared as text without those
// sequences, blanks and CRs; the exact bytes are the pipe transcripts' business.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "program_text.h"
#include "transcript.h"

namespace {

const std::string& welcome = staffrollWelcome;
const std::string& choicePrompt = staffrollChoicePrompt;
const std::string& invalidChoice = staffrollInvalidChoice;
const std::string& listEmpty = staffrollListEmpty;

// The text of what was drawn: control sequences (ESC [ ... final, ESC ] ... BEL), blanks and CRs
// left out.
std::string drawnText(std::string_view raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
            for (i += 2; i < raw.size() && !(raw[i] >= 0x40 && raw[i] <= 0x7e); ++i) {
            }
        } else if (c == '\x1b' && i + 1 < raw.size() && raw[i + 1] == ']') {
            for (i += 2; i < raw.size() && raw[i] != '\a'; ++i) {
            }
        } else if (c != ' ' && c != '\r') {
            text += c;
        }
    }
    return text;
}

class WineConsole : public testing::Test {
protected:
    Session session{"staffroll", Session::Console::terminal};

    void SetUp() override { ASSERT_TRUE(shows(welcome + choicePrompt)); }

    // Waits until the screen shows everything drawn so far followed by `text`.
    bool shows(const std::string& text, std::chrono::milliseconds timeout = 10s)
    {
        shownSoFar += text;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (drawnText(session.transcript()).starts_with(drawnText(shownSoFar)))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Reads whatever arrives for a moment; the text is never drawn.
            session.expect("\x1b\x1b\x1b", 50ms);
        }
    }

    // Sends bytes as typed at the keyboard, then waits for what they bring. Wine's console takes
    // the terminal out of its line mode only once the program reads: a key sent earlier would be
    // echoed by the terminal itself.
    void typeAndSee(const std::string& bytes, const std::string& brings)
    {
        ASSERT_TRUE(session.waitForKeyMode(true)) << "the console never read the keyboard";
        session.send(bytes);
        ASSERT_TRUE(shows(brings)) << "after " << escapedText(bytes) << ": " << escapedText(drawnText(session.transcript()));
    }

    // Presses 5; the screen then shows exactly what was expected so far, and the program ends.
    void exitAndCheck()
    {
        typeAndSee("5", "5");
        RunResult result = session.finish(10s);
        EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(escapedText(drawnText(session.transcript())), escapedText(drawnText(shownSoFar)));
    }

    std::string shownSoFar;
};

TEST_F(WineConsole, KeyActsWithoutEnterAndIsEchoed)
{
    typeAndSee("3", "3" + listEmpty + choicePrompt);
    exitAndCheck();
}

// A paste at the menu: the key, then each line answers its own question and the last key acts as
// a key, nothing lost and nothing glued to the next number.
TEST_F(WineConsole, PasteAtTheMenuAnswersEachQuestionInTurn)
{
    const std::string block = employeeBlock(101, "Ann Lee", "Clerk");
    typeAndSee("1101\rAnn Lee\rClerk\r3", "1" + staffrollNumberPrompt + "101\n" + staffrollNamePrompt + "Ann Lee\n"
            + staffrollDesignationPrompt + "Clerk\n" + choicePrompt + "3" + block + choicePrompt);
    typeAndSee("4", "4\n\n Enter the employee number to be searched: ");
    typeAndSee("101\r", "101\n\n Key found:" + block + choicePrompt);
    exitAndCheck();
}

TEST_F(WineConsole, TypedLinesAndKeysDoNotMix)
{
    // The rest of the number's line is dropped, and the line end typed after the designation is
    // not taken as the next key.
    const std::string block = employeeBlock(101, "Ann Lee", "Clerk");
    typeAndSee("1", "1" + staffrollNumberPrompt);
    typeAndSee("101 extra\r", "101 extra\n" + staffrollNamePrompt);
    typeAndSee("Ann Lee\r", "Ann Lee\n" + staffrollDesignationPrompt);
    typeAndSee("Clerk\r", "Clerk\n" + choicePrompt);
    typeAndSee("3", "3" + block + choicePrompt);
    exitAndCheck();
}

TEST_F(WineConsole, ControlCEndsTheProgram)
{
    ASSERT_TRUE(session.waitForKeyMode(true)) << "the console never read the keyboard";
    session.send("\x03");
    RunResult result = session.finish(10s);
    EXPECT_FALSE(result.timedOut) << "Ctrl-C did not end the program";
    EXPECT_EQ(escapedText(drawnText(session.transcript())), escapedText(drawnText(shownSoFar)));
}

// Keys that are not menu choices: each press gives one message, and only a printable key shows.
struct KeyCase {
    const char* name;
    std::string bytes;  // what the terminal sends for the key
    std::string echo;
};

void PrintTo(const KeyCase& key, std::ostream* out)
{
    *out << key.name;
}

class WineConsoleKey : public WineConsole, public testing::WithParamInterface<KeyCase> {};

TEST_P(WineConsoleKey, OneInvalidChoice)
{
    typeAndSee(GetParam().bytes, GetParam().echo + invalidChoice + choicePrompt);
    exitAndCheck();
}

const KeyCase otherKeys[] = {
    {"Enter", "\r", ""},
    {"UpArrow", "\x1b[A", ""},
    {"F1", "\x1bOP", ""},
    {"F5", "\x1b[15~", ""},
    {"Backspace", "\x7f", ""},
    {"ControlA", "\x01", ""},
    {"LetterInUtf8", "\xc3\xa9", ""},
    {"Letter", "x", "x"},
    {"Zero", "0", "0"},
    {"Six", "6", "6"},
};

INSTANTIATE_TEST_SUITE_P(Keys, WineConsoleKey, testing::ValuesIn(otherKeys),
    [](const testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

}  // namespace
