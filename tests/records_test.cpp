// Transcripts of the person records and of keycount.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "transcript.h"

namespace {

// Each row handed to an INSTANTIATE_TEST_SUITE_P below becomes one test of this fixture, named by
// the row's first field through NamedByRow.
class Records : public testing::TestWithParam<Transcript> {};

TEST_P(Records, Transcript)
{
    checkTranscript(GetParam());
}

// ---- personecho, personlog, persontable ----

const std::string personPrompts = "Please enter name of person : Please enter age of person : ";

// A person as the output shows them, not as typed: a name the program cuts is written here already
// cut, so "Bartholomew_Jones" appears as "Bartholomew".
struct Entered {
    std::string name;  // as the program keeps it
    int age;
};

// The two report lines of one person, then a blank line; for number 2 and {"Bo", 7} this gives
// "The name of person 2 is Bo\nThe age of person 2 is 7\n\n".
std::string shownPerson(int number, const Entered& person)
{
    std::string n = std::to_string(number);
    return "The name of person " + n + " is " + person.name + "\nThe age of person " + n + " is "
        + std::to_string(person.age) + "\n\n";
}

// What `program` prints for the persons entered so far; fewer than five means input ended at
// the next prompt, which is printed alone (the name prompt, or both when `atAge`).
std::string persons(const std::string& program, const std::vector<Entered>& entered, bool atAge = false)
{
    std::string out;
    // Numbering runs on across both loops below, but for any one program only one loop adds
    // reports, so they are numbered from 1 up whichever program it is.
    int number = 0;
    for (const Entered& person : entered) {
        out += personPrompts;
        // personecho and personlog answer each person right after its two prompts, with a line end
        // first; persontable only prompts while names are entered.
        if (program != "persontable") {
            out += "\n";
            out += shownPerson(++number, person);
        }
    }
    // Fewer than five means input ended early, so persontable never reaches its table. Without
    // atAge a lone name prompt ends the output; with atAge the next name was read too, so both
    // prompts end it.
    if (entered.size() < 5)
        return out + (atAge ? personPrompts : "Please enter name of person : ");
    if (program == "persontable") {
        out += "\n";
        for (const Entered& person : entered)
            out += shownPerson(++number, person);
    }
    return out;
}

// fiveAnswers types exactly the persons of fivePersons, one answer per line, so rows can pair this
// input with persons(program, fivePersons).
const std::vector<Entered> fivePersons = {{"Alexander", 34}, {"Bo", 7}, {"Carla", 61}, {"Di", 19}, {"Eve", 45}};
const std::string fiveAnswers = "Alexander\n34\nBo\n7\nCarla\n61\nDi\n19\nEve\n45\n";

// The same cases for each of the three programs.
std::vector<Transcript> personCases(const std::string& program)
{
    // Row names get the program as a prefix, such as "personlog_five_persons", so the three suites
    // built from these same cases stay apart.
    auto row = [&](const std::string& name, std::string input, std::string output, int status = 0,
                   std::string errorHas = "") {
        return Transcript{program + "_" + name, program, std::move(input), std::move(output), status, std::move(errorHas)};
    };
    // In two_word_name, "Lee" is read as the age, refused, and 30 is taken in its place. In
    // name_cut_between_characters ten bytes are kept and the note counts nine characters. The
    // end_of_input rows exit with 1: a line of blanks after Bo counts as no name, and a trailing
    // "Bo" leaves only Ann's answers read and the age prompt waiting.
    return {
        // A shorter name after a longer one shows only itself in the one buffer.
        row("five_persons", fiveAnswers, persons(program, fivePersons)),
        row("name_and_age_on_one_line", "Alexander 34\nBo 7\nCarla 61\nDi 19\nEve 45\n", persons(program, fivePersons)),
        row("everything_on_one_line", "Alexander 34 Bo 7 Carla 61 Di\t19 Eve 45", persons(program, fivePersons)),
        row("two_word_name", "Ann Lee\n30\nBo\n7\nCarla\n61\nDi\n19\nEve\n45\n",
            persons(program, {{"Ann", 30}, {"Bo", 7}, {"Carla", 61}, {"Di", 19}, {"Eve", 45}}), 0,
            "\"Lee\" is not a whole number"),
        row("zero_and_negative_ages", "A 0\nB -1\nC -2147483648\nD 2147483647\nE +5\n",
            persons(program, {{"A", 0}, {"B", -1}, {"C", -2147483648}, {"D", 2147483647}, {"E", 5}})),
        row("eleven_characters_fit", "Abcdefghijk 1\nB 2\nC 3\nD 4\nE 5\n",
            persons(program, {{"Abcdefghijk", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}})),
        row("overlong_name_is_shortened", "Bartholomew_Jones 1\nB 2\nC 3\nD 4\nE 5\n",
            persons(program, {{"Bartholomew", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}}), 0,
            program + ": the name was shortened to its first 11 characters\n"),
        // "Jürgen-Maß" takes 12 bytes: the ß would not fit whole and is left out.
        row("name_cut_between_characters", "J\xc3\xbcrgen-Ma\xc3\x9f 1\nB 2\nC 3\nD 4\nE 5\n",
            persons(program, {{"J\xc3\xbcrgen-Ma", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}}), 0,
            program + ": the name was shortened to its first 9 characters\n"),
        row("crlf_line_ends", "Ann\r\n30\r\nBo\r\n7\r\nC\r\n1\r\nD\r\n2\r\nE\r\n3\r\n",
            persons(program, {{"Ann", 30}, {"Bo", 7}, {"C", 1}, {"D", 2}, {"E", 3}})),
        row("malformed_age_is_asked_again", "Ann\nthirty\n30\nBo 7 C 1 D 2 E 3\n",
            persons(program, {{"Ann", 30}, {"Bo", 7}, {"C", 1}, {"D", 2}, {"E", 3}}), 0, "\"thirty\" is not a whole number"),
        row("end_of_input_at_a_name", "Ann 30\nBo 7\n  \n", persons(program, {{"Ann", 30}, {"Bo", 7}}), 1,
            program + ": input ended while waiting for a name\n"),
        row("end_of_input_at_an_age", "Ann 30\nBo", persons(program, {{"Ann", 30}}, true), 1,
            program + ": input ended while waiting for a number\n"),
        row("end_of_input_at_once", "", "Please enter name of person : ", 1, "input ended while waiting for a name"),
    };
}

INSTANTIATE_TEST_SUITE_P(Personecho, Records, testing::ValuesIn(personCases("personecho")), NamedByRow());
INSTANTIATE_TEST_SUITE_P(Personlog, Records, testing::ValuesIn(personCases("personlog")), NamedByRow());
INSTANTIATE_TEST_SUITE_P(Persontable, Records, testing::ValuesIn(personCases("persontable")), NamedByRow());

// ---- keycount ----

const std::string sizePrompt = "Enter the size of the list: ";

// keycount's output after `sizePrompts` size prompts: the values, then the key's count.
std::string keycount(int sizePrompts, const std::string& values, int key, int count)
{
    // The size prompt is repeated sizePrompts times. Every row here passes 1, even where a size is
    // refused and read again, so those rows expect the prompt printed once.
    return repeated(sizePrompt, sizePrompts) + "Printing the list:\n" + values
        + "\nEnter the key to find it's occurence: " + std::to_string(key) + " occurs for " + std::to_string(count)
        + " times.\n";
}

// The lists keycount prints for sizes 10 and 20, each value followed by four spaces; the first ten
// values of twenty differ from ten. Counted by hand: 4 occurs three times in ten and 1 once, and 7
// occurs three times in twenty, where no value exceeds 18.
const std::string ten = "1    7    4    0    9    4    8    8    2    4    ";
const std::string twenty = "1    7    14    0    9    4    18    18    2    4    5    5    1    7    1    11    15    2    7    16    ";
// A size beyond the array is refused as a number out of range is, and the same read waits again.
const std::string sizeRule = "is out of range; expected a whole number from 0 to 20\n";

// In size_largest_is_asked_again both extreme sizes are refused, then 0 is taken and key 1 is
// found 0 times in the empty list. In rest_of_a_rejected_line_is_dropped the 10 after 21 is lost,
// so 20 becomes the size and 7 the key.
const Transcript keycountCases[] = {
    {"size_10_key_found", "keycount", "10\n4\n", keycount(1, ten, 4, 3)},
    {"size_10_key_absent", "keycount", "10\n3\n", keycount(1, ten, 3, 0)},
    {"size_10_first_and_last", "keycount", "10 1\n", keycount(1, ten, 1, 1)},
    {"size_20", "keycount", "20\n7\n", keycount(1, twenty, 7, 3)},
    {"size_20_key_not_below_size", "keycount", "20\n20\n", keycount(1, twenty, 20, 0)},
    {"size_1", "keycount", "1\n0\n", keycount(1, "0    ", 0, 1)},
    {"size_0", "keycount", "0\n0\n", keycount(1, "", 0, 0)},
    {"key_negative", "keycount", "10\n-4\n", keycount(1, ten, -4, 0)},
    {"key_equal_to_size", "keycount", "10\n10\n", keycount(1, ten, 10, 0)},
    {"key_far_outside", "keycount", "10\n-2147483648\n", keycount(1, ten, -2147483648, 0)},
    {"size_21_is_asked_again", "keycount", "21\n10\n4\n", keycount(1, ten, 4, 3), 0, sizeRule},
    {"size_minus_1_is_asked_again", "keycount", "-1\n10\n4\n", keycount(1, ten, 4, 3), 0, sizeRule},
    {"size_largest_is_asked_again", "keycount", "2147483647\n-2147483648\n0\n1\n", keycount(1, "", 1, 0), 0, sizeRule},
    // A rejected size takes the rest of its line with it, as a number that cannot be read does.
    {"rest_of_a_rejected_line_is_dropped", "keycount", "21 10\n20\n7\n", keycount(1, twenty, 7, 3), 0, sizeRule},
    {"malformed_size", "keycount", "ten\n10\n4\n", keycount(1, ten, 4, 3), 0, "\"ten\" is not a whole number"},
    {"malformed_key", "keycount", "10\nfour\n4\n", keycount(1, ten, 4, 3), 0, "\"four\" is not a whole number"},
    {"end_of_input_at_the_size", "keycount", "", sizePrompt, 1, "keycount: input ended while waiting for a number\n"},
    {"end_of_input_after_a_rejected_size", "keycount", "30", sizePrompt, 1, "input ended while waiting for a number"},
    {"end_of_input_at_the_key", "keycount", "1\n",
        sizePrompt + "Printing the list:\n0    \nEnter the key to find it's occurence: ", 1,
        "input ended while waiting for a number"},
};

INSTANTIATE_TEST_SUITE_P(Keycount, Records, testing::ValuesIn(keycountCases), NamedByRow());

}  // namespace
