// The transcript cases of a program, as a case file holds them (listlessons-cases(5)): a
// dialogue of what the program prints up to each wait and what is typed then, the exit status,
// and what standard error must hold.
#pragma once

#include <cstddef>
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

// `any`: standard error is not looked at (a teacher's policy, below).
enum class ErrorRule { empty, exact, contains, any };

// How a teacher has standard error checked: as each case says; not at all; or only required
// empty where the case expects the program to succeed (exit status 0, nothing on standard
// error), so a learner's own error messages need not match the collection's word for word.
enum class ErrorPolicy { checked, ignored, emptyOnSuccess };

struct Case {
    std::string name;
    std::string about;         // free text shown in reports
    std::string file;          // the file it came from, and its line
    int line = 0;
    bool hidden = false;       // details kept from learners; hidden on course platforms
    bool houseRule = false;    // checks one of the collection's own rules: run with --all
    bool terminal = false;     // runs at a pseudo-terminal only (any case with a key)
    bool pipe = false;         // runs through a pipe only: what it types is a script's, not a person's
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
    bool pipe = false;                // said at the top: every case without a key is a pipe's only
    bool policySet = false;           // the file says how standard error is checked
    ErrorPolicy errorPolicy = ErrorPolicy::checked;
    std::vector<std::string> errors;  // "file:line: what is wrong"; the cases are unusable then
};

// Bounds on what is read: a case file larger than the first, or with a line longer than the
// second, is refused with an error that names the bound (and reading stops there, so a device
// that never ends, such as /dev/zero, is not read forever).
constexpr std::size_t caseFileLimit = 16 * 1024 * 1024;
constexpr std::size_t caseLineLimit = 1024 * 1024;

// Reads the text of a case file; `fileName` names it in the errors and in each case. Every error
// is kept, in the order of the lines. Linear in the size of the text.
CaseFile parseCases(std::string_view text, const std::string& fileName);

// The same for a file on disk; an error when it cannot be read, is a folder, or is too large.
CaseFile readCaseFile(const std::string& path);

// "checked", "ignored" or "empty-on-success"; false for another word.
bool errorPolicyNamed(std::string_view word, ErrorPolicy& policy);

// The word for a policy, as the command line and the case files write it.
std::string errorPolicyName(ErrorPolicy policy);

// The rule a case's standard error is held to under a policy.
void applyErrorPolicy(Case& testCase, ErrorPolicy policy);

// The cases of several files, in order: every error of every file, and a case that takes the
// name of one in an earlier file. `policy`, when given on the command line, holds for every
// file; otherwise each file's own (checked when it names none).
struct CaseSet {
    std::vector<Case> cases;
    bool keepsMemory = false;
    std::vector<std::string> errors;
};
CaseSet readCaseFiles(const std::vector<std::string>& paths, const ErrorPolicy* policy);

// Of the candidates, the one nearest to a misspelt name (a few letters added, left out, changed
// or swapped); empty when none is near.
std::string nearestName(std::string_view name, const std::vector<std::string>& candidates);

// Why the case cannot be typed at a terminal ("types text without Enter"), or nothing: its
// input is a script's (marked pipe), or holds what a terminal takes as editing keys, or a line
// without its Enter.
std::string pipeOnly(const Case& testCase);

// Whether the case types or presses anything, and where its input ends.
bool givesInput(const Case& testCase);
bool endsInput(const Case& testCase);

// Everything the case sends, in order: typed text and keys as they are.
std::string allInput(const Case& testCase);
