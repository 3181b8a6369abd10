// The summary of a class: a row per submission, as a table for the terminal, as CSV and as JSON;
// and files written whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "submission.h"

// The table: a row per submission and a closing line. Names and reasons come from learners and
// their programs: what a terminal would act on is written out.
std::string summaryTable(const std::vector<SubmissionResult>& rows);

// The same rows as CSV (RFC 4180: a header line, text fields in double quotes, CR LF line ends).
std::string summaryCsv(const std::vector<SubmissionResult>& rows);

// The same rows as JSON, with the program checked, where each report went, and what is not
// confined on this system (confinementNote()), if anything.
std::string summaryJson(const std::string& program, const std::vector<SubmissionResult>& rows,
    const std::vector<std::string>& reportFiles, const std::string& note);

// Writes the file through a temporary file beside it, renamed into place, so the file holds the
// old text or the new one and never a part; an error message, or empty.
std::string writeFileAtomically(const std::string& path, const std::string& text, bool executable = false);

// Whether the folder carries the checker's mark: a file by that name.
bool isFolderMarked(const std::string& folder, const char* mark);

// A folder for the checker to write into, made or taken over: a new or empty folder, or one that
// carries the mark of an earlier run. A folder with other files in it is someone's own, and none
// of them is overwritten: an error message says so. `what` names the folder in messages.
std::string claimFolder(const std::string& folder, const char* mark, const std::string& what);
