// The verdicts as a person reads them, and as course platforms take them in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run.h"

struct Tally {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};

// Text as a JSON string, in its quotes: escaped as the format needs, and any byte that is not part
// of a UTF-8 character as U+FFFD.
std::string jsonText(std::string_view text);

Tally tally(const std::vector<CaseResult>& results);

// One case: "PASS name", or "FAIL name: reason" and the dialogue up to the first difference, or
// "SKIP name: why". A hidden case that fails shows only that it failed, unless withHidden.
std::string caseText(const CaseResult& result, bool withHidden = false);

// "N passed, N failed", and how many were skipped when any were.
std::string closingLine(const Tally& counts);

// What a report says besides the cases: how the submission was built ("program", "built",
// "warnings", ...), the compiler's warnings, if any, and what is not confined on this system
// (confinementNote()), if anything.
struct RunNotes {
    std::string build;
    std::string warnings;
    std::string confinement;
};

// The build, the counts, and an object per case. A hidden case gives its name, verdict, points
// and exit status only: its text, its output and its reason stay out.
std::string jsonReport(const std::vector<CaseResult>& results, const RunNotes& notes);

// Gradescope's results.json: a test per case that ran, worth the case's points, its report in a
// Markdown code block (fixed width, so the mark under a difference stays in place), visibility as
// the case says; the closing line and the compiler's warnings as the output of the whole.
std::string gradescopeReport(const std::vector<CaseResult>& results, double seconds, const RunNotes& notes);

// Gradescope's results for a check that could not run: no points, and the message.
std::string gradescopeFailure(const std::string& message);
