// listlessons-check: runs a learner's program through the transcript cases of one of the
// collection's programs and says, case by case, whether it behaves the same (listlessons-check(1)).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "autograder.h"
#include "cases.h"
#include "class.h"
#include "confine.h"
#include "submission.h"
#include "visible.h"

#ifndef COLLECTION_VERSION
#error "COLLECTION_VERSION is set by tools/check/CMakeLists.txt from the project's version"
#endif

namespace {

namespace fs = std::filesystem;

// The exit statuses main returns, matching the help text: 0 when every chosen case passed (and
// after help or version was written), 1 when any case failed, 2 when the check could not run at
// all.
constexpr int statusAllPassed = 0;
constexpr int statusSomeFailed = 1;
constexpr int statusCannotRun = 2;

// Filled by readOption one argument at a time. An empty string means the option was not given,
// which checkModes relies on to count modes. The optionals stay unset unless given, so caseOptions
// passes on only what the user chose.
struct Options {
    std::string program;
    std::vector<std::string> caseFiles;
    std::string casesFolder;
    std::vector<std::string> caseNames;
    bool all = false;
    bool allAtOnce = false;
    bool pty = false;
    bool ptyAll = false;
    bool memcheck = false;
    std::optional<ErrorPolicy> errorPolicy;
    std::optional<double> timeoutSeconds;
    Format format = Format::text;
    Limits limits;
    std::vector<std::string> command;
    std::string submission;   // --submission: one submission, found by the folder rule
    std::string classFolder;  // --class: every submission in the folder
    // Kept as text so checkModes can reject a bad value with the text quoted. classRequest parses
    // it again once it is known to be valid.
    std::string jobs;
    std::string reports;
    std::string summaryCsv;
    std::string summaryJson;
    std::string autograder;   // --gradescope-autograder: the folder to write the autograder into
    bool help = false;
    bool version = false;
};

// main prints this before the help text; a command-line error points the user to --help instead.
const char* const usage =
    "Usage: listlessons-check PROGRAM [OPTION]... -- COMMAND [ARGUMENT]...\n"
    "  or:  listlessons-check PROGRAM [OPTION]... --submission PATH\n"
    "  or:  listlessons-check PROGRAM [OPTION]... --class FOLDER [CLASS OPTION]...\n"
    "  or:  listlessons-check PROGRAM [OPTION]... --gradescope-autograder FOLDER\n"
    "  or:  listlessons-check -h | --help | --version\n";

const char* const help =
    "Runs COMMAND, a program of your own, through the transcript cases of the collection's\n"
    "program PROGRAM, and says for each case whether it behaves the same.\n"
    "COMMAND may also be one C or C++ source file, which is built first.\n"
    "\n"
    "Options:\n"
    "  --cases FILE        also run the cases in FILE (may be given more than once)\n"
    "  --cases-dir DIR     find the collection's own case files in DIR\n"
    "  --case NAME         run only the case NAME (may be given more than once)\n"
    "  --all               also run the cases of the collection's own rules\n"
    "  --all-at-once       give all the input at the start instead of answer by answer\n"
    "  --pty               run the cases that need a terminal at a pseudo-terminal\n"
    "  --pty-all           run every case at a pseudo-terminal, as graders that drive one do\n"
    "  --timeout SECONDS   the time limit of each case (default 5, or 60 with --memcheck)\n"
    "  --memcheck          run each case under valgrind's memcheck\n"
    "  --stderr-policy P   standard error checked (the default), ignored or empty-on-success\n"
    "  --format=FORMAT     text (the default), json or gradescope\n"
    "  --memory-limit MB, --file-limit MB, --process-limit N, --open-files-limit N,\n"
    "  --cpu-limit SECONDS, --build-timeout SECONDS\n"
    "                      the limits the program runs under (listlessons-check(1), CONFINEMENT)\n"
    "  --submission PATH   check the submission PATH: a source file, a program, or a folder\n"
    "                      holding one; a missing one is a failed check, with its reason\n"
    "  --class FOLDER      check every submission in FOLDER, one entry per learner, side by\n"
    "                      side, and print a summary with a row per submission\n"
    "  --gradescope-autograder FOLDER\n"
    "                      write a Gradescope autograder (setup.sh, run_autograder) into\n"
    "                      FOLDER that runs this check with these options\n"
    "  -h, --help          show this help and end\n"
    "  --version           show the version and end\n"
    "\n"
    "Class options:\n"
    "  --jobs N            check N submissions at once (default: the number of processors)\n"
    "  --reports DIR       write each learner's report into DIR, a new or empty folder\n"
    "  --summary-csv FILE  also write the summary into FILE as CSV\n"
    "  --summary-json FILE also write the summary into FILE as JSON\n"
    "\n"
    "Exit status: 0 when every case passed, 1 when any failed, 2 when the check could not run.\n"
    "\n"
    "More: man listlessons-check, and man listlessons-cases for the case files.\n"
    "Report a fault to " COLLECTION_BUG_REPORTS ".\n";

const char* const version = "listlessons-check (List Lessons) " COLLECTION_VERSION "\n"
                            "Copyright (C) 2026 List Lessons maintainers.\n"
                            "License MIT: <https://opensource.org/licenses/MIT>.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

// Messages may quote arguments or file names, so they go through visibleText before reaching
// stderr. It returns statusCannotRun so callers can return it directly.
int cannotRun(const std::string& message)
{
    std::fprintf(stderr, "listlessons-check: %s\n", visibleText(message).c_str());
    return statusCannotRun;
}

// Takes both "--case=NAME" and "--case NAME". In the second form it moves `at` onto the value, and
// the caller's ++at then steps past it. For example, with ["--case", "a", "x"] and at 0, value
// becomes "a", at becomes 1, and the loop resumes at "x". "--case=" yields an empty value and
// true. A bare option as the last argument yields false.
bool takeValue(const std::vector<std::string>& arguments, std::size_t& at, const std::string& option,
    std::string& value)
{
    const std::string& argument = arguments[at];
    if (argument.starts_with(option + "=")) {
        value = argument.substr(option.size() + 1);
        return true;
    }
    if (argument != option || at + 1 >= arguments.size())
        return false;
    value = arguments[++at];
    return true;
}

// The options that take no value.
bool* flagOption(Options& options, const std::string& argument)
{
    // Only exact matches count, so "--all=yes" is not a flag and later falls through to "unknown
    // option".
    const std::pair<const char*, bool*> flags[] = {{"--all", &options.all}, {"--all-at-once", &options.allAtOnce},
        {"--pty", &options.pty}, {"--pty-all", &options.ptyAll}, {"--memcheck", &options.memcheck},
        {"--help", &options.help},
        {"-h", &options.help}, {"--version", &options.version}};
    // Returns the field itself so readOption can set it without knowing which flag it was.
    for (const auto& [name, flag] : flags)
        if (argument == name)
            return flag;
    return nullptr;
}

// The options that take a text, taken into it; null when arguments[at] is none of them.
std::string* textOption(const std::vector<std::string>& arguments, std::size_t& at, Options& options)
{
    // Returns the field it filled so readOption can reject an empty value such as "--class=" or
    // "--class ''".
    const std::pair<const char*, std::string*> texts[] = {{"--submission", &options.submission},
        {"--class", &options.classFolder}, {"--jobs", &options.jobs}, {"--reports", &options.reports},
        {"--summary-csv", &options.summaryCsv}, {"--summary-json", &options.summaryJson},
        {"--gradescope-autograder", &options.autograder}};
    for (const auto& [name, text] : texts)
        if (takeValue(arguments, at, name, *text))
            return text;
    return nullptr;
}

// Reached only after every takeValue has failed, which for these names happens only when the
// option is the last argument. The limit options are not listed because readLimitOption reports
// their own errors.
bool needsValue(const std::string& argument)
{
    for (const char* option : {"--cases", "--cases-dir", "--case", "--timeout", "--stderr-policy", "--format",
             "--submission", "--class", "--jobs", "--reports", "--summary-csv", "--summary-json",
             "--gradescope-autograder"})
        if (argument == option)
            return true;
    return false;
}

// One option at arguments[at]; an error message when it is not understood.
std::string readOption(const std::vector<std::string>& arguments, std::size_t& at, Options& options)
{
    // The order of tests matters. Flags and options come first, then a value option with no value,
    // then any other text starting with "-", and only then a positional PROGRAM. `argument` still
    // names the option even after takeValue moves `at` onto its value.
    const std::string& argument = arguments[at];
    std::string value;
    if (bool* flag = flagOption(options, argument)) {
        *flag = true;
    } else if (takeValue(arguments, at, "--cases", value)) {
        options.caseFiles.push_back(value);
    } else if (takeValue(arguments, at, "--cases-dir", value)) {
        options.casesFolder = value;
    } else if (takeValue(arguments, at, "--case", value)) {
        options.caseNames.push_back(value);
    } else if (takeValue(arguments, at, "--timeout", value)) {
        char* end = nullptr;
        double seconds = std::strtod(value.c_str(), &end);
        // strtod must consume the whole text, and the value must be in (0, 86400]. "5s" fails on
        // *end, "0" fails the range, and the negated form also turns away NaN, for which every
        // comparison is false.
        if (value.empty() || *end != '\0' || !(seconds > 0 && seconds <= 86400))
            return "--timeout needs a number of seconds, such as 5 or 0.5: '" + value + "'";
        options.timeoutSeconds = seconds;
    } else if (takeValue(arguments, at, "--stderr-policy", value)) {
        ErrorPolicy policy{};
        if (!errorPolicyNamed(value, policy))
            return "--stderr-policy is checked, ignored or empty-on-success: '" + value + "'";
        options.errorPolicy = policy;
    } else if (takeValue(arguments, at, "--format", value)) {
        if (value != "text" && value != "json" && value != "gradescope")
            return "--format is text, json or gradescope: '" + value + "'";
        options.format = value == "text" ? Format::text : value == "json" ? Format::json : Format::gradescope;
    } else if (std::string limit; readLimitOption(arguments, at, options.limits, limit)) {
        return limit;
    } else if (std::string* text = textOption(arguments, at, options)) {
        if (text->empty())
            return argument.substr(0, argument.find('=')) + " needs a value";
    } else if (needsValue(argument) && at + 1 == arguments.size()) {
        return argument + " needs a value";
    } else if (argument.starts_with("-")) {
        return "unknown option '" + argument + "'";
    } else if (options.program.empty()) {
        options.program = argument;
    } else {
        return "one PROGRAM only, then -- and the command to check: '" + argument + "'";
    }
    return "";
}

// What is checked: a command, a submission, a class, or an autograder written; one of them, and
// the class options with a class only.
std::string checkModes(const Options& options)
{
    // Each mode counts as one when its field is non-empty. Exactly one must be set: none or more
    // than one is an error.
    int modes = (options.command.empty() ? 0 : 1) + (options.submission.empty() ? 0 : 1)
        + (options.classFolder.empty() ? 0 : 1) + (options.autograder.empty() ? 0 : 1);
    if (modes == 0)
        return "no command to check: give it after --";
    if (modes > 1)
        return "check one thing: a command after --, --submission, --class or --gradescope-autograder";
    bool classOptions = !options.jobs.empty() || !options.reports.empty() || !options.summaryCsv.empty()
        || !options.summaryJson.empty();
    if (classOptions && options.classFolder.empty())
        return "--jobs, --reports, --summary-csv and --summary-json go with --class";
    unsigned jobs = 0;
    // An empty --jobs is left to the class default. Otherwise the text must be parsed in full and
    // be at least 1: "4x" fails the end check, "0" fails jobs == 0, and "-1" fails because
    // from_chars for an unsigned type reports an error on a minus sign.
    auto [end, error] = std::from_chars(options.jobs.data(), options.jobs.data() + options.jobs.size(), jobs);
    if (!options.jobs.empty() && (error != std::errc() || end != options.jobs.data() + options.jobs.size() || jobs == 0))
        return "--jobs needs a number of submissions at once, 1 or more: '" + options.jobs + "'";
    return "";
}

std::string readCommandLine(int argc, char** argv, Options& options)
{
    // argv[0] is left out. The loop stops at the first "--", and everything after it becomes the
    // command, taken as it stands even when it starts with "-".
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::size_t at = 0;
    for (; at < arguments.size() && arguments[at] != "--"; ++at) {
        std::string problem = readOption(arguments, at, options);
        if (!problem.empty())
            return problem;
    }
    if (at < arguments.size())
        options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end());
    // Help and version end here, before the mode checks, so "listlessons-check --help" works with
    // no PROGRAM or command.
    if (options.help || options.version)
        return "";
    if (options.ptyAll && options.allAtOnce)
        return "--pty-all runs every case at a terminal and --all-at-once through a pipe: give one of them";
    if (options.program.empty())
        return "which of the collection's programs? Give its name first";
    return checkModes(options);
}

// Where the collection's own cases are: beside the checker, as installed (../share/listlessons/
// cases from its bin/), which the build tree copies too.
std::string ownCasesFolder(const Options& options)
{
    // /proc/self/exe resolves to the running checker, so bin/listlessons-check under a prefix
    // gives prefix/share/listlessons/cases. If it cannot be read, the path is empty and the result
    // is the relative "share/listlessons/cases".
    if (!options.casesFolder.empty())
        return options.casesFolder;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "share" / "listlessons" / "cases").string();
}

// The names of the programs that have cases in the folder.
std::vector<std::string> programsWithCases(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form makes a missing or unreadable folder give an empty list instead of
    // throwing. Sorting keeps the names in a fixed order however the folder lists them.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".cases")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// " (did you mean NAME?)" for a name near one of these, or nothing.
std::string didYouMean(const std::string& name, const std::vector<std::string>& names)
{
    // An empty result from nearestName means no name was close enough, and then nothing is added
    // to the message.
    std::string nearest = nearestName(name, names);
    return nearest.empty() ? "" : " (did you mean " + nearest + "?)";
}

// Every error of the case files, one a line, as many as are worth reading.
std::string caseFileErrors(const std::vector<std::string>& errors)
{
    // At most 100 errors are shown. The first has no prefix because cannotRun adds
    // "listlessons-check: " to the whole message. With 130 errors, 100 lines appear and then "and
    // 30 more errors".
    constexpr std::size_t shownErrors = 100;
    std::string text;
    for (std::size_t i = 0; i < errors.size() && i < shownErrors; ++i)
        text += (i == 0 ? "" : "\nlistlessons-check: ") + errors[i];
    if (errors.size() > shownErrors)
        text += "\nlistlessons-check: and " + std::to_string(errors.size() - shownErrors) + " more errors";
    return text;
}

// The cases of every file, in order; every error found when any file has one.
std::string loadCases(const Options& options, std::vector<Case>& cases, bool& keepsMemory)
{
    // A PROGRAM containing '/' is refused so the name cannot point outside the cases folder. The
    // folder's own file is read first, then each --cases file in the order given.
    std::string own = ownCasesFolder(options) + "/" + options.program + ".cases";
    if (options.program.find('/') != std::string::npos || !fs::exists(own))
        return "no cases for a program named '" + options.program + "' in " + ownCasesFolder(options)
            + didYouMean(options.program, programsWithCases(ownCasesFolder(options)));
    std::vector<std::string> files = {own};
    files.insert(files.end(), options.caseFiles.begin(), options.caseFiles.end());
    // The --stderr-policy choice is passed as a pointer, null when it was not given, so
    // readCaseFiles can tell "not given" from any policy.
    CaseSet read = readCaseFiles(files, options.errorPolicy ? &*options.errorPolicy : nullptr);
    cases = std::move(read.cases);
    keepsMemory = read.keepsMemory;
    // Empty when no file had an error, which check takes to mean the cases loaded.
    return caseFileErrors(read.errors);
}

// Every --case name must exist; the first unknown one is an error, with a suggestion. Then, with
// no names given, house-rule cases are dropped unless --all is set. With names given, only the
// named cases stay, house rule or not, and each stays once even if named twice.
std::string chooseCases(const Options& options, std::vector<Case>& cases)
{
    std::vector<std::string> names;
    for (const Case& testCase : cases)
        names.push_back(testCase.name);
    for (const std::string& name : options.caseNames)
        if (std::find(names.begin(), names.end(), name) == names.end())
            return "no case named '" + name + "'" + didYouMean(name, names);
    std::erase_if(cases, [&](const Case& testCase) {
        bool named = std::count(options.caseNames.begin(), options.caseNames.end(), testCase.name) > 0;
        return options.caseNames.empty() ? testCase.houseRule && !options.all : !named;
    });
    return "";
}

// Standard input, output and error open, so that no pipe of the checker's takes their place.
void openStandardStreams()
{
    // open returns the lowest free descriptor. Because 0, 1 and 2 are checked in order, a closed
    // one is refilled with /dev/null at its own number. If some other number comes back, the
    // process ends at once with status 2 through _Exit, without touching streams that may not be
    // usable.
    for (int fd = 0; fd < 3; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            std::_Exit(statusCannotRun);
}

// keepsMemory comes from the case files, not the command line; the rest copies the options one for
// one.
CheckSettings checkSettings(const Options& options, bool keepsMemory)
{
    CheckSettings settings;
    settings.allAtOnce = options.allAtOnce;
    settings.pty = options.pty;
    settings.ptyAll = options.ptyAll;
    settings.memcheck = options.memcheck;
    settings.limits = options.limits;
    settings.keepsMemory = keepsMemory;
    settings.timeoutSeconds = options.timeoutSeconds;
    settings.format = options.format;
    return settings;
}

// A check for a course platform that cannot run still leaves the platform its results: none of the
// points, and why.
int cannotCheck(const Options& options, const std::string& problem)
{
    // Only a --submission check in gradescope format writes a zero-score result to stdout. The
    // message still goes to stderr, and the status is still 2.
    if (options.format == Format::gradescope && !options.submission.empty()) {
        std::fputs(gradescopeFailure("The check could not run: " + problem + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    return cannotRun(problem);
}

ClassRequest classRequest(const Options& options)
{
    ClassRequest request;
    request.program = options.program;
    request.folder = options.classFolder;
    // With an empty --jobs, from_chars fails and leaves request.jobs as ClassRequest sets it.
    // Otherwise the text was already validated by checkModes.
    std::from_chars(options.jobs.data(), options.jobs.data() + options.jobs.size(), request.jobs);
    request.reports = options.reports;
    request.summaryCsv = options.summaryCsv;
    request.summaryJson = options.summaryJson;
    return request;
}

// The command after --, or the submission of --submission, checked against the cases.
int checkOne(const Options& options, const std::vector<Case>& cases, const CheckSettings& settings)
{
    // checkModes ensures that without --submission the command after -- is not empty, so front()
    // has a word to take.
    Submission submission;
    if (!options.submission.empty()) {
        submission = findSubmission(options.submission);
    } else {
        submission.name = options.command.front();
        submission.command = options.command;
    }
    // Only text format gets stdout here. The other formats print the finished report once, after a
    // problem has been ruled out.
    SubmissionResult result = checkSubmission(settings, cases, submission, options.submission.empty(),
        options.format == Format::text ? stdout : nullptr);
    if (!result.problem.empty())
        return cannotCheck(options, result.problem);
    if (options.format != Format::text) {
        std::fputs(result.report.c_str(), stdout);
        std::fflush(stdout);
    }
    return result.passed() ? statusAllPassed : statusSomeFailed;
}

// A number as an option's value: as short as it can be written and read back the same.
std::string numberText(double number)
{
    // to_chars writes the shortest text that reads back as the same double: 0.5 gives "0.5" and 60
    // gives "60". to_string is used only if the buffer were too small.
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, number);
    return error == std::errc() ? std::string(text, end) : std::to_string(number);
}

// The limits given on the command line, those that differ from the defaults.
void limitOptions(const Limits& limits, std::vector<std::string>& chosen)
{
    // Each limit is compared with a default-constructed Limits, and only the differing ones become
    // option pairs. The integer limits are widened to double so a single table holds them all.
    const Limits defaults;
    const std::tuple<const char*, double, double> all[] = {
        {"--memory-limit", static_cast<double>(limits.memoryMegabytes), static_cast<double>(defaults.memoryMegabytes)},
        {"--file-limit", static_cast<double>(limits.fileMegabytes), static_cast<double>(defaults.fileMegabytes)},
        {"--process-limit", static_cast<double>(limits.processes), static_cast<double>(defaults.processes)},
        {"--open-files-limit", static_cast<double>(limits.openFiles), static_cast<double>(defaults.openFiles)},
        {"--cpu-limit", limits.cpuSeconds, defaults.cpuSeconds},
        {"--build-timeout", limits.buildSeconds, defaults.buildSeconds}};
    for (const auto& [name, value, standard] : all)
        if (value != standard)
            chosen.insert(chosen.end(), {name, numberText(value)});
}

// The options that choose and run the cases and decide their verdicts, for the autograder to run
// the check with.
std::vector<std::string> caseOptions(const Options& options)
{
    // Only options that choose or judge cases are passed on. The format, the cases folder and the
    // mode are left out, and the extra case files travel separately as extraCases.
    std::vector<std::string> chosen;
    for (const std::string& name : options.caseNames)
        chosen.insert(chosen.end(), {"--case", name});
    const std::pair<const char*, bool> flags[] = {{"--all", options.all}, {"--all-at-once", options.allAtOnce},
        {"--pty", options.pty}, {"--pty-all", options.ptyAll}, {"--memcheck", options.memcheck}};
    for (const auto& [name, on] : flags)
        if (on)
            chosen.push_back(name);
    if (options.timeoutSeconds)
        chosen.insert(chosen.end(), {"--timeout", numberText(*options.timeoutSeconds)});
    if (options.errorPolicy)
        chosen.insert(chosen.end(), {"--stderr-policy", errorPolicyName(*options.errorPolicy)});
    limitOptions(options.limits, chosen);
    return chosen;
}

int autograder(const Options& options)
{
    AutograderRequest request;
    request.program = options.program;
    request.folder = options.autograder;
    // The same path that loadCases checked, so the autograder carries the file that was just
    // loaded without errors.
    request.ownCases = ownCasesFolder(options) + "/" + options.program + ".cases";
    request.extraCases = options.caseFiles;
    request.options = caseOptions(options);
    request.memcheck = options.memcheck;
    request.version = COLLECTION_VERSION;
    return writeAutograder(request);
}

// Cases are loaded and chosen even for the autograder, so a bad case file or an unknown --case
// stops the run before anything is written. The modes are then tried in order: autograder, class,
// then a single check.
int check(const Options& options)
{
    std::vector<Case> cases;
    bool keepsMemory = false;
    std::string problem = loadCases(options, cases, keepsMemory);
    if (problem.empty())
        problem = chooseCases(options, cases);
    // The autograder's setup installs valgrind where it runs; here it need not be.
    if (problem.empty() && options.autograder.empty() && options.memcheck
        && commandProblem("valgrind").starts_with("cannot run"))
        problem = "--memcheck needs valgrind, which is not installed";
    if (!problem.empty())
        return cannotCheck(options, problem);
    if (!options.autograder.empty())
        return autograder(options);
    CheckSettings settings = checkSettings(options, keepsMemory);
    if (!options.classFolder.empty())
        return checkClass(classRequest(options), settings, cases);
    return checkOne(options, cases, settings);
}

}  // namespace

int main(int argc, char** argv)
{
    // This runs before anything else opens a file, so that no pipe or file later takes descriptor
    // 0, 1 or 2.
    openStandardStreams();
    Options options;
    std::string problem = readCommandLine(argc, argv, options);
    if (!problem.empty())
        return cannotRun(problem + " (see listlessons-check --help)");
    if (options.help) {
        std::printf("%s\n%s", usage, help);
        // The status depends on the text reaching stdout: a closed or full output gives 2 instead
        // of 0.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? statusAllPassed : statusCannotRun;
    }
    if (options.version) {
        std::fputs(version, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? statusAllPassed : statusCannotRun;
    }
    // Called only once help and version are out of the way, just before cases are loaded and run.
    handleStopSignals();
    return check(options);
}
