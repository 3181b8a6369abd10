// Hostile input for every program: nothing a person or a script can type makes a program crash,
// hang, print what it has no message for, or report a failure as success. Every run has a
// timeout; a failure names the program and the input (and, for random input, the seed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "hostile_support.h"
#include "transcript.h"

namespace {

struct Nasty {
    std::string name;
    std::string bytes;
};

std::string allByteValues()
{
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int value = 0; value < 256; ++value)
            bytes += static_cast<char>(round == 0 ? value : 255 - value);
    return bytes + "\n";
}

const std::vector<Nasty>& nastyInputs()
{
    static const std::vector<Nasty> inputs = {
        {"end_of_input_at_once", ""},
        {"only_blanks_and_empty_lines", " \n\n\t\t\n   \r\n\n\v\f\n"},
        {"binary_bytes", allByteValues()},
        {"nul_bytes", std::string(64, '\0') + "\n" + std::string("\0 \0\n", 4)},
        {"megabyte_line_of_letters", std::string(1 << 20, 'A') + "\n"},
        {"megabyte_line_of_digits", std::string(1 << 20, '9') + "\n"},
        {"long_last_line_without_line_end", std::string(100000, 'z')},
        {"numbers_far_outside_32_bits",
            "99999999999999999999\n-99999999999999999999\n2147483648\n-2147483649\n4294967296\n"
            "18446744073709551616\n1e999\n-1e999\n"},
        {"sign_alone", "-\n+\n- 1\n+ 1\n--1\n+-1\n-+\n"},
        {"extreme_values_in_range",
            "2147483647 -2147483648\n-2147483648\n2147483647\n21\n-1\n2147483647\n-2147483648\n0\n5\n0\n"},
        {"extreme_real_numbers", "3.4e38, -3.4e38, 1e-45\n1e308\n-0\n4.9e-324\n"},
        {"carriage_returns_alone", "\r\r\r1\r0\r\n\r"},
        {"escape_sequences", "\x1b[A\x1b[B\x1bOP\x1b\n\x03\x04\x1a\n"},
    };
    return inputs;
}


// What every run must show, whatever the input: an end of its own, status 0 or 1, only the
// program's messages on standard output, only its notes on standard error, no sanitizer report.
void checkRun(const ProgramProfile& profile, const std::string& input, const RunResult& result)
{
    EXPECT_FALSE(result.timedOut) << "hung";
    EXPECT_EQ(result.signal, 0) << "ended by signal " << result.signal << "; stderr: " << escapedText(result.err, 3000);
    if (!result.timedOut && result.signal == 0) {
        EXPECT_TRUE(result.status == 0 || result.status == 1) << "exit status " << result.status;
        if (result.status == 1) {
            EXPECT_NE(result.err.find("input ended"), std::string::npos)
                << "status 1 without saying that input ended: " << escapedText(result.err, 1000);
        }
    }
    std::string mismatch = vocabularyMismatch(result.out, profile.vocabulary);
    EXPECT_EQ(mismatch, "");
    EXPECT_EQ(standardErrorProblem(profile.name, input, result.err), "");
}

std::string replay(const std::string& program, const std::string& what, const std::string& input)
{
    return program + " with " + what + " (" + std::to_string(input.size()) + " bytes): \"" + escapedText(input, 300) + "\"";
}

// Every program meets the nasty and the random inputs. The programs with a dialogue are also cut
// off and given CR LF line ends, and those that wait for answers (chainwalk only waits for Enter
// and ends at end of input) are given none; a program without such a dialogue gets no entry.
class Hostile : public testing::TestWithParam<std::string> {
protected:
    const ProgramProfile& profile() const { return profileOf(GetParam()); }
};
using HostileDialogue = Hostile;
using HostileAnswers = Hostile;

TEST_P(Hostile, NastyInputs)
{
    for (const Nasty& nasty : nastyInputs()) {
        SCOPED_TRACE(replay(GetParam(), nasty.name, nasty.bytes));
        RunResult result = runProgram(GetParam(), nasty.bytes);
        checkRun(profile(), nasty.bytes, result);
    }
}

// Input that ends before the dialogue does is never a success.
TEST_P(HostileAnswers, EndOfInputIsNoSuccess)
{
    for (std::string input : {"", "\n\n  \n", "\r\n\r\n"}) {
        // An empty line is a whole answer to a line read.
        if (GetParam() == "linereverse" && !input.empty())
            continue;
        SCOPED_TRACE(replay(GetParam(), "no answer", input));
        RunResult result = runProgram(GetParam(), input);
        EXPECT_EQ(describeEnd(result), "exit 1");
        EXPECT_NE(result.err.find(GetParam() + ": input ended while waiting for a "), std::string::npos) << result.err;
    }
}

std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

TEST_P(HostileDialogue, CrLfRunsAsLf)
{
    const std::string& dialogue = profile().dialogue;
    RunResult plain = runProgram(GetParam(), dialogue);
    ASSERT_EQ(describeEnd(plain), "exit 0") << plain.err;
    ASSERT_EQ(withoutSuppressionCount(plain.err), "");
    checkRun(profile(), dialogue, plain);
    std::string crlf = withCrLf(dialogue);
    SCOPED_TRACE(replay(GetParam(), "CR LF line ends", crlf));
    RunResult result = runProgram(GetParam(), crlf);
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.out, plain.out);
    EXPECT_EQ(withoutSuppressionCount(result.err), "");
}

// Where to cut a dialogue: at the start, at both edges of every line end, and inside every line.
std::vector<std::size_t> cutPoints(const std::string& dialogue)
{
    std::vector<std::size_t> cuts = {0};
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < dialogue.size(); ++at) {
        if (dialogue[at] != '\n')
            continue;
        if (at - lineStart >= 2)
            cuts.push_back(lineStart + (at - lineStart) / 2);
        cuts.push_back(at);
        if (at + 1 < dialogue.size())
            cuts.push_back(at + 1);
        lineStart = at + 1;
    }
    return cuts;
}

// Cut off anywhere, a dialogue ends cleanly and shows no more than the whole dialogue does.
TEST_P(HostileDialogue, CutOffHalfway)
{
    const std::string& dialogue = profile().dialogue;
    RunResult whole = runProgram(GetParam(), dialogue);
    ASSERT_EQ(describeEnd(whole), "exit 0") << whole.err;
    for (std::size_t cut : cutPoints(dialogue)) {
        std::string input = dialogue.substr(0, cut);
        SCOPED_TRACE(replay(GetParam(), "the dialogue cut at byte " + std::to_string(cut), input));
        RunResult result = runProgram(GetParam(), input);
        checkRun(profile(), input, result);
        // Cut inside a line, the last answer may read differently ("1" of "10"); cut at a line's
        // edge, every answer read is one of the whole dialogue's.
        bool atLineEdge = cut == 0 || dialogue[cut - 1] == '\n' || dialogue[cut] == '\n';
        if (atLineEdge) {
            EXPECT_EQ(whole.out.compare(0, result.out.size(), result.out), 0)
                << "output is not the start of the whole dialogue's output: \"" << escapedText(result.out) << "\"";
        }
    }
}

// Random input from a fixed seed, so a failure is replayed by its seed alone. HOSTILE_CASES sets
// how many inputs each program gets (default 12).
std::string randomInput(std::mt19937& generator)
{
    static const std::string tokenBytes = std::string("0123456789-+ \n\r\t,.eEaZq5017") + std::string("\0\x1b\xff", 3);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<std::size_t> length(0, 1500);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> token(0, tokenBytes.size() - 1);
    std::string input(length(generator), '\0');
    int chosen = kind(generator);
    for (char& c : input)
        c = chosen == 0 ? static_cast<char>(byte(generator)) : tokenBytes[token(generator)];
    if (chosen == 2)  // short numbers and answers, to get deep into dialogues
        for (std::size_t i = 0; i < input.size(); i += 3)
            input[i] = i % 2 == 0 ? '\n' : '1';
    return input;
}

int randomCases()
{
    const char* setting = std::getenv("HOSTILE_CASES");
    return setting != nullptr ? std::atoi(setting) : 12;
}

TEST_P(Hostile, SeededRandomBytes)
{
    std::size_t programIndex = 0;
    while (programProfiles()[programIndex].name != GetParam())
        ++programIndex;
    int cases = randomCases();
    for (int number = 0; number < cases; ++number) {
        unsigned seed = 20261217u + static_cast<unsigned>(programIndex) * 10000u + static_cast<unsigned>(number);
        std::mt19937 generator(seed);
        std::string input = randomInput(generator);
        SCOPED_TRACE(replay(GetParam(), "random input of seed " + std::to_string(seed), input));
        RunResult result = runProgram(GetParam(), input);
        checkRun(profile(), input, result);
    }
}

template <typename Condition>
std::vector<std::string> programsWhere(Condition holds)
{
    std::vector<std::string> names;
    for (const ProgramProfile& profile : programProfiles())
        if (holds(profile))
            names.push_back(profile.name);
    return names;
}

bool hasDialogue(const ProgramProfile& profile)
{
    return !profile.dialogue.empty();
}

bool waitsForAnswers(const ProgramProfile& profile)
{
    return hasDialogue(profile) && profile.waitsForAnswers;
}

std::string namedAfterProgram(const testing::TestParamInfo<std::string>& program)
{
    return program.param;
}

// The table of what the cases cannot show names only programs the build makes.
TEST(Profiles, EveryRowIsForABuiltProgram)
{
    EXPECT_EQ(profilesWithoutProgram(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Every, Hostile, testing::ValuesIn(programNames()), namedAfterProgram);
INSTANTIATE_TEST_SUITE_P(Reading, HostileDialogue, testing::ValuesIn(programsWhere(hasDialogue)), namedAfterProgram);
INSTANTIATE_TEST_SUITE_P(Asks, HostileAnswers, testing::ValuesIn(programsWhere(waitsForAnswers)), namedAfterProgram);

// The sweep's own check of standard output, shown on a fixture: it accepts a dialogue made of
// the program's messages and points at anything else.
TEST(Vocabulary, AcceptsTheMessagesAndPointsAtAnythingElse)
{
    const std::vector<std::string>& vocabulary = profileOf("listbackward").vocabulary;
    std::string dialogue = "Enter data into the list\nEnter number: Do you wish to continue [1/0]: \n"
                           "Displaying the nodes in the list:\n-7\t\nDisplaying the list in reverse:\n-7\t";
    EXPECT_EQ(vocabularyMismatch(dialogue, vocabulary), "");
    std::string stray = dialogue;
    stray.insert(dialogue.find("Displaying the list"), "debug: 7\n");
    EXPECT_NE(vocabularyMismatch(stray, vocabulary).find("[HERE]debug: 7"), std::string::npos)
        << vocabularyMismatch(stray, vocabulary);
    EXPECT_NE(vocabularyMismatch(dialogue + "7", vocabulary), "");
    const std::vector<std::string>& registerVocabulary = profileOf("staffroll").vocabulary;
    EXPECT_EQ(vocabularyMismatch(registerVocabulary.front() + "\n Name           : Ann\r Lee", registerVocabulary), "");
}

// Faults the sweep and the fuzz targets found, kept as transcripts.
class Findings : public testing::TestWithParam<Transcript> {};

TEST_P(Findings, Transcript)
{
    checkTranscript(GetParam());
}

// A long number's exponent used to be cut off by the end of the window the reads looked at, and
// left for the next read.
const std::string longZero = "0." + std::string(508, '0');

const Transcript findings[] = {
    // A number is read by its value however long it is written, its exponent included.
    {"long_number_keeps_its_exponent", "spherevol", longZero + "e+5\n2\n",
        "Enter the length of the radius of your sphere: Volume of sphere with radius 0 is 0\n", 0, ""},
    {"long_coefficient_exponent", "quadroots", "1,2," + longZero + "e+5\n1, -3, 2\n",
        "Please enter three values for a, b, and c\n1.000000 2.000000 0.000000 \nDiscriminant= 2.000000\n"
        "Root1= -2.000000\nRoot2= 0.000000\n\nThe roots are = 0.000000",
        0, ""},
};

INSTANTIATE_TEST_SUITE_P(Fixed, Findings, testing::ValuesIn(findings), NamedByRow());

}  // namespace
