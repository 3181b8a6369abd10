// Transcripts of the arithmetic programs.
#include <gtest/gtest.h>

#include <string>

#include "transcript.h"

namespace {

class Arithmetic : public testing::TestWithParam<Transcript> {};

TEST_P(Arithmetic, Transcript)
{
    checkTranscript(GetParam());
}

const std::string coefficientsHeading = "Please enter three values for a, b, and c\n";

// quadroots' whole output: the echo of a, b and c, d, both roots and the value returned.
std::string roots(const std::string& echo, const std::string& d, const std::string& root1,
    const std::string& root2, const std::string& result)
{
    return coefficientsHeading + echo + " \nDiscriminant= " + d + "\nRoot1= " + root1 + "\nRoot2= " + root2
        + "\n\nThe roots are = " + result;
}

const std::string factorsEcho = "1.000000 -3.000000 2.000000";
const std::string factors = roots(factorsEcho, "1.000000", "1.000000", "2.000000", "0.000000");
const std::string largest = "300000000549775575777803994281145270272.000000";

const Transcript quadratics[] = {
    {"two_roots", "quadroots", "1, -3, 2\n", factors},
    {"double_root", "quadroots", "1, 2, 1\n", roots("1.000000 2.000000 1.000000", "0.000000", "-1.000000", "-1.000000", "-1.000000")},
    {"symmetric_roots", "quadroots", "1, 0, -4\n", roots("1.000000 0.000000 -4.000000", "4.000000", "-2.000000", "2.000000", "0.000000")},
    {"negative_a_gives_larger_root_first", "quadroots", "-1, 0, 4\n", roots("-1.000000 0.000000 4.000000", "4.000000", "2.000000", "-2.000000", "0.000000")},
    {"signed_zero_roots_compare_equal", "quadroots", "1, 0, 0\n", roots("1.000000 0.000000 0.000000", "0.000000", "-0.000000", "0.000000", "-0.000000")},
    {"fractions", "quadroots", "3, 7, 1\n", roots("3.000000 7.000000 1.000000", "6.082763", "-2.180460", "-0.152873", "0.000000")},
    // b*b is 16785409, which a float cannot hold: the discriminant is worked in double.
    {"discriminant_in_double", "quadroots", "1, 4097, 0\n", roots("1.000000 4097.000000 0.000000", "4097.000000", "-4097.000000", "0.000000", "0.000000")},
    // d is rounded to a float (999.997999... becomes 999.997986) before the roots are taken;
    // the cancellation in -b + d shows the difference in root2.
    {"d_rounded_to_float", "quadroots", "1, 1000, 1\n", roots("1.000000 1000.000000 1.000000", "999.997986", "-999.999023", "-0.001007", "0.000000")},
};

INSTANTIATE_TEST_SUITE_P(Roots, Arithmetic, testing::ValuesIn(quadratics), NamedByRow());

const std::string nanRoots = roots("1.000000 0.000000 1.000000", "nan", "nan", "nan", "nan");

// Infinities and not-a-number values read the same on every platform, never "-nan".
const Transcript specialValues[] = {
    {"negative_discriminant", "quadroots", "1, 0, 1\n", nanRoots},
    {"a_is_zero", "quadroots", "0, 2, 1\n", roots("0.000000 2.000000 1.000000", "2.000000", "-inf", "nan", "-inf")},
    {"all_zero", "quadroots", "0, 0, 0\n", roots("0.000000 0.000000 0.000000", "0.000000", "nan", "nan", "nan")},
    {"d_overflows_a_float", "quadroots", "-3e38, 0, 3e38\n", roots("-" + largest + " 0.000000 " + largest, "inf", "inf", "-inf", "0.000000")},
    {"infinity_typed", "quadroots", "1, -inf, 0\n", roots("1.000000 -inf 0.000000", "inf", "nan", "inf", "nan")},
    {"negative_nan_typed", "quadroots", "-nan, 1, 1\n", roots("nan 1.000000 1.000000", "nan", "nan", "nan", "nan")},
};

INSTANTIATE_TEST_SUITE_P(SpecialValues, Arithmetic, testing::ValuesIn(specialValues), NamedByRow());

const std::string commaNote =
    "quadroots: ',' must follow each number directly; expected three numbers separated by commas, like 1, -3, 2\n";
const std::string numberEnded = "input ended while waiting for a number";

const Transcript coefficientForms[] = {
    {"no_blanks", "quadroots", "1,-3,2\n", factors},
    {"three_lines", "quadroots", "1,\n-3,\n2\n", factors},
    {"blank_lines_and_tabs_before_numbers", "quadroots", "\n  1,  \n\n -3,\t2\n", factors},
    {"crlf", "quadroots", "1,\r\n-3,\r\n2\r\n", factors},
    {"blanks_only_is_read_again_until_input_ends", "quadroots", "1 -3 2\n", coefficientsHeading, 1, commaNote},
    {"blanks_only_then_commas", "quadroots", "1 -3 2\n1, -3, 2\n", factors, 0, commaNote},
    {"letter_starts_the_form_again", "quadroots", "1, x, 2\n1, -3, 2\n", factors, 0, "\"x,\" is not a number"},
    {"out_of_range_starts_the_form_again", "quadroots", "1, 1e39, 2\n1, -3, 2\n", factors, 0, "\"1e39,\" is out of range"},
    {"end_of_input_midway", "quadroots", "1, -3,", coefficientsHeading, 1, numberEnded},
    {"end_of_input_at_once", "quadroots", "", coefficientsHeading, 1, numberEnded},
};

INSTANTIATE_TEST_SUITE_P(CoefficientForms, Arithmetic, testing::ValuesIn(coefficientForms), NamedByRow());

const std::string radiusPrompt = "Enter the length of the radius of your sphere: ";

std::string sphere(const std::string& radius, const std::string& volume)
{
    return radiusPrompt + "Volume of sphere with radius " + radius + " is " + volume + "\n";
}

const Transcript spheres[] = {
    {"radius_1", "spherevol", "1\n", sphere("1", "4.18879")},
    {"radius_2", "spherevol", "2\n", sphere("2", "33.5103")},
    {"radius_2_5", "spherevol", "2.5\n", sphere("2.5", "65.4498")},
    {"radius_0_5", "spherevol", "0.5\n", sphere("0.5", "0.523598")},
    // Full pi would show 523.599: the factor is built on 3.14159.
    {"radius_5", "spherevol", "5\n", sphere("5", "523.598")},
    {"radius_100", "spherevol", "100\n", sphere("100", "4.18879e+06")},
    {"radius_0", "spherevol", "0\n", sphere("0", "0")},
    {"radius_minus_1", "spherevol", "-1\n", sphere("-1", "-4.18879")},
    {"small_radius_in_exponent_form", "spherevol", "0.00001\n", sphere("1e-05", "4.18879e-15")},
    {"volume_overflows", "spherevol", "1e200\n", sphere("1e+200", "inf")},
    {"negative_volume_overflows", "spherevol", "-1e200\n", sphere("-1e+200", "-inf")},
    {"blank_lines_before_the_radius", "spherevol", "\n\n  3\r\n", sphere("3", "113.097")},
    {"malformed_radius_is_read_again", "spherevol", "abc\n2\n", sphere("2", "33.5103"), 0,
        "spherevol: \"abc\" is not a number; expected a number such as 2.5 or -1e3\n"},
    {"end_of_input", "spherevol", "", radiusPrompt, 1, "spherevol: " + numberEnded + "\n"},
    {"end_of_input_after_malformed_radius", "spherevol", "two\n", radiusPrompt, 1, numberEnded},
};

INSTANTIATE_TEST_SUITE_P(Sphere, Arithmetic, testing::ValuesIn(spheres), NamedByRow());

const std::string pairPrompt = "Enter two integers, and I will tell you\nthe relationships they satisfy: ";

std::string equalPair(const std::string& value)
{
    return pairPrompt + value + " is equal to " + value + "\n" + value + " is less than or equal to " + value
        + "\n" + value + " is greater than or equal to " + value + "\n";
}

std::string smallerFirst(const std::string& first, const std::string& second)
{
    return pairPrompt + first + " is not equal to " + second + "\n" + first + " is less than " + second + "\n"
        + first + " is less than or equal to " + second + "\n";
}

std::string largerFirst(const std::string& first, const std::string& second)
{
    return pairPrompt + first + " is not equal to " + second + "\n" + first + " is greater than " + second
        + "\n" + first + " is greater than or equal to " + second + "\n";
}

const Transcript pairs[] = {
    {"equal", "pairrelate", "5 5\n", equalPair("5")},
    {"smaller_first", "pairrelate", "3 7\n", smallerFirst("3", "7")},
    {"larger_first", "pairrelate", "7 3\n", largerFirst("7", "3")},
    {"negatives_are_signed", "pairrelate", "-1 0\n", smallerFirst("-1", "0")},
    {"two_negatives", "pairrelate", "-3 -8\n", largerFirst("-3", "-8")},
    {"two_lines", "pairrelate", "4\n9\n", smallerFirst("4", "9")},
    {"blank_lines_between", "pairrelate", "\n 4\r\n\n\t9\r\n", smallerFirst("4", "9")},
    {"plus_sign", "pairrelate", "+6 6\n", equalPair("6")},
    {"smallest_then_largest", "pairrelate", "-2147483648 2147483647\n", smallerFirst("-2147483648", "2147483647")},
    {"largest_then_smallest", "pairrelate", "2147483647 -2147483648\n", largerFirst("2147483647", "-2147483648")},
    {"smallest_twice", "pairrelate", "-2147483648 -2147483648\n", equalPair("-2147483648")},
    {"malformed_second_is_read_again", "pairrelate", "1 x\n2\n", smallerFirst("1", "2"), 0,
        "pairrelate: \"x\" is not a whole number"},
    {"out_of_range_is_read_again", "pairrelate", "2147483648\n1\n1\n", equalPair("1"), 0, "\"2147483648\" is out of range"},
    {"end_of_input_after_one", "pairrelate", "1\n", pairPrompt, 1, numberEnded},
    {"end_of_input_at_once", "pairrelate", "", pairPrompt, 1, numberEnded},
};

INSTANTIATE_TEST_SUITE_P(Relations, Arithmetic, testing::ValuesIn(pairs), NamedByRow());

// Each prompt must be on the pipe before the answer is sent, or the program waits for ever.
struct Dialogue {
    std::string name;
    std::string program;
    std::string prompt;
    std::string answer;
    std::string rest;  // what follows the prompt
};

void PrintTo(const Dialogue& row, std::ostream* out)
{
    *out << row.program;
}

const Dialogue dialogues[] = {
    {"spherevol", "spherevol", radiusPrompt, "2\n", "Volume of sphere with radius 2 is 33.5103\n"},
    {"pairrelate", "pairrelate", pairPrompt, "7 3\n", largerFirst("7", "3").substr(pairPrompt.size())},
    {"quadroots", "quadroots", coefficientsHeading, "1, -3, 2\n", factors.substr(coefficientsHeading.size())},
};

class PromptFirst : public testing::TestWithParam<Dialogue> {};

TEST_P(PromptFirst, ThePromptArrivesBeforeTheAnswerIsSent)
{
    const Dialogue& row = GetParam();
    Session session(row.program);
    ASSERT_TRUE(session.expect(row.prompt)) << escapedText(session.transcript());
    session.send(row.answer);
    RunResult result = session.finish();
    EXPECT_EQ(result.out, row.rest);
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, PromptFirst, testing::ValuesIn(dialogues), NamedByRow());

// spherevol writes through the C++ stream; a failed write must still be caught at exit.
TEST(SphereVolume, AFullDiskIsReported)
{
    RunOptions options;
    options.outputToFullDevice = true;
    checkTranscript({"full_disk", "spherevol", "2\n", "", 1, "spherevol: cannot write standard output"}, options);
}

}  // namespace
