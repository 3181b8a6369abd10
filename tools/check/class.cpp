#include "class.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run.h"
#include "summary.h"
#include "visible.h"

namespace {

namespace fs = std::filesystem;

constexpr int statusAllPassed = 0;
constexpr int statusSomeFailed = 1;
constexpr int statusCannotRun = 2;

// A folder of reports carries this file, so that the checker writes into a folder of its own only
// and a later run of the class leaves the folder out of the submissions.
const char* const reportsMark = ".listlessons-check-reports";

constexpr unsigned mostJobs = 1024;

// The workers running now, for the signal handler: each is stopped (and cleans up) with the
// checker.
pid_t runningWorkers[mostJobs];

extern "C" void onClassSignal(int signal)
{
    for (pid_t worker : runningWorkers)
        if (worker > 0)
            ::kill(worker, signal);
    for (pid_t worker : runningWorkers)
        if (worker > 0)
            ::waitpid(worker, nullptr, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

int cannotRun(const std::string& message)
{
    std::fprintf(stderr, "listlessons-check: %s\n", visibleText(message).c_str());
    return statusCannotRun;
}

bool isReportsFolder(const fs::path& path)
{
    return isFolderMarked(path.string(), reportsMark);
}

bool samePath(const fs::path& entry, const std::string& file)
{
    std::error_code error;
    return !file.empty() && fs::weakly_canonical(entry, error) == fs::weakly_canonical(fs::absolute(file), error);
}

// The learners' entries, by name; the checker's own reports and summaries left out.
std::string listEntries(const ClassRequest& request, std::vector<std::string>& entries)
{
    std::error_code error;
    if (!fs::is_directory(request.folder, error))
        return "no class folder " + request.folder + (fs::exists(request.folder, error) ? ": it is not a folder" : "");
    for (fs::directory_iterator at(request.folder, error), end; !error && at != end; at.increment(error)) {
        std::string name = at->path().filename().string();
        if (name.starts_with(".") || isReportsFolder(at->path()) || samePath(at->path(), request.summaryCsv)
            || samePath(at->path(), request.summaryJson))
            continue;
        entries.push_back(name);
    }
    if (error)
        return "cannot read the class folder " + request.folder + ": " + error.message();
    std::sort(entries.begin(), entries.end());
    return "";
}

// A result through a pipe: each field as its length in decimal, a line end, and its bytes.
void putField(std::string& out, const std::string& field)
{
    out += std::to_string(field.size()) + "\n" + field;
}

bool takeField(std::string_view& in, std::string& field)
{
    std::size_t end = in.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 12)
        return false;
    std::size_t length = 0;
    auto [stop, error] = std::from_chars(in.data(), in.data() + end, length);
    if (error != std::errc() || stop != in.data() + end || in.size() - end - 1 < length)
        return false;
    field = in.substr(end + 1, length);
    in.remove_prefix(end + 1 + length);
    return true;
}

std::string encoded(const SubmissionResult& result)
{
    std::string out;
    for (const std::string& field : {std::to_string(result.counts.passed), std::to_string(result.counts.failed),
             std::to_string(result.counts.skipped), std::to_string(static_cast<int>(result.build)), result.buildText,
             result.firstFailing, result.reason, result.report, result.problem})
        putField(out, field);
    return out;
}

bool decoded(std::string_view in, SubmissionResult& result)
{
    std::string fields[9];
    for (std::string& field : fields)
        if (!takeField(in, field))
            return false;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i)
        if (std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), numbers[i]).ec != std::errc())
            return false;
    result.counts = {numbers[0], numbers[1], numbers[2]};
    result.build = static_cast<BuildState>(numbers[3]);
    result.buildText = fields[4];
    result.firstFailing = fields[5];
    result.reason = fields[6];
    result.report = fields[7];
    result.problem = fields[8];
    return in.empty();
}

void writeAll(int fd, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += static_cast<std::size_t>(count);
    }
}

struct Worker {
    pid_t pid = -1;
    int output = -1;
    std::size_t entry = 0;
    std::string received;
};

// One submission checked in a process of its own: its build, temporary folder and signal handling
// stay its own, and a fault in one check cannot take the others with it.
[[noreturn]] void work(const ClassRequest& request, const CheckSettings& settings, const std::vector<Case>& cases,
    const std::string& entry, int output, pid_t checker)
{
    handleStopSignals();
    // A checker killed outright takes its workers with it, each cleaning up as at Ctrl-C.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != checker)
        std::_Exit(statusCannotRun);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    Submission submission = findSubmission((fs::path(request.folder) / entry).string());
    submission.name = entry;
    writeAll(output, encoded(checkSubmission(settings, cases, submission, false, nullptr)));
    std::_Exit(0);
}

std::string startWorker(const ClassRequest& request, const CheckSettings& settings, const std::vector<Case>& cases,
    const std::string& entry, Worker& worker, std::size_t slot)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::string("cannot make a pipe: ") + std::strerror(errno);
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    std::fflush(nullptr);
    pid_t checker = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        work(request, settings, cases, entry, ends[1], checker);
    }
    int error = errno;
    if (pid > 0)
        runningWorkers[slot] = pid;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return std::string("cannot start a process: ") + std::strerror(error);
    }
    worker.pid = pid;
    worker.output = ends[0];
    worker.received.clear();
    return "";
}

// The worker's result once its pipe has closed; a worker that ended without one is a fault of the
// check, said in the row.
SubmissionResult finishWorker(Worker& worker, const std::string& name)
{
    ::close(worker.output);
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    SubmissionResult result;
    if (!decoded(worker.received, result)) {
        result = SubmissionResult{};
        result.problem = WIFSIGNALED(status) ? "the check ended without a result: " + signalName(WTERMSIG(status))
                                             : "the check ended without a result";
    }
    result.name = name;
    worker.pid = -1;
    return result;
}

// How far the class has come, on one line of the terminal that standard error is, if it is one: a
// large class takes minutes.
void showProgress(std::size_t done, std::size_t total)
{
    if (::isatty(STDERR_FILENO) == 1)
        std::fprintf(stderr, "\rchecked %zu of %zu%s", done, total, done == total ? "\r                              \r" : "");
}

// Reads what the running workers send, and collects those that finished.
void collect(std::vector<Worker>& workers, std::vector<SubmissionResult>& results, const std::vector<std::string>& entries,
    std::size_t& done)
{
    std::vector<pollfd> watched;
    for (const Worker& worker : workers)
        watched.push_back({worker.pid > 0 ? worker.output : -1, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0)
        return;
    for (std::size_t slot = 0; slot < workers.size(); ++slot) {
        Worker& worker = workers[slot];
        if (worker.pid <= 0 || watched[slot].revents == 0)
            continue;
        char buffer[65536];
        ssize_t count = ::read(worker.output, buffer, sizeof buffer);
        if (count > 0) {
            worker.received.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            results[worker.entry] = finishWorker(worker, entries[worker.entry]);
            runningWorkers[slot] = 0;
            showProgress(++done, entries.size());
        }
    }
}

std::string checkAll(const ClassRequest& request, const CheckSettings& settings, const std::vector<Case>& cases,
    const std::vector<std::string>& entries, std::vector<SubmissionResult>& results)
{
    unsigned jobs = std::min(request.jobs == 0 ? processorCount() : request.jobs, mostJobs);
    std::vector<Worker> workers(std::max(1u, std::min(jobs, static_cast<unsigned>(entries.size()))));
    results.assign(entries.size(), {});
    std::size_t next = 0, done = 0;
    std::string failure;
    auto running = [&] { return std::any_of(workers.begin(), workers.end(), [](const Worker& w) { return w.pid > 0; }); };
    while (next < entries.size() || running()) {
        for (std::size_t slot = 0; slot < workers.size() && next < entries.size(); ++slot) {
            if (workers[slot].pid > 0)
                continue;
            workers[slot].entry = next;
            failure = startWorker(request, settings, cases, entries[next], workers[slot], slot);
            // Those already started are still collected, so that none is left running.
            next = failure.empty() ? next + 1 : entries.size();
        }
        if (running())
            collect(workers, results, entries, done);
    }
    return failure;
}

// The file of a learner's report: the name and the format's ending, the name cut short, and
// numbered, where the whole would be too long for a file name.
std::string reportName(const std::string& name, std::size_t index, Format format)
{
    std::string ending = format == Format::text ? ".txt" : ".json";
    constexpr std::size_t longest = 255;
    if (name.size() + ending.size() <= longest)
        return name + ending;
    return name.substr(0, longest - 32) + "~" + std::to_string(index + 1) + ending;
}

std::string writeReports(const ClassRequest& request, const CheckSettings& settings,
    const std::vector<SubmissionResult>& results, std::vector<std::string>& files)
{
    if (request.reports.empty())
        return "";
    for (std::size_t i = 0; i < results.size(); ++i) {
        files.push_back((fs::path(request.reports) / reportName(results[i].name, i, settings.format)).string());
        std::string problem = writeFileAtomically(files.back(), results[i].report);
        if (!problem.empty())
            return problem;
    }
    return "";
}

std::string writeSummaries(const ClassRequest& request, const std::vector<SubmissionResult>& results,
    const std::vector<std::string>& reportFiles, const std::string& note)
{
    std::string problem;
    if (!request.summaryCsv.empty())
        problem = writeFileAtomically(request.summaryCsv, summaryCsv(results));
    if (problem.empty() && !request.summaryJson.empty())
        problem = writeFileAtomically(request.summaryJson, summaryJson(request.program, results, reportFiles, note));
    return problem;
}

}  // namespace

unsigned processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

int checkClass(const ClassRequest& request, const CheckSettings& settings, const std::vector<Case>& cases)
{
    std::vector<std::string> entries;
    std::string problem = listEntries(request, entries);
    if (problem.empty() && !request.reports.empty())
        problem = claimFolder(request.reports, reportsMark, "the reports folder");
    if (!problem.empty())
        return cannotRun(problem);
    // Tried once here, before the workers start, which then know it.
    std::string note = confinementNote();
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, onClassSignal);
    std::vector<SubmissionResult> results;
    problem = checkAll(request, settings, cases, entries, results);
    std::vector<std::string> reportFiles;
    if (problem.empty())
        problem = writeReports(request, settings, results, reportFiles);
    if (problem.empty())
        problem = writeSummaries(request, results, reportFiles, note);
    if (!problem.empty())
        return cannotRun(problem);
    if (!note.empty())
        std::printf("%s\n", note.c_str());
    std::fputs(summaryTable(results).c_str(), stdout);
    std::fflush(stdout);
    if (std::any_of(results.begin(), results.end(), [](const SubmissionResult& r) { return !r.problem.empty(); }))
        return statusCannotRun;
    bool allPassed = std::all_of(results.begin(), results.end(), [](const SubmissionResult& r) { return r.passed(); });
    return allPassed ? statusAllPassed : statusSomeFailed;
}
