#include "submission.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "child.h"
#include "run.h"
#include "source.h"
#include "visible.h"

namespace {

namespace fs = std::filesystem;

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
    for (char* file : temporaryFiles)
        file[0] = '\0';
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

std::vector<std::string> memcheckCommand()
{
    // Without --track-origins: it makes each case several times slower, and seconds slower for
    // every large mapping a program makes (the collection's deep stacks reserve gigabytes).
    return {"valgrind", "--tool=memcheck", "--quiet", "--show-leak-kinds=definite,indirect,possible",
        "--errors-for-leak-kinds=definite,indirect,possible"};
}

CheckOptions checkOptions(const CheckSettings& settings, const std::vector<std::string>& command)
{
    CheckOptions check;
    check.command = command;
    check.allAtOnce = settings.allAtOnce;
    check.terminals = settings.pty || settings.ptyAll;
    check.everyCaseAtTerminal = settings.ptyAll;
    check.keepsMemory = settings.keepsMemory;
    double seconds = settings.timeoutSeconds.value_or(settings.memcheck ? 60 : 5);
    check.timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    if (settings.memcheck) {
        check.memcheck = memcheckCommand();
        check.memcheckLog = temporaryFiles[1];
    }
    check.confinement = confinementFor(settings.limits, command, temporaryFolder, settings.memcheck ? check.memcheckLog : "");
    return check;
}

// The compiler's messages, a line each, with any byte that would act on a terminal written out:
// they quote the learner's source.
std::vector<std::string> messageLines(const std::string& messages)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < messages.size();) {
        std::size_t end = std::min(messages.find('\n', start), messages.size());
        lines.push_back(visibleText(std::string_view(messages).substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Passed, failed and skipped, and the first case that failed.
void takeVerdicts(SubmissionResult& result, const std::vector<CaseResult>& verdicts)
{
    result.counts = tally(verdicts);
    for (const CaseResult& verdict : verdicts)
        if (verdict.verdict == Verdict::failed) {
            result.firstFailing = verdict.testCase->name;
            result.reason = verdict.testCase->hidden ? "a hidden case" : verdict.reason;
            return;
        }
}

void writeLive(std::FILE* live, const std::string& text)
{
    if (live == nullptr)
        return;
    std::fputs(text.c_str(), live);
    std::fflush(live);
}

// The report in the chosen format, once every case has its verdict; a text report was written as
// it went and only its closing line is left.
void finishReport(const CheckSettings& settings, SubmissionResult& result, const std::vector<CaseResult>& verdicts,
    double seconds, std::FILE* live)
{
    takeVerdicts(result, verdicts);
    RunNotes notes{buildWord(result.build), "", confinementNote()};
    if (result.build == BuildState::warnings)
        notes.warnings = joinedLines(messageLines(result.buildText));
    std::string text;
    if (settings.format == Format::text)
        text = closingLine(result.counts);
    else if (settings.format == Format::json)
        text = jsonReport(verdicts, notes);
    else
        text = gradescopeReport(verdicts, seconds, notes);
    result.report += text;
    writeLive(live, text);
}

// A submission that does not build, or has no program to run, gets one verdict: a case of its own
// in place of the others, named for what went wrong and worth all their points.
void oneVerdict(const CheckSettings& settings, const std::vector<Case>& cases, SubmissionResult& result,
    const std::string& name, const std::string& about, const std::string& reason, std::FILE* live)
{
    static Case verdictCase;
    verdictCase.name = name;
    // The path and the reason name files a learner named: what a terminal would act on is
    // written out.
    verdictCase.about = visibleLine(about);
    verdictCase.points = 0;
    for (const Case& testCase : cases)
        verdictCase.points += testCase.points;
    CaseResult verdict;
    verdict.testCase = &verdictCase;
    verdict.verdict = Verdict::failed;
    verdict.reason = visibleLine(reason);
    verdict.notes = messageLines(result.buildText);
    if (settings.format == Format::text) {
        result.report += caseText(verdict);
        writeLive(live, caseText(verdict));
    }
    finishReport(settings, result, {verdict}, 0, live);
}

// Builds a source file given as the command; the command to run then, or empty when it did not
// build. A compiler that could not run is a problem of the check.
std::vector<std::string> prepareSource(const CheckSettings& settings, const Submission& submission,
    SubmissionResult& result, std::FILE* live)
{
    if (submission.command.size() != 1 || !isSourceFile(submission.command.front()))
        return submission.command;
    Build build = buildSource(submission.command.front(), temporaryFolder,
        confinementFor(settings.limits, {}, temporaryFolder, ""));
    if (!build.problem.empty()) {
        result.problem = build.problem;
        return {};
    }
    result.build = !build.built ? BuildState::failed : build.warnings.empty() ? BuildState::built : BuildState::warnings;
    result.buildText = build.built ? build.warnings : build.messages;
    if (result.build == BuildState::warnings && settings.format == Format::text) {
        std::string text = visibleLine(submission.command.front()) + " builds, with warnings:\n"
            + joinedLines(messageLines(build.warnings));
        result.report += text;
        writeLive(live, text);
    }
    if (!build.built)
        return {};
    return {build.program};
}

void runCases(const CheckSettings& settings, const std::vector<Case>& cases, const std::vector<std::string>& command,
    SubmissionResult& result, std::FILE* live)
{
    CheckOptions check = checkOptions(settings, command);
    auto started = std::chrono::steady_clock::now();
    std::vector<CaseResult> verdicts;
    for (const Case& testCase : cases) {
        CaseResult verdict;
        verdict.testCase = &testCase;
        verdict.reason = skipReason(testCase, check);
        if (verdict.reason.empty())
            verdict = runCase(testCase, check);
        else
            verdict.verdict = Verdict::skipped;
        if (settings.format == Format::text) {
            result.report += caseText(verdict);
            writeLive(live, caseText(verdict));
        }
        verdicts.push_back(verdict);
    }
    if (!check.memcheck.empty()) {
        verdicts.push_back(memoryVerdict(verdicts));
        if (settings.format == Format::text) {
            result.report += caseText(verdicts.back());
            writeLive(live, caseText(verdicts.back()));
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    finishReport(settings, result, verdicts, seconds, live);
}

void checkCommand(const CheckSettings& settings, const std::vector<Case>& cases, const Submission& submission,
    bool commandIsTheCheck, SubmissionResult& result, std::FILE* live)
{
    std::vector<std::string> command = prepareSource(settings, submission, result, live);
    if (!result.problem.empty())
        return;
    if (result.build == BuildState::failed) {
        oneVerdict(settings, cases, result, "build", "the program builds from " + submission.command.front(),
            "does not build", live);
        return;
    }
    std::string problem = commandProblem(command.front());
    if (!problem.empty() && commandIsTheCheck) {
        result.problem = problem;
        return;
    }
    if (!problem.empty()) {
        result.build = BuildState::cannotRun;
        oneVerdict(settings, cases, result, "submission", "", problem, live);
        return;
    }
    runCases(settings, cases, command, result, live);
}

// A path that runs as a command: a name alone would be looked up on PATH.
std::string commandPath(const fs::path& path)
{
    std::string text = path.string();
    return text.find('/') == std::string::npos ? "./" + text : text;
}

bool isExecutableFile(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The names of a list, for a sentence: "a.c, b.c".
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + visibleLine(name);
    return text;
}

// The one candidate in a folder, or why there is none.
Submission fromFolder(const fs::path& folder, Submission submission)
{
    std::vector<std::string> sources, programs;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("."))
            continue;
        if (isSourceFile(entry.path().string()))
            sources.push_back(name);
        else if (isExecutableFile(entry.path()))
            programs.push_back(name);
    }
    if (error) {
        submission.missing = "cannot read the folder: " + error.message();
        return submission;
    }
    std::sort(sources.begin(), sources.end());
    std::sort(programs.begin(), programs.end());
    std::vector<std::string>& chosen = sources.empty() ? programs : sources;
    if (chosen.size() == 1)
        submission.command = {commandPath(folder / chosen.front())};
    else if (chosen.empty())
        submission.missing = "no C or C++ source file and no program in the folder";
    else
        submission.missing = std::string("more than one ") + (sources.empty() ? "program" : "source file")
            + " in the folder, which to check is not clear: " + listed(chosen);
    return submission;
}

}  // namespace

const char* buildWord(BuildState state)
{
    switch (state) {
    case BuildState::program: return "program";
    case BuildState::built: return "built";
    case BuildState::warnings: return "warnings";
    case BuildState::failed: return "does not build";
    case BuildState::missing: return "missing";
    case BuildState::cannotRun: return "cannot run";
    }
    return "";
}

bool SubmissionResult::passed() const
{
    return problem.empty() && counts.failed == 0 && build != BuildState::failed && build != BuildState::missing
        && build != BuildState::cannotRun;
}

Submission findSubmission(const std::string& path)
{
    // The path stays as it was given, so that the compiler's messages name the file as the
    // teacher or the platform knows it.
    Submission submission;
    fs::path place = path;
    std::error_code error;
    submission.name = fs::weakly_canonical(fs::absolute(place, error), error).filename().string();
    fs::file_status status = fs::status(place, error);
    if (fs::is_directory(status))
        return fromFolder(place, submission);
    if (!fs::exists(status))
        submission.missing = "no such file or folder";
    else if (fs::is_regular_file(status) && !isSourceFile(place.string()) && !isExecutableFile(place))
        submission.missing = "neither a C or C++ source file nor a program";
    else
        submission.command = {commandPath(place)};
    return submission;
}

SubmissionResult checkSubmission(const CheckSettings& settings, const std::vector<Case>& cases,
    const Submission& submission, bool commandIsTheCheck, std::FILE* live)
{
    SubmissionResult result;
    result.name = submission.name;
    std::string note = confinementNote();
    if (!note.empty() && settings.format == Format::text) {
        result.report += note + "\n";
        writeLive(live, note + "\n");
    }
    if (!submission.missing.empty()) {
        result.build = BuildState::missing;
        oneVerdict(settings, cases, result, "submission", "", "no program to check: " + submission.missing, live);
        return result;
    }
    if (makeTemporaryFolder().empty()) {
        result.problem = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return result;
    }
    checkCommand(settings, cases, submission, commandIsTheCheck, result, live);
    removeTemporaryFolder();
    return result;
}

void handleStopSignals()
{
    ::signal(SIGPIPE, SIG_IGN);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, onSignal);
}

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
