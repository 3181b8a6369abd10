// The input layer on its own: each kind of read against fixed input bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/input_buffer.h"
#include "transcript.h"

namespace {

struct IntCase {
    const char* name;
    std::string input;
    std::vector<int> values;  // what successive reads give before input ends
    std::string errorHas;     // part of what standard error says; empty: nothing
};

// Builds runs such as 600 ones or 70000 zeros for the rows that test numbers longer than a window
// or the buffer; the count is cast because the std::string constructor takes a size_t.
std::string digits(int count, char digit)
{
    return std::string(static_cast<std::size_t>(count), digit);
}

// A rejected token drops the rest of its line. In AboveLargestDropsItsLine the 3 after the refused
// number is never read, only the 5 on the next line. In DigitsThenLetters, "12abc 4" gives 12,
// then "abc" is refused and the 4 goes with its line, so 7 comes next. In
// EndsInsideTheDroppedLine, "1 2" is dropped after "x" and the input ends with no value.
// BinaryBytes passes length 7 because its third byte is a NUL, which would otherwise end the C
// string.
const IntCase intCases[] = {
    {"BlanksAndEmptyLines", "  \n\n\t 42\n", {42}, ""},
    {"SeveralOnOneLine", "5 1 6 0\n", {5, 1, 6, 0}, ""},
    {"PlusSign", "+7\n", {7}, ""},
    {"MinusSign", "-7\n", {-7}, ""},
    {"SmallestAndLargest", "-2147483648 2147483647\n", {INT_MIN, INT_MAX}, ""},
    {"LeadingZeros", "007\n", {7}, ""},
    {"CrLfLineEnds", "1\r\n2\r\n", {1, 2}, ""},
    {"LastNumberWithoutLineEnd", "12", {12}, ""},
    {"NothingAtAll", "", {}, ""},
    {"OnlyBlanks", "  \n \t\n", {}, ""},
    {"AboveLargestDropsItsLine", "2147483648 3\n5\n", {5}, "\"2147483648\" is out of range"},
    {"BelowSmallest", "-2147483649\n4\n", {4}, "\"-2147483649\" is out of range; expected a whole number"},
    {"FarOutside", "99999999999999999999999\n1\n", {1}, "is out of range"},
    {"MalformedThenValid", "abc def\n12\n", {12}, "\"abc\" is not a whole number; expected a whole number from -2147483648 to 2147483647"},
    {"SignAlone", "-\n3\n", {3}, "\"-\" is not a whole number"},
    {"PlusThenMinus", "+-3\n9\n", {9}, "\"+-3\" is not a whole number"},
    {"DigitsThenLetters", "12abc 4\n7\n", {12, 7}, "\"abc\" is not a whole number"},
    {"BinaryBytes", std::string("\x01\x7f\0x\n5\n", 7), {5}, "\"\\x01\\x7F\\x00x\" is not"},
    {"EndsInsideTheDroppedLine", "x 1 2", {}, "\"x\" is not a whole number"},
    {"NumberLongerThanTheWindow", digits(600, '1') + "\n8\n", {8}, "...\" is out of range"},
    // A number is read by its value, however many digits it is written with.
    {"LeadingZerosOfAnyLength", digits(600, '0') + "5\n8\n", {5, 8}, ""},
    // The buffer holds a number whole: one longer than it is refused, and its line dropped.
    {"ZerosLongerThanTheBuffer", "-" + digits(70000, '0') + "2147483648\n9\n", {9}, "...\" is too long; expected a whole number"},
    {"SignedZeroOfAnyLength", "+" + digits(600, '0') + " -" + digits(600, '0') + "\n", {0, 0}, ""},
    {"LongLineOfRubbish", digits(200000, 'x') + " 1\n6\n", {6}, "is not a whole number"},
};

// gtest calls this to name a row in a failure by its name rather than by printing its input, which
// runs to 200000 bytes in LongLineOfRubbish.
void PrintTo(const IntCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadIntTable : public testing::TestWithParam<IntCase> {};

TEST_P(ReadIntTable, Values)
{
    // Every value readIntOrEnd gives is collected until it returns an empty optional, so values
    // holds all reads made before the input ended.
    const IntCase& row = GetParam();
    useInputText(row.input);
    // Capture starts before the first read because the notes are written during the reads;
    // starting later would miss them.
    testing::internal::CaptureStderr();
    std::vector<int> values;
    while (auto value = readIntOrEnd())
        values.push_back(*value);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(values, row.values);
    // An empty errorHas demands that standard error stays silent; otherwise only the given part
    // must appear, so the rest of the wording may differ.
    if (row.errorHas.empty())
        EXPECT_EQ(errors, "");
    else
        EXPECT_NE(errors.find(row.errorHas), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Tokens, ReadIntTable, testing::ValuesIn(intCases), NamedByRow());

// readInt takes only the digits and leaves the line end unread, which is why the
// DiscardPendingInput test calls discardPendingInput before it reads a line.
TEST(ReadInt, LeavesTheCharacterAfterTheNumber)
{
    useInputText("42\nrest");
    EXPECT_EQ(readInt(), 42);
    EXPECT_EQ(unreadInput(), "\nrest");
}

// Each refused token gives exactly one note line, prefixed "input_test: ", and reading goes on
// until a whole number is found.
TEST(ReadInt, OneNoteLinePerRejectedToken)
{
    useInputText("a\nb\n1\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(readInt(), 1);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
        "input_test: \"a\" is not a whole number; expected a whole number from -2147483648 to 2147483647\n"
        "input_test: \"b\" is not a whole number; expected a whole number from -2147483648 to 2147483647\n");
}

// Unlike readIntOrEnd, readInt has no way to return nothing, so a blank-only input ends the
// process with status 1. The input is set inside the death statement so that the process being
// checked sees it.
TEST(ReadIntDeathTest, EndOfInputEndsTheProgramWithStatusOne)
{
    EXPECT_EXIT((useInputText(" \n"), readInt()), testing::ExitedWithCode(1),
        "input_test: input ended while waiting for a number\n");
}

// Blanks and line ends before a word are skipped and the read stops before the next blank; the
// "\r" is left behind with "\n". The third read finds only "\r\n", so readWordOrEnd returns false.
TEST(ReadWord, SkipsBlanksAndStopsBeforeTheNextBlank)
{
    useInputText("  \n Ann Lee\r\n");
    // Twelve bytes hold 11 characters and the terminating NUL.
    char word[12];
    readWord(word, sizeof word, "name");
    EXPECT_STREQ(word, "Ann");
    EXPECT_EQ(unreadInput(), " Lee\r\n");
    readWord(word, sizeof word, "name");
    EXPECT_STREQ(word, "Lee");
    EXPECT_EQ(unreadInput(), "\r\n");
    EXPECT_FALSE(readWordOrEnd(word, sizeof word, "name"));
}

// "Maximilianuss" has 13 letters: the first 11 are kept, the note names 11, and the remaining "ss"
// is dropped so that the next read sees 30.
TEST(ReadWord, LongWordKeepsWhatFitsAndDropsTheRestOfTheWord)
{
    useInputText("Maximilianuss 30\n");
    char word[12];
    testing::internal::CaptureStderr();
    readWord(word, sizeof word, "name");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "input_test: the name was shortened to its first 11 characters\n");
    EXPECT_STREQ(word, "Maximilianu");
    EXPECT_EQ(readInt(), 30);
}

// shortened says whether the note about shortening must appear.
struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
    bool shortened;
};

// The lines are read into char[10], so at most 9 characters fit. Fifteen z's give 9 z's, the other
// 6 are dropped and "next" follows. A "\r" directly before "\n" is removed and does not count
// toward the 9; a "\r" elsewhere in the line is kept as text.
const LineCase lineCases[] = {
    {"KeepsBlanks", "  a b  \n", {"  a b  "}, false},
    {"EmptyLine", "\n\n", {"", ""}, false},
    {"CrLf", "x\r\ny\r\n", {"x", "y"}, false},
    {"CrInsideTheLineIsText", "a\rb\n", {"a\rb"}, false},
    {"LastLineWithoutLineEnd", "one\ntwo", {"one", "two"}, false},
    {"ExactlyFits", std::string(9, 'z') + "\n", {std::string(9, 'z')}, false},
    {"TooLongDropsTheRest", std::string(15, 'z') + "\nnext\n", {std::string(9, 'z'), "next"}, true},
    {"CrLfNotCountedInTheLength", std::string(9, 'z') + "\r\n", {std::string(9, 'z')}, false},
};

void PrintTo(const LineCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTable, Lines)
{
    const LineCase& row = GetParam();
    useInputText(row.input);
    testing::internal::CaptureStderr();
    std::vector<std::string> lines;
    char line[10];
    while (readLineOrEnd(line, sizeof line, "line"))
        lines.emplace_back(line);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines, row.lines);
    // The presence of the note is compared with shortened, so a row marked false also fails if a
    // note appears.
    EXPECT_EQ(errors.find("the line was shortened to its first 9 characters") != std::string::npos, row.shortened)
        << errors;
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadLineTable, testing::ValuesIn(lineCases), NamedByRow());

// readInt leaves " and more\r\n"; without the discard, readLine would get that rest instead of
// "Ann Lee".
TEST(DiscardPendingInput, DropsTheRestOfTheLineAfterANumber)
{
    useInputText("101 and more\r\nAnn Lee\n");
    EXPECT_EQ(readInt(), 101);
    discardPendingInput();
    char line[24];
    readLine(line, sizeof line, "name");
    EXPECT_STREQ(line, "Ann Lee");
}

// readChar returns line ends as characters and -1 once the input is used up.
TEST(ReadChar, TakesLineEndsAndReportsTheEnd)
{
    useInputText("\nx");
    EXPECT_EQ(readChar(), '\n');
    EXPECT_EQ(readChar(), 'x');
    EXPECT_EQ(readChar(), -1);
}

struct FloatsCase {
    const char* name;
    std::string input;
    std::vector<float> values;  // empty: input ends first
    std::string errorHas;
};

// A comma must follow each number directly. On a line that breaks the form, the whole line is
// dropped and the three numbers are taken from a later line: BlankBeforeComma refuses "1 ,2,3" and
// reads 7,8,9. EndsInTheMiddle, "1,2", ends without a note.
const FloatsCase floatsCases[] = {
    {"BlankAfterEachComma", "1, -3, 2\n", {1, -3, 2}, ""},
    {"NoBlanks", "1,-3,2\n", {1, -3, 2}, ""},
    {"ThreeLines", "1,\n-3,\n2\n", {1, -3, 2}, ""},
    {"Decimals", "+.5, 2.25e1, -0.125\n", {0.5f, 22.5f, -0.125f}, ""},
    {"BlanksOnlyStartsAgain", "1 -3 2\n4,5,6\n", {4, 5, 6}, "',' must follow each number directly"},
    {"BlankBeforeComma", "1 ,2,3\n7,8,9\n", {7, 8, 9}, "',' must follow each number directly"},
    {"WrongSeparator", "1;2;3\n1,1,1\n", {1, 1, 1}, "\";2;3\" does not follow the form"},
    {"LetterInPlaceOfNumber", "1,x,3\n2,2,2\n", {2, 2, 2}, "\"x,3\" is not a number"},
    {"OutOfRange", "1e60,1,1\n3,3,3\n", {3, 3, 3}, "is out of range"},
    {"ManyDigitsReadByValue", "2." + std::string(600, '0') + ", " + std::string(600, '0') + "1e-1, 0.5" + std::string(900, '0') + "\n",
        {2, 0.1f, 0.5f}, ""},
    {"HugeExponentOfZero", "0e99999999999999999999, 1, 1\n", {0, 1, 1}, ""},
    // Too small for a float: read as the C library reads it, 0 or the nearest subnormal.
    {"RoundsToZero", "1e-50, 2, 4\n", {0, 2, 4}, ""},
    {"RoundsToASubnormal", "1e-45, -1e-46, 0." + std::string(400, '0') + "1\n", {1.4e-45f, -0.0f, 0}, ""},
    {"PlusBeforeInfinity", "+inf, 1, +2\n", {HUGE_VALF, 1, 2}, ""},
    {"EndsInTheMiddle", "1,2", {}, ""},
    {"Nothing", "", {}, ""},
};

void PrintTo(const FloatsCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadFloatsTable : public testing::TestWithParam<FloatsCase> {};

TEST_P(ReadFloatsTable, Values)
{
    const FloatsCase& row = GetParam();
    useInputText(row.input);
    testing::internal::CaptureStderr();
    // The values are zeroed so that a failed read leaves known contents.
    float values[3] = {};
    bool read = readThreeFloatsOrEnd(values[0], values[1], values[2]);
    std::string errors = testing::internal::GetCapturedStderr();
    if (row.values.empty()) {
        EXPECT_FALSE(read);
    } else {
        // ASSERT stops the test here, so that values are not compared after a read that failed.
        ASSERT_TRUE(read) << errors;
        EXPECT_EQ(std::vector<float>(values, values + 3), row.values);
    }
    if (row.errorHas.empty())
        EXPECT_EQ(errors, "");
    else
        EXPECT_NE(errors.find(row.errorHas), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Forms, ReadFloatsTable, testing::ValuesIn(floatsCases), NamedByRow());

TEST(ReadFloats, TakesInfinityAndNotANumber)
{
    useInputText("inf, -INF, nan\n");
    float values[3] = {};
    ASSERT_TRUE(readThreeFloatsOrEnd(values[0], values[1], values[2]));
    EXPECT_EQ(values[0], HUGE_VALF);
    EXPECT_EQ(values[1], -HUGE_VALF);
    // NaN is the only value unequal to itself, so this checks that "nan" was read as NaN.
    EXPECT_NE(values[2], values[2]);
}

// Digits past the hundreds still decide the rounding: 2^53 + 1 lies halfway between two doubles,
// and only a non-zero digit far behind it tips it upwards.
TEST(ReadDouble, LongNumbersByValueAndRoundedRight)
{
    std::string zeros(900, '0');
    // Traced: "2." plus 900 zeros is 2. 9007199254740993 is halfway between two doubles and, with
    // only zeros after it, rounds to the even 9007199254740992; a final 1 after the zeros gives
    // 9007199254740994. "-" plus zeros, then "0.25e+" plus zeros and "1", is -0.25e1 = -2.5.
    std::string input = "2." + zeros + " 9007199254740993." + zeros + " 9007199254740993." + zeros + "1 -"
        + zeros + "0.25e+" + zeros + "1\n";
    useInputText(input);
    testing::internal::CaptureStderr();
    std::vector<double> values;
    while (auto value = readDoubleOrEnd())
        values.push_back(*value);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(values, (std::vector<double>{2, 9007199254740992.0, 9007199254740994.0, -2.5}));
}

// A value too small for a double is read as 0 or the nearest subnormal, its sign kept; one too
// large is refused.
TEST(ReadDouble, TooSmallIsZeroOrSubnormalTooLargeIsRefused)
{
    // 1e-400 and 0.(400 zeros)1 are below every double and read as 0; -1e-400 reads as -0; 1e-320
    // is a subnormal; 1e400 is refused with its line, so the fifth value is the 5 on the next
    // line.
    std::string input = "1e-400 -1e-400 0." + std::string(400, '0') + "1 1e-320 1e400\n5\n";
    useInputText(input);
    testing::internal::CaptureStderr();
    std::vector<double> values;
    while (auto value = readDoubleOrEnd())
        values.push_back(*value);
    std::string errors = testing::internal::GetCapturedStderr();
    // The check on the size stops the test before the indexed checks below could read past the
    // end.
    ASSERT_EQ(values.size(), 5u) << errors;
    EXPECT_EQ(values[0], 0.0);
    // -0.0 == 0.0 holds, so signbit is what checks that the sign was kept.
    EXPECT_TRUE(values[1] == 0.0 && std::signbit(values[1]));
    EXPECT_EQ(values[2], 0.0);
    EXPECT_EQ(values[3], 1e-320);
    EXPECT_EQ(values[4], 5.0);
    EXPECT_NE(errors.find("\"1e400\" is out of range"), std::string::npos) << errors;
}

TEST(ReadDouble, DecimalNotationOnly)
{
    // "1e3" is taken as 1000 but "inf" is refused; "0.5x" gives 0.5, as "12abc" gives 12 in the
    // int table.
    useInputText("2.5 -1 +.5 1e3 inf\n7 abc\n-\n0.5x");
    testing::internal::CaptureStderr();
    std::vector<double> values;
    while (auto value = readDoubleOrEnd())
        values.push_back(*value);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(values, (std::vector<double>{2.5, -1, 0.5, 1000, 7, 0.5}));
    EXPECT_NE(errors.find("\"inf\" is not a number"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"abc\" is not a number"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"-\" is not a number"), std::string::npos) << errors;
}

}  // namespace

// Bytes that came while the terminal was in key mode had no echo: a read shows them as the
// terminal would have, a line at a time, when it takes the first byte of the line.
namespace keymode {

// The lambda in watchEcho refers to this variable directly instead of capturing it.
std::string echoed;

// The bytes are written straight into the room that inputRoom offers, then addInput records their
// count and mode. A failed ASSERT_GE returns from add only, so the copy is skipped but the calling
// test goes on.
void add(std::string_view bytes, bool keyMode)
{
    InputRoom room = inputRoom();
    ASSERT_GE(room.size, bytes.size());
    std::copy(bytes.begin(), bytes.end(), room.bytes);
    addInput(bytes.size(), keyMode);
}

// What the input layer shows on the terminal, kept here instead, from now on.
void watchEcho()
{
    // Cleared so that each test sees only its own echo.
    echoed.clear();
    showKeyModeInputWith([](const char* bytes, std::size_t count) { echoed.append(bytes, count); });
}

}  // namespace keymode

TEST(KeyModeInput, EachLineIsShownWhenAReadTakesItsFirstByte)
{
    // Empties the input so that the test's bytes come only through add.
    useInputText("");
    keymode::watchEcho();
    // Only the "Cl" of "Clerk" arrives in key mode; "erk\n" comes in line mode, when the terminal
    // itself echoes.
    keymode::add("101\nAnn Lee\nCl", true);
    keymode::add("erk\n", false);
    EXPECT_EQ(readInt(), 101);
    EXPECT_EQ(keymode::echoed, "101\n");
    discardPendingInput();
    char line[30];
    readLine(line, sizeof line, "name");
    EXPECT_STREQ(line, "Ann Lee");
    EXPECT_EQ(keymode::echoed, "101\nAnn Lee\n");
    // A line begun in key mode and ended in line mode: only its key-mode part had no echo.
    readLine(line, sizeof line, "designation");
    EXPECT_STREQ(line, "Clerk");
    EXPECT_EQ(keymode::echoed, "101\nAnn Lee\nCl");
}

TEST(KeyModeInput, DropPastKeyModeBytesShowsOnlyThose)
{
    useInputText("");
    keymode::watchEcho();
    keymode::add("abc", true);
    keymode::add("defgh\nnext\n", false);
    // "abcdefgh\n" is dropped, yet only "abc" came in key mode and is shown; "next\n" stays
    // unread.
    discardPendingInput();
    EXPECT_EQ(keymode::echoed, "abc");
    EXPECT_EQ(unreadInput(), "next\n");
}
