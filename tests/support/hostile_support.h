// What the hostile-input tests share: each program's vocabulary (the messages it may print, as
// format strings), a valid dialogue for it, and a check that an output is made only of that
// vocabulary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ProgramProfile {
    std::string name;
    // Format strings of everything the program may print. Conversions: %d an integer, %f a float
    // with six decimals (or inf/nan), %g a number in stream notation, %p an address in hex, %c any
    // character but a line end, %k one printable character (an echoed key), %s any text up to the
    // line end, %w a word (no blanks).
    std::vector<std::string> vocabulary;
    // Answers that take the program through its main transcript to a normal end ("" when the
    // program reads nothing).
    std::string dialogue;
    // It fails, saying so, when input ends while it waits for an answer (its cases show one).
    bool waitsForAnswers = false;
};

// Every program the build makes (add_program), in its order, and each one's profile: what its
// case file shows, with what profilesBeyondCases adds for some.
const std::vector<ProgramProfile>& programProfiles();
std::vector<std::string> programNames();

// The programs that profilesBeyondCases names but the build does not make: none, unless the
// table has drifted.
std::vector<std::string> profilesWithoutProgram();

const ProgramProfile& profileOf(std::string_view name);

// Empty when output is a sequence of vocabulary messages; otherwise says where it stops being one.
std::string vocabularyMismatch(std::string_view output, const std::vector<std::string>& vocabulary);

// Standard error without LeakSanitizer's count of the suppressions it used (the blocks a program
// keeps on purpose), which it prints unless told not to: that count is no report.
std::string withoutSuppressionCount(std::string_view errors);

// Checks that every line of standard error is a note of the program ("name: ..."), that there is
// no sanitizer report, and that there are no more notes than the input can account for. Empty
// when all holds.
std::string standardErrorProblem(std::string_view program, std::string_view input, std::string_view errors);
