#include "confine.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "view.h"

namespace {

// The stages of the start, for a report of what failed.
enum Stage { execStage = 0, viewStage, folderStage, forkStage };

constexpr int namespaceFlags = CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWIPC;

[[noreturn]] void fail(int report, int stage)
{
    int message[2] = {stage, errno};
    ssize_t ignored = ::write(report, message, sizeof message);
    (void)ignored;
    ::_exit(127);
}

// The user the program runs as outside: the teacher, or, for a checker run as root, nobody, so
// that the limit on processes holds and root's files stay root's.
uid_t outsideUser()
{
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}

gid_t outsideGroup()
{
    return ::geteuid() == 0 ? 65534 : ::getegid();
}

bool writeFile(const std::string& path, const std::string& text)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

bool mapUser(pid_t pid)
{
    std::string process = "/proc/" + std::to_string(pid);
    writeFile(process + "/setgroups", "deny");
    return writeFile(process + "/uid_map", "0 " + std::to_string(outsideUser()) + " 1\n")
        && writeFile(process + "/gid_map", "0 " + std::to_string(outsideGroup()) + " 1\n");
}

// Lets the child waiting on the other end of `sync` go on.
void release(int sync)
{
    if (::write(sync, "g", 1) != 1)
        ::close(sync);  // it reads the end instead and gives up
}

pid_t cloneInNamespaces()
{
    return static_cast<pid_t>(::syscall(SYS_clone, namespaceFlags | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
}

void setLimit(int resource, std::uint64_t value)
{
    rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
    ::setrlimit(resource, &limit);
}

void setLimits(const Limits& limits, double seconds, bool countProcesses, bool sanitized)
{
    constexpr std::uint64_t megabyte = 1 << 20;
    // The kernel counts whole seconds: --cpu-limit rounded up; without it a second more than the
    // time limit, so that a busy program is stopped by the time limit, which says what it was
    // doing. SIGXCPU at the soft limit names the limit in the report; SIGKILL a second later at
    // the hard one ends a program that catches or ignores it (equal limits would give SIGKILL
    // alone).
    auto soft = static_cast<rlim_t>(limits.cpuSeconds > 0 ? std::ceil(limits.cpuSeconds) : seconds + 1);
    rlimit processorTime{soft, soft + 1};
    ::setrlimit(RLIMIT_CPU, &processorTime);
    if (limits.memoryMegabytes > 0 && !sanitized)
        setLimit(RLIMIT_AS, limits.memoryMegabytes * megabyte);
    setLimit(RLIMIT_FSIZE, limits.fileMegabytes * megabyte);
    setLimit(RLIMIT_NOFILE, limits.openFiles);
    setLimit(RLIMIT_CORE, 0);
    // Outside a user namespace the count is of all the teacher's processes, so it cannot be the
    // program's alone.
    if (countProcesses)
        setLimit(RLIMIT_NPROC, limits.processes);
}

// A clean environment: the search path, the working folder as home and for temporary files, the
// language settings and, at a terminal, its type. The search path is the teacher's, which finds
// a command named alone (kept within its reach, keptFiles()) the same way inside and under valgrind.
std::vector<std::string> cleanEnvironment(const std::string& folder, bool atTerminal, const Confinement& confinement)
{
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = {std::string("PATH=") + (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"),
        "HOME=" + folder + "/home", "TMPDIR=" + folder + "/tmp", "PWD=" + folder};
    for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "TERM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && (atTerminal || std::strcmp(name, "TERM") != 0))
            environment.push_back(std::string(name) + "=" + value);
    }
    if (confinement.sanitized) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
        if (confinement.limits.memoryMegabytes > 0)
            options += "hard_rss_limit_mb=" + std::to_string(confinement.limits.memoryMegabytes);
        environment.push_back("ASAN_OPTIONS=" + options);
        for (const char* name : {"LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}

// Every process below this one, found through each thread's list of children.
void descendants(pid_t pid, std::vector<pid_t>& found)
{
    std::string task = "/proc/" + std::to_string(pid) + "/task/";
    std::vector<std::string> threadNames;
    if (DIR* dir = ::opendir(task.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                threadNames.push_back(entry->d_name);
        ::closedir(dir);
    }
    for (const std::string& thread : threadNames) {
        std::ifstream children(task + thread + "/children");
        for (long child = 0; children >> child && found.size() < 4096;) {
            found.push_back(static_cast<pid_t>(child));
            descendants(static_cast<pid_t>(child), found);
        }
    }
}

// Kills every process below this one and reaps them, until none is left: one that forks while
// it is killed leaves its child to this one (a subreaper), found in the next round.
void killDescendants()
{
    for (int round = 0; round < 100; ++round) {
        std::vector<pid_t> found;
        descendants(::getpid(), found);
        for (pid_t pid : found)
            ::kill(pid, SIGKILL);
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (found.empty())
            return;
        ::usleep(1000);
    }
}

[[noreturn]] void execProgram(const Start& start, const std::string& folder, int report, bool countProcesses)
{
    // It goes with its keeper, whoever kills that.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setsid();
    if (start.atTerminal)
        ::ioctl(0, TIOCSCTTY, 0);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<std::string> words = *start.command;
    std::vector<std::string> environment = cleanEnvironment(folder, start.atTerminal, *start.confinement);
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The limits last, right before the exec: the checker's own code (itself built with a
    // sanitizer, in the sanitizer build of the tests) allocates nothing after them.
    setLimits(start.confinement->limits, start.seconds, countProcesses, start.confinement->sanitized);
    ::execvpe(argv[0], argv.data(), envp.data());
    fail(report, execStage);
}

// Standard input, output and error the case's; every other descriptor closed but the two the
// keeper reports through, so that nothing of the checker's (the teacher's terminal above all)
// is within the program's reach.
void keepOnlyStreams(const Start& start, int report, int status)
{
    int streams[3] = {start.input, start.output, start.errors};
    int moved[3];
    for (int i = 0; i < 3; ++i)
        moved[i] = ::fcntl(streams[i], F_DUPFD_CLOEXEC, 10);
    for (int i = 0; i < 3; ++i)
        ::dup2(moved[i], i);
    int low = std::min(report, status), high = std::max(report, status);
    ::syscall(SYS_close_range, 3u, static_cast<unsigned>(low - 1), 0u);
    ::syscall(SYS_close_range, static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0u);
    ::syscall(SYS_close_range, static_cast<unsigned>(high + 1), ~0u, 0u);
}

[[noreturn]] void keeper(const Start& start, const std::vector<Kept>& kept, const std::string& terminal,
    const std::string& folder, bool inNamespaces, int sync, int report, int status)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    char go = 0;
    if (::read(sync, &go, 1) != 1)
        ::_exit(127);  // the checker is gone
    ::close(sync);
    ::prctl(PR_SET_DUMPABLE, 0);
    ::setsid();
    if (inNamespaces && !buildView(kept, terminal, start.confinement->limits.fileMegabytes))
        fail(report, viewStage);
    if (!inNamespaces && ::chdir(folder.c_str()) != 0)
        fail(report, folderStage);
    if (!inNamespaces)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    keepOnlyStreams(start, report, status);
    pid_t program = ::fork();
    if (program < 0)
        fail(report, forkStage);
    if (program == 0) {
        ::close(status);
        execProgram(start, inNamespaces ? insideWorkFolder : folder, report, inNamespaces);
    }
    ::close(report);
    for (int fd = 0; fd < 3; ++fd)
        ::close(fd);
    // Orphans of the program come here too, and are reaped as they end, so that they do not
    // count against its limit on processes.
    int waitStatus = 0;
    for (pid_t ended = 0; ended != program;) {
        int endedStatus = 0;
        ended = ::waitpid(-1, &endedStatus, 0);
        if (ended == program)
            waitStatus = endedStatus;
        if (ended < 0 && errno != EINTR)
            break;
    }
    // The program's end is its tree's: in the namespace every process goes with its first one as
    // this one ends; outside it they are ended here.
    if (!inNamespaces)
        killDescendants();
    ssize_t ignored = ::write(status, &waitStatus, sizeof waitStatus);
    (void)ignored;
    ::_exit(0);
}

// Outside namespaces: a working folder of the case's own in the checker's folder, with links to
// the files given relatively.
std::string makeFolder(const Confinement& confinement)
{
    std::string folder = confinement.scratch + "/case.XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return "";
    ::mkdir((folder + "/home").c_str(), 0700);
    ::mkdir((folder + "/tmp").c_str(), 0700);
    char here[PATH_MAX];
    for (const Kept& kept : confinement.kept)
        if (!kept.path.starts_with("/") && ::getcwd(here, sizeof here) != nullptr) {
            std::string link = folder + "/" + kept.path;
            makeParents(link);
            if (::symlink((std::string(here) + "/" + kept.path).c_str(), link.c_str()) != 0)
                return "";
        }
    return folder;
}

bool tryNamespaces()
{
    int sync[2];
    if (::pipe2(sync, O_CLOEXEC) != 0)
        return false;
    pid_t pid = cloneInNamespaces();
    if (pid == 0) {
        ::close(sync[1]);
        char go = 0;
        if (::read(sync[0], &go, 1) != 1)
            ::_exit(1);
        ::_exit(buildView({}, "", 1) ? 0 : 1);
    }
    ::close(sync[0]);
    bool mapped = pid > 0 && mapUser(pid);
    if (pid > 0 && mapped)
        release(sync[1]);
    ::close(sync[1]);
    int waitStatus = 0;
    if (pid > 0)
        ::waitpid(pid, &waitStatus, 0);
    return pid > 0 && mapped && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

bool takeNumber(const std::string& value, double low, double high, double& number)
{
    char* end = nullptr;
    number = std::strtod(value.c_str(), &end);
    return !value.empty() && *end == '\0' && number >= low && number <= high;
}

}  // namespace

bool readLimitOption(const std::vector<std::string>& arguments, std::size_t& at, Limits& limits, std::string& problem)
{
    const std::pair<const char*, std::uint64_t*> options[] = {{"--memory-limit", &limits.memoryMegabytes},
        {"--file-limit", &limits.fileMegabytes}, {"--process-limit", &limits.processes},
        {"--open-files-limit", &limits.openFiles}};
    const std::string& argument = arguments[at];
    for (const auto& [name, field] : options) {
        std::string option = name;
        bool joined = argument.starts_with(option + "=");
        if (!joined && argument != option)
            continue;
        if (!joined && at + 1 >= arguments.size()) {
            problem = option + " needs a number";
            return true;
        }
        std::string value = joined ? argument.substr(option.size() + 1) : arguments[++at];
        double number = 0;
        if (!takeNumber(value, 1, 1e9, number) || number != static_cast<double>(static_cast<std::uint64_t>(number)))
            problem = option + " needs a whole number of at least 1: '" + value + "'";
        else
            *field = static_cast<std::uint64_t>(number);
        return true;
    }
    const std::pair<const char*, double*> timed[] = {{"--cpu-limit", &limits.cpuSeconds},
        {"--build-timeout", &limits.buildSeconds}};
    for (const auto& [name, field] : timed) {
        std::string option = name;
        bool joined = argument.starts_with(option + "=");
        if (!joined && argument != option)
            continue;
        if (!joined && at + 1 >= arguments.size()) {
            problem = option + " needs a number of seconds";
            return true;
        }
        std::string value = joined ? argument.substr(option.size() + 1) : arguments[++at];
        if (!takeNumber(value, 0.001, 86400, *field))
            problem = option + " needs a number of seconds, such as 5 or 0.5: '" + value + "'";
        return true;
    }
    return false;
}

namespace {

// Whether the executable calls a sanitizer's start-up that reserves shadow memory: its name is
// in the dynamic symbols of a program linked with the sanitizer's library, and in the program
// itself where the runtime is linked in.
bool sanitizedProgram(const std::string& executable)
{
    std::ifstream file(executable, std::ios::binary);
    constexpr std::size_t block = 1 << 20, overlap = 32;
    std::string window;
    std::vector<char> buffer(block);
    for (int read = 0; file && read < 256; ++read) {
        file.read(buffer.data(), static_cast<std::streamsize>(block));
        window.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
        for (const char* start : {"__asan_init", "__hwasan_init", "__msan_init", "__tsan_init"})
            if (window.find(start) != std::string::npos)
                return true;
        window.erase(0, window.size() > overlap ? window.size() - overlap : 0);
    }
    return false;
}

// A suppressions file named in LSAN_OPTIONS ("suppressions=FILE"), kept within reach.
void keepSuppressions(std::vector<Kept>& kept)
{
    const char* options = std::getenv("LSAN_OPTIONS");
    std::string text = options != nullptr ? options : "";
    std::size_t at = text.find("suppressions=");
    if (at == std::string::npos)
        return;
    at += std::string("suppressions=").size();
    std::string path = text.substr(at, text.find(':', at) - at);
    struct stat status {};
    if (!path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        kept.push_back({path, false});
}

}  // namespace

std::vector<Kept> keptFiles(const std::vector<std::string>& command)
{
    std::vector<Kept> kept;
    // A command named alone is looked up on the teacher's PATH (execvpe searches the caller's),
    // so where it is found is kept too.
    const char* searched = std::getenv("PATH");
    std::string folders = searched != nullptr ? searched : "";
    for (std::size_t start = 0; !command.empty() && command.front().find('/') == std::string::npos && start < folders.size();) {
        std::size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = folders.substr(start, end - start) + "/" + command.front();
        start = end + 1;
        if (candidate.starts_with("/") && ::access(candidate.c_str(), X_OK) == 0) {
            kept.push_back({candidate, false});
            break;
        }
    }
    for (const std::string& word : command) {
        struct stat status {};
        bool path = word.find('/') != std::string::npos || &word != &command.front();
        if (path && ::stat(word.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            kept.push_back({word, false});
    }
    return kept;
}

Confinement confinementFor(const Limits& limits, const std::vector<std::string>& command, const std::string& scratch,
    const std::string& log)
{
    Confinement confinement{.limits = limits, .kept = keptFiles(command), .scratch = scratch};
    // Any program the command names: a script or a wrapper may start the one built so.
    for (const Kept& file : confinement.kept)
        confinement.sanitized = confinement.sanitized || sanitizedProgram(file.path);
    if (confinement.sanitized)
        keepSuppressions(confinement.kept);
    if (!log.empty()) {
        int fd = ::open(log.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
        handOver(log);
        confinement.kept.push_back({log, true});
    }
    return confinement;
}

void handOver(const std::string& path)
{
    if (::geteuid() == 0 && !path.empty() && ::chown(path.c_str(), outsideUser(), outsideGroup()) != 0)
        return;  // then it stays root's, and the program cannot write to it
}

bool namespacesWork()
{
    // Off on request, to see what a system without them gives.
    const char* wanted = std::getenv("LISTLESSONS_CHECK_NAMESPACES");
    static const bool work = !(wanted != nullptr && std::strcmp(wanted, "off") == 0) && tryNamespaces();
    return work;
}

std::string confinementNote()
{
    if (namespacesWork())
        return "";
    return "not fully confined: this system does not let the checker make namespaces, so the program under check "
           "can see the network, the teacher's files and processes, and the checker itself; its limits, session, "
           "environment and working folder hold, and its processes are ended with each case";
}

pid_t startConfined(const Start& start, int report, int status, std::string& scratchFolder)
{
    bool inNamespaces = namespacesWork();
    const std::vector<Kept>& kept = start.confinement->kept;
    std::string terminal;
    if (start.atTerminal) {
        char name[256];
        if (::ttyname_r(start.input, name, sizeof name) == 0)
            terminal = name;
        handOver(terminal);
    }
    std::string folder = inNamespaces ? insideWorkFolder : makeFolder(*start.confinement);
    if (!inNamespaces)
        scratchFolder = folder;
    if (!inNamespaces)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int sync[2];
    if (::pipe2(sync, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = inNamespaces ? cloneInNamespaces() : ::fork();
    if (pid == 0) {
        ::close(sync[1]);
        keeper(start, kept, terminal, folder, inNamespaces, sync[0], report, status);
    }
    ::close(sync[0]);
    if (pid > 0 && (!inNamespaces || mapUser(pid)))
        release(sync[1]);
    ::close(sync[1]);
    return pid;
}

void endTree(pid_t keeper)
{
    if (keeper > 0)
        ::kill(keeper, SIGKILL);
    killDescendants();
}

void endTreeFromSignal(pid_t keeper)
{
    if (keeper > 0)
        ::kill(keeper, SIGKILL);
}

std::string stageName(int stage)
{
    switch (stage) {
    case viewStage: return "its view of the file system could not be made";
    case folderStage: return "its working folder could not be made";
    case forkStage: return "no process could be made";
    default: return "";
    }
}
