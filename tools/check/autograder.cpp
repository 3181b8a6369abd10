/*
 * Writes a Gradescope autograder into a folder. It writes setup.sh, run_autograder and README.md,
 * built from the request, copies the running checker into bin/ and copies the case files into
 * cases/. setupScript installs compilers at image build and runs the copied checker once.
 * runScript copies each submission into a scratch folder, runs the checker there and moves its
 * JSON into results/. teacherCases gives a teacher's file the same name in cases/ as in the
 * command that run_autograder runs, which keeps the copy and the script in step. writeFiles stops
 * at the first problem, and writeAutograder prints that problem and returns status 2.
 */
#include "autograder.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "summary.h"
#include "visible.h"

namespace {

namespace fs = std::filesystem;

// The marker name handed to claimFolder for an autograder folder.
const char* const autograderMark = ".listlessons-check-autograder";

// A teacher's case file as the autograder holds it: numbered, and named with letters, digits, '.',
// '_' and '-' only, so that the scripts need not quote it.
std::string teacherCases(const AutograderRequest& request, std::size_t i)
{
    // Only the file's base name is kept, with any other character turned into '_', and the index
    // keeps two files of the same base name apart. For example, extraCases[1] = "extra/my
    // cases.txt" becomes "teacher-2-my_cases.txt".
    std::string name = fs::path(request.extraCases[i]).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    return "teacher-" + std::to_string(i + 1) + "-" + name;
}

// A word for sh, in single quotes.
std::string shellWord(const std::string& word)
{
    // Inside single quotes sh takes every byte literally except the quote itself. Each quote
    // closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string setupScript(const AutograderRequest& request)
{
    // Under set -eu any failing command stops the image build. The chmod lets the unprivileged
    // user read the cases and run the checker, and the final --version run is the last command, so
    // a checker that cannot start fails the build.
    return std::string("#!/usr/bin/env bash\n"
                       "# Gradescope runs this once, as it builds the autograder's image: a C and a C++ compiler\n"
                       "# for the learners' source files")
        + (request.memcheck ? ", and valgrind for --memcheck" : "") + ".\n"
        + "# Written by listlessons-check " + request.version + " --gradescope-autograder.\n"
        + "set -eu\n"
          "export DEBIAN_FRONTEND=noninteractive\n"
          "apt-get update\n"
          "apt-get install -y --no-install-recommends gcc g++ libc6-dev"
        + (request.memcheck ? " valgrind" : "") + "\n"
        + "root=\"${AUTOGRADER_ROOT:-/autograder}\"\n"
          "chmod -R a+rX \"$root/source\"\n"
          "chmod 755 \"$root/source/bin/listlessons-check\" \"$root/source/run_autograder\"\n"
          "# The checker must run on this image: one built for a newer system fails here, as the\n"
          "# autograder is built, and not at the first submission.\n"
          "\"$root/source/bin/listlessons-check\" --version\n";
}

std::string checkCommand(const AutograderRequest& request)
{
    // $as_learner is left unquoted so that, when it holds the setpriv prefix, its words split, and
    // when it is empty it disappears. Case paths are safe in double quotes because teacherCases
    // leaves only safe characters. The program name and the options go through shellWord. The
    // command ends with a newline, so the status=$? that runScript puts next takes the checker's
    // exit status.
    std::string command = "$as_learner \"$source/bin/listlessons-check\" " + shellWord(request.program)
        + " --cases-dir \"$source/cases\"";
    for (std::size_t i = 0; i < request.extraCases.size(); ++i)
        command += " \\\n    --cases \"$source/cases/" + teacherCases(request, i) + "\"";
    for (const std::string& option : request.options)
        command += " " + shellWord(option);
    return command + " \\\n    --format=gradescope --submission . >\"$partial\"\n";
}

std::string runScript(const AutograderRequest& request)
{
    // The order matters. results/ is made first, the submission is copied to a fresh temporary
    // folder, and the run drops to nobody only when running as root with setpriv and a nobody user
    // available. A status above 2, or an empty partial file, gets a fixed JSON with score 0. The
    // JSON is built in the partial file and moved to results.json only at the end, so results.json
    // appears only once it is whole.
    return "#!/bin/sh\n"
           "# Gradescope runs this for each submission: the check of " + request.program + " on the files in\n"
           "# submission/, its results in results/results.json. AUTOGRADER_ROOT names another folder than\n"
           "# /autograder, to try it on a machine of your own (README.md).\n"
           "# Written by listlessons-check " + request.version + " --gradescope-autograder.\n"
           + "root=\"${AUTOGRADER_ROOT:-/autograder}\"\n"
           "source=\"$root/source\"\n"
           "results=\"$root/results\"\n"
           "mkdir -p \"$results\" || exit 1\n"
           "partial=\"$results/results.json.partial\"\n"
           "# The submission is checked in a folder of its own; where the autograder runs as root, the\n"
           "# learner's program runs as an unprivileged user, so it can change neither the autograder nor\n"
           "# the results.\n"
           "work=$(mktemp -d) || exit 1\n"
           "cp -R \"$root/submission/.\" \"$work/\" 2>/dev/null\n"
           "as_learner=\"\"\n"
           "if [ \"$(id -u)\" = 0 ] && command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1; then\n"
           "    chown -R nobody \"$work\"\n"
           "    as_learner=\"setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups --\"\n"
           "fi\n"
           "cd \"$work\" || exit 1\n"
        + checkCommand(request)
        + "status=$?\n"
          "# A missing or unusable submission has its results from the checker, with the reason; this is\n"
          "# for a checker that could not run at all.\n"
          "if [ \"$status\" -gt 2 ] || [ ! -s \"$partial\" ]; then\n"
          "    printf '%s\\n' '{\"score\": 0, \"output\": \"The autograder could not check the submission (the checker "
          "ended with status '\"$status\"'). The course staff can see why in the autograder output.\", \"tests\": []}' "
          ">\"$partial\"\n"
          "fi\n"
          "mv -f \"$partial\" \"$results/results.json\"\n"
          "cd / && rm -rf \"$work\"\n";
}

std::string readme(const AutograderRequest& request)
{
    // Markdown for the course staff, with the program name in the title, the command line and the
    // zip name.
    return "# Gradescope autograder: " + request.program
        + "\n\nWritten by `listlessons-check " + request.program + " --gradescope-autograder`. Each submission is\n"
          "checked against the transcript cases of the collection's `" + request.program + "`, and its results\n"
          "go to Gradescope: a test per case, its points, the report of a failing case in a fixed-width block.\n\n"
          "| File | What it is |\n|---|---|\n"
          "| `setup.sh` | run once as Gradescope builds the image: installs a C and a C++ compiler |\n"
          "| `run_autograder` | run for each submission: the check, written to `results/results.json` |\n"
          "| `bin/listlessons-check` | the checker itself |\n"
          "| `cases/` | the cases: the collection's, and any of your own |\n\n"
          "The submission is the one C or C++ source file in it (built first), or else its one program.\n"
          "A submission with none, or with several, gets a score of 0 and the reason. Cases that need a\n"
          "terminal (staffroll's keys) run only when the autograder was written with `--pty`; without it\n"
          "they are left out of the results.\n\n"
          "To upload, zip the contents of this folder, not the folder itself:\n\n"
          "    cd THIS-FOLDER && zip -r ../" + request.program + "-autograder.zip .\n\n"
          "The checker in `bin/` runs on systems with the C library it was built against or a newer one;\n"
          "`setup.sh` runs it once, so a checker too new for Gradescope's image fails when the image is\n"
          "built. Then build the collection on the image's system (or an older one) and write the\n"
          "autograder again.\n\n"
          "To try it on your own machine, give run_autograder a folder laid out as Gradescope's:\n\n"
          "    mkdir -p /tmp/ag/submission && cp listcompare.c /tmp/ag/submission/\n"
          "    ln -s \"$PWD\" /tmp/ag/source\n"
          "    AUTOGRADER_ROOT=/tmp/ag ./run_autograder && cat /tmp/ag/results/results.json\n";
}

// The whole file is read into memory before being written. The check on `in` catches a file that
// could not be opened.
std::string copyFile(const std::string& from, const std::string& to, bool executable)
{
    std::ifstream in(from, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
        return "cannot read " + from;
    return writeFileAtomically(to, text.str(), executable);
}

// Order of writing: scripts, README, the checker itself, the collection's cases, then the
// teacher's cases. The first problem ends the run, and files already written stay in place.
std::string writeFiles(const AutograderRequest& request)
{
    fs::path folder = request.folder;
    std::error_code error;
    // The folder is the checker's own: the cases of an earlier autograder go, so that none is
    // uploaded that this one does not run.
    fs::remove_all(folder / "cases", error);
    fs::create_directories(folder / "bin", error);
    fs::create_directories(folder / "cases", error);
    if (error)
        return "cannot make " + (folder / "cases").string() + ": " + error.message();
    std::string problem = writeFileAtomically((folder / "setup.sh").string(), setupScript(request), true);
    if (problem.empty())
        problem = writeFileAtomically((folder / "run_autograder").string(), runScript(request), true);
    if (problem.empty())
        problem = writeFileAtomically((folder / "README.md").string(), readme(request));
    if (problem.empty())
        problem = copyFile("/proc/self/exe", (folder / "bin" / "listlessons-check").string(), true);
    if (problem.empty())
        problem = copyFile(request.ownCases, (folder / "cases" / (request.program + ".cases")).string(), false);
    for (std::size_t i = 0; i < request.extraCases.size() && problem.empty(); ++i) {
        problem = copyFile(request.extraCases[i], (folder / "cases" / teacherCases(request, i)).string(), false);
    }
    return problem;
}

}  // namespace

int writeAutograder(const AutograderRequest& request)
{
    // Nothing is written unless claimFolder answers with an empty problem.
    std::string problem = claimFolder(request.folder, autograderMark, "the autograder folder");
    if (problem.empty())
        problem = writeFiles(request);
    if (!problem.empty()) {
        // The message goes through visibleText before it is printed.
        std::fprintf(stderr, "listlessons-check: %s\n", visibleText(problem).c_str());
        return 2;
    }
    std::printf("The autograder for %s is in %s: setup.sh, run_autograder, README.md, bin/, cases/.\n"
                "Zip what the folder holds (cd %s && zip -r ../%s-autograder.zip .) and upload it to Gradescope.\n",
        request.program.c_str(), request.folder.c_str(), shellWord(request.folder).c_str(), request.program.c_str());
    // A failed flush of standard output, such as a full disk or a closed pipe, also gives status
    // 2.
    return std::fflush(stdout) == 0 ? 0 : 2;
}
