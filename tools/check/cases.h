// The transcript cases of a program, as a case file holds them (listlessons-cases(5)): a
// dialogue of what the program prints up to each wait and what is typed then, the exit status,
// and what standard error must hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A piece of expected output: bytes, or an address the program prints in upper-case hexadecimal
// at the width of a pointer, the same one wherever it recurs within a case.
struct OutputPart {
    std::string text;
    bool address = false;
};

enum class StepKind { prints, types, key, endOfInput };

struct Step {
    StepKind kind = StepKind::prints;
    std::vector<OutputPart> parts;  // prints: the output; types and key: one part, the bytes sent
    int line = 0;                   // where it stands in its file
};

enum class ErrorRule { empty, exact, contains };

struct Case {
    std::string name;
    std::string about;         // free text shown in reports
    std::string file;          // the file it came from, and its line
    int line = 0;
    bool hidden = false;       // details kept from learners; hidden on course platforms
    bool houseRule = false;    // checks one of the collection's own rules: run with --all
    bool terminal = false;     // runs at a pseudo-terminal only (any case with a key)
    bool keepsMemory = false;  // the program keeps its memory to its end: no leak check
    double points = 1;         // what passing it is worth on a course platform
    std::string visibility;    // when a course platform shows it: visible, hidden, after_due_date or
                               // after_published; empty: hidden for a hidden case, else visible
    std::vector<Step> steps;
    int status = 0;
    ErrorRule errorRule = ErrorRule::empty;
    std::string errorText;
};

struct CaseFile {
    std::vector<Case> cases;
    bool keepsMemory = false;         // said at the top of the file: true of the program itself
    std::vector<std::string> errors;  // "file:line: what is wrong"; the cases are unusable then
};

// Reads the text of a case file; `fileName` names it in the errors and in each case.
CaseFile parseCases(std::string_view text, const std::string& fileName);

// The same for a file on disk; an error when it cannot be read.
CaseFile readCaseFile(const std::string& path);

// Whether the case types or presses anything, and where its input ends.
bool givesInput(const Case& testCase);
bool endsInput(const Case& testCase);

// Everything the case sends, in order: typed text and keys as they are.
std::string allInput(const Case& testCase);
