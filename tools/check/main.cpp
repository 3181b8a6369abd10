// listlessons-check: runs a learner's program through the transcript cases of one of the
// collection's programs and says, case by case, whether it behaves the same (listlessons-check(1)).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cases.h"
#include "child.h"
#include "confine.h"
#include "report.h"
#include "run.h"
#include "source.h"
#include "visible.h"

#ifndef COLLECTION_VERSION
#error "COLLECTION_VERSION is set by tools/check/CMakeLists.txt from the project's version"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int statusAllPassed = 0;
constexpr int statusSomeFailed = 1;
constexpr int statusCannotRun = 2;

enum class Format { text, json, gradescope };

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
    bool help = false;
    bool version = false;
};

const char* const usage = "Usage: listlessons-check PROGRAM [OPTION]... -- COMMAND [ARGUMENT]...\n";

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
    "  --help              show this help and end\n"
    "  --version           show the version and end\n"
    "\n"
    "Exit status: 0 when every case passed, 1 when any failed, 2 when the check could not run.\n";

// The temporary folder of a source file's build and valgrind's findings, removed at every end.
std::string temporaryFolder;
char temporaryFolderPath[PATH_MAX];  // the same, for the signal handler
char temporaryFiles[3][PATH_MAX];  // the built program, valgrind's log, and the build's folder

void removeTemporaryFolder()
{
    if (temporaryFolder.empty())
        return;
    std::error_code ignored;
    fs::remove_all(temporaryFolder, ignored);
    temporaryFolder.clear();
    temporaryFolderPath[0] = '\0';
}

// Ctrl-C or a kill: the program under check goes too, and the temporary folder.
extern "C" void onSignal(int signal)
{
    stopRunningChildFromSignal();
    for (const char* file : temporaryFiles)
        if (file[0] != '\0' && ::unlink(file) != 0)
            ::rmdir(file);
    if (temporaryFolderPath[0] != '\0')
        ::rmdir(temporaryFolderPath);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::string makeTemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/listlessons-check.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return "";
    temporaryFolder = pattern;
    std::snprintf(temporaryFolderPath, PATH_MAX, "%s", pattern.c_str());
    const char* const names[] = {"build/program", "memcheck.log", "build"};
    for (int i = 0; i < 3; ++i)
        std::snprintf(temporaryFiles[i], PATH_MAX, "%s/%s", pattern.c_str(), names[i]);
    return pattern;
}

int cannotRun(const std::string& message)
{
    std::fprintf(stderr, "listlessons-check: %s\n", visibleText(message).c_str());
    return statusCannotRun;
}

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
    const std::pair<const char*, bool*> flags[] = {{"--all", &options.all}, {"--all-at-once", &options.allAtOnce},
        {"--pty", &options.pty}, {"--pty-all", &options.ptyAll}, {"--memcheck", &options.memcheck}, {"--help", &options.help},
        {"--version", &options.version}};
    for (const auto& [name, flag] : flags)
        if (argument == name)
            return flag;
    return nullptr;
}

// One option at arguments[at]; an error message when it is not understood.
std::string readOption(const std::vector<std::string>& arguments, std::size_t& at, Options& options)
{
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
    } else if (argument.starts_with("-")) {
        return "unknown option '" + argument + "'";
    } else if (options.program.empty()) {
        options.program = argument;
    } else {
        return "one PROGRAM only, then -- and the command to check: '" + argument + "'";
    }
    return "";
}

std::string readCommandLine(int argc, char** argv, Options& options)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::size_t at = 0;
    for (; at < arguments.size() && arguments[at] != "--"; ++at) {
        std::string problem = readOption(arguments, at, options);
        if (!problem.empty())
            return problem;
    }
    if (at < arguments.size())
        options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end());
    if (options.help || options.version)
        return "";
    if (options.ptyAll && options.allAtOnce)
        return "--pty-all runs every case at a terminal and --all-at-once through a pipe: give one of them";
    if (options.program.empty())
        return "which of the collection's programs? Give its name first";
    if (options.command.empty())
        return "no command to check: give it after --";
    return "";
}

// Where the collection's own cases are: beside the checker, as installed (../share/listlessons/
// cases from its bin/), which the build tree copies too.
std::string ownCasesFolder(const Options& options)
{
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
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".cases")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// " (did you mean NAME?)" for a name near one of these, or nothing.
std::string didYouMean(const std::string& name, const std::vector<std::string>& names)
{
    std::string nearest = nearestName(name, names);
    return nearest.empty() ? "" : " (did you mean " + nearest + "?)";
}

// Every error of the case files, one a line, as many as are worth reading.
std::string caseFileErrors(const std::vector<std::string>& errors)
{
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
    std::string own = ownCasesFolder(options) + "/" + options.program + ".cases";
    if (options.program.find('/') != std::string::npos || !fs::exists(own))
        return "no cases for a program named '" + options.program + "' in " + ownCasesFolder(options)
            + didYouMean(options.program, programsWithCases(ownCasesFolder(options)));
    std::vector<std::string> files = {own};
    files.insert(files.end(), options.caseFiles.begin(), options.caseFiles.end());
    CaseSet read = readCaseFiles(files, options.errorPolicy ? &*options.errorPolicy : nullptr);
    cases = std::move(read.cases);
    keepsMemory = read.keepsMemory;
    return caseFileErrors(read.errors);
}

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

// Why the command cannot run, checked before the first case so the answer is one clear line.
std::string commandProblem(const std::string& command)
{
    std::string path = command;
    if (command.find('/') == std::string::npos) {
        const char* searched = std::getenv("PATH");
        std::string folders = searched != nullptr ? searched : "/usr/bin:/bin";
        path.clear();
        for (std::size_t start = 0; start <= folders.size() && path.empty();) {
            std::size_t end = std::min(folders.find(':', start), folders.size());
            std::string candidate = folders.substr(start, end - start) + "/" + command;
            if (::access(candidate.c_str(), X_OK) == 0)
                path = candidate;
            start = end + 1;
        }
        if (path.empty())
            return "cannot run " + command + ": no such command";
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return "cannot run " + command + ": " + std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "cannot run " + command + ": it is a folder";
    if (::access(path.c_str(), X_OK) != 0)
        return "cannot run " + command + ": " + std::strerror(errno);
    return "";
}

std::vector<std::string> memcheckCommand()
{
    // Without --track-origins: it makes each case several times slower, and seconds slower for
    // every large mapping a program makes (the collection's deep stacks reserve gigabytes).
    return {"valgrind", "--tool=memcheck", "--quiet", "--show-leak-kinds=definite,indirect,possible",
        "--errors-for-leak-kinds=definite,indirect,possible"};
}

void printResult(const Options& options, const CaseResult& result)
{
    if (options.format == Format::text) {
        std::fputs(caseText(result).c_str(), stdout);
        std::fflush(stdout);
    }
}

int report(const Options& options, const std::vector<CaseResult>& results, double seconds)
{
    Tally counts = tally(results);
    if (options.format == Format::text)
        std::fputs(closingLine(counts).c_str(), stdout);
    else if (options.format == Format::json)
        std::fputs(jsonReport(results).c_str(), stdout);
    else
        std::fputs(gradescopeReport(results, seconds).c_str(), stdout);
    std::fflush(stdout);
    return counts.failed > 0 ? statusSomeFailed : statusAllPassed;
}

// A source file that does not build is the one verdict, "case zero".
int reportBuildFailure(const Options& options, const Build& build)
{
    static Case buildCase;
    buildCase.name = "build";
    buildCase.about = "the program builds from " + options.command.front();
    CaseResult result;
    result.testCase = &buildCase;
    result.verdict = Verdict::failed;
    result.reason = "does not build";
    for (std::size_t start = 0; start < build.messages.size();) {
        std::size_t end = std::min(build.messages.find('\n', start), build.messages.size());
        result.notes.push_back(visibleText(build.messages.substr(start, end - start)));
        start = end + 1;
    }
    printResult(options, result);
    return report(options, {result}, 0);
}

// Builds a source file given as the command; an error message when no compiler could run.
std::string prepareSource(Options& options, std::optional<Build>& build)
{
    if (options.command.size() != 1 || !isSourceFile(options.command.front()))
        return "";
    build = buildSource(options.command.front(), temporaryFolder, confinementFor(options.limits, {}, temporaryFolder, ""));
    if (!build->problem.empty())
        return build->problem;
    if (build->built && !build->messages.empty() && options.format == Format::text)
        std::printf("%s builds, with warnings:\n%s", visibleText(options.command.front()).c_str(),
            visibleText(build->messages).c_str());
    if (build->built)
        options.command = {build->program};
    return "";
}

CheckOptions checkOptions(const Options& options, bool keepsMemory)
{
    CheckOptions check;
    check.command = options.command;
    check.allAtOnce = options.allAtOnce;
    check.terminals = options.pty || options.ptyAll;
    check.everyCaseAtTerminal = options.ptyAll;
    check.keepsMemory = keepsMemory;
    double seconds = options.timeoutSeconds.value_or(options.memcheck ? 60 : 5);
    check.timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    if (options.memcheck) {
        check.memcheck = memcheckCommand();
        check.memcheckLog = temporaryFiles[1];
    }
    check.confinement = confinementFor(options.limits, options.command, temporaryFolder, options.memcheck ? check.memcheckLog : "");
    return check;
}

int runCases(const Options& options, const std::vector<Case>& cases, bool keepsMemory)
{
    CheckOptions check = checkOptions(options, keepsMemory);
    std::string note = confinementNote();
    if (!note.empty())
        std::fprintf(options.format == Format::text ? stdout : stderr, "%s\n", note.c_str());
    auto started = std::chrono::steady_clock::now();
    std::vector<CaseResult> results;
    for (const Case& testCase : cases) {
        CaseResult result;
        result.testCase = &testCase;
        result.reason = skipReason(testCase, check);
        if (result.reason.empty())
            result = runCase(testCase, check);
        else
            result.verdict = Verdict::skipped;
        printResult(options, result);
        results.push_back(result);
    }
    if (!check.memcheck.empty()) {
        results.push_back(memoryVerdict(results));
        printResult(options, results.back());
    }
    return report(options, results, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Standard input, output and error open, so that no pipe of the checker's takes their place.
void openStandardStreams()
{
    for (int fd = 0; fd < 3; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            std::_Exit(statusCannotRun);
}

int check(Options& options)
{
    std::vector<Case> cases;
    bool keepsMemory = false;
    std::string problem = loadCases(options, cases, keepsMemory);
    if (problem.empty())
        problem = chooseCases(options, cases);
    if (problem.empty() && options.memcheck && commandProblem("valgrind").starts_with("cannot run"))
        problem = "--memcheck needs valgrind, which is not installed";
    if (problem.empty() && makeTemporaryFolder().empty())
        problem = std::string("cannot make a temporary folder: ") + std::strerror(errno);
    std::optional<Build> build;
    if (problem.empty())
        problem = prepareSource(options, build);
    if (problem.empty() && build && !build->built)
        return reportBuildFailure(options, *build);
    if (problem.empty())
        problem = commandProblem(options.command.front());
    if (!problem.empty())
        return cannotRun(problem);
    return runCases(options, cases, keepsMemory);
}

}  // namespace

int main(int argc, char** argv)
{
    openStandardStreams();
    Options options;
    std::string problem = readCommandLine(argc, argv, options);
    if (!problem.empty())
        return cannotRun(problem + " (see listlessons-check --help)");
    if (options.help) {
        std::printf("%s%s", usage, help);
        return statusAllPassed;
    }
    if (options.version) {
        std::printf("listlessons-check (List Lessons) %s\n", COLLECTION_VERSION);
        return statusAllPassed;
    }
    ::signal(SIGPIPE, SIG_IGN);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, onSignal);
    int status = check(options);
    removeTemporaryFolder();
    return status;
}
