/*
 * Starts programs in a child process through fork and exec, wiring standard input, output and
 * error to pipes, a file, /dev/full or a pseudo-terminal, and captures what they print under a
 * deadline. runCommand writes the input and drains both output pipes in one poll loop until the
 * pipes close, then reaps the child and records its exit status or signal. Session keeps the child
 * running: expect reads into `output` until the text appears past `matched`, send writes, and
 * finish closes input, drains what is left, reaps the child within the same deadline and returns
 * the unmatched output. At a terminal the one master descriptor is both inputFd and outputFd,
 * which closeInput, currentSettings and the destructor take into account.
 */
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include "program_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// Soft and hard limit alike, so the program cannot raise its soft limit back above this.
void setLimit(int resource, std::size_t bytes)
{
    rlimit limit{bytes, bytes};
    ::setrlimit(resource, &limit);
}

// Keeps the other status flags; O_NONBLOCK belongs to the open file description, so every
// duplicate of the descriptor stops waiting too.
void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A program starts with the signals' ordinary actions, however the test binary itself was started:
// a shell that runs the suite in the background hands its children SIGINT and SIGQUIT ignored,
// and nohup SIGHUP, which the programs would then keep ignoring (as they should for a user).
void defaultSignals()
{
    // SIGPIPE is left out on purpose: execProgram sets it from brokenPipeIgnored, and
    // startAtTerminal sets it to default itself.
    for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP})
        ::signal(signal, SIG_DFL);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void execProgram(std::vector<std::string> words, const RunOptions& options)
{
    // Set in the child before exec, so the limits bind the program and never the test binary.
    if (options.stackLimit)
        setLimit(RLIMIT_STACK, *options.stackLimit);
#ifndef PROGRAMS_UNDER_SANITIZERS  // their runtime reserves far more address space than any limit here
    if (options.addressSpaceLimit)
        setLimit(RLIMIT_AS, *options.addressSpaceLimit);
#endif
    // The child inherits the SIGPIPE the test process ignores (ignoreBrokenPipes), and ignored
    // signals stay ignored across exec, so it is set explicitly after the reset.
    defaultSignals();
    ::signal(SIGPIPE, options.brokenPipeIgnored ? SIG_IGN : SIG_DFL);
    if (options.inputNonBlocking)
        setNonBlocking(0);
    if (options.outputNonBlocking)
        setNonBlocking(1);
    // Command words come first, then the arguments: words {"/b/listcount"} with arguments {"-n"}
    // give argv {"/b/listcount", "-n", nullptr}.
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    // The pointers point into `words`, a by-value copy that lives until execv replaces the process
    // image.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped to zero, because a negative poll timeout would mean waiting forever.
    return left < 0 ? 0 : static_cast<int>(left);
}

// A program that ends before it has read all its input closes the pipe the test writes to; the
// write then fails with EPIPE instead of killing the test binary.
void ignoreBrokenPipes()
{
    ::signal(SIGPIPE, SIG_IGN);
}

void recordEnd(int waitStatus, RunResult& result)
{
    // Only one of the two fields is set; the other keeps RunResult's default (status -1, signal
    // 0).
    if (WIFEXITED(waitStatus))
        result.status = WEXITSTATUS(waitStatus);
    else if (WIFSIGNALED(waitStatus))
        result.signal = WTERMSIG(waitStatus);
}

}  // namespace

std::string programPath(std::string_view name)
{
    for (const auto& [program, path] : programPaths)
        if (name == program)
            return path;
    // An unknown name throws rather than running nothing, so a misspelt program fails the test
    // loudly.
    throw std::invalid_argument("no such program: " + std::string(name));
}

std::string describeEnd(const RunResult& result)
{
    // Checked first, since a run killed on timeout has neither status nor signal recorded.
    if (result.timedOut)
        return "timed out";
    if (result.signal != 0)
        return "signal " + std::to_string(result.signal);
    return "exit " + std::to_string(result.status);
}

// The program's command: the launcher's words, then its path.
static std::vector<std::string> launched(const std::string& path)
{
    std::vector<std::string> words = launcherWords();
    words.push_back(path);
    return words;
}

RunResult runProgram(std::string_view name, std::string_view input, const RunOptions& options)
{
    return runCommand(launched(programPath(name)), input, options);
}

RunResult runCommand(const std::vector<std::string>& command, std::string_view input, const RunOptions& options)
{
    ignoreBrokenPipes();
    int in[2], out[2], err[2];
    // in's read end becomes the program's standard input; out's and err's write ends its standard
    // output and error.
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    auto started = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (options.inputPath)
            ::dup2(::open(options.inputPath->c_str(), O_RDONLY), 0);
        else
            ::dup2(in[0], 0);
        if (options.inputClosed)
            ::close(0);
        if (options.outputToFullDevice) {
            int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
        } else {
            ::dup2(out[1], 1);
        }
        ::dup2(err[1], 2);
        // A copy of in[1] left open in the child would keep its own standard input from ever
        // reaching end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            ::close(fd);
        execProgram(command, options);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // With the only reader closed, the program's writes to standard output get EPIPE or SIGPIPE;
    // the loop then watches standard error alone.
    if (options.closeOutputAtStart) {
        ::close(out[0]);
        out[0] = -1;
    }
    // A write never waits, so a large input cannot stall the loop while the program, blocked on a
    // full output pipe, waits for it to read.
    setNonBlocking(in[1]);
    RunResult result;
    std::size_t written = 0;
    int inputFd = in[1];
    // Empty input: the program sees end of file at once.
    if (input.empty()) {
        ::close(inputFd);
        inputFd = -1;
    }
    int outputFd = out[0], errorFd = err[0];
    auto deadline = started + options.timeout;
    auto inputFrom = started + options.inputDelay;
    auto outputFrom = started + options.outputDelay;
    char chunk[65536];
    // Runs until both output pipes reach end of file; whether input is still open does not keep
    // the loop going.
    while (outputFd >= 0 || errorFd >= 0) {
        pollfd fds[3];
        int count = 0;
        auto now = Clock::now();
        // Until its delay ends a descriptor is left out of the poll, so the pipe fills and the
        // program meets a slow writer or reader.
        if (inputFd >= 0 && now >= inputFrom)
            fds[count++] = {inputFd, POLLOUT, 0};
        if (outputFd >= 0 && now >= outputFrom)
            fds[count++] = {outputFd, POLLIN, 0};
        if (errorFd >= 0)
            fds[count++] = {errorFd, POLLIN, 0};
        // Shortened so poll wakes when a delay ends: deadline 20000 ms away and outputFrom 3 ms
        // away give 3; a delay under a millisecond gives 1 rather than 0, which would spin.
        int wait = remainingMs(deadline);
        for (auto from : {inputFrom, outputFrom})
            if (now < from)
                wait = std::min(wait, std::max(1, remainingMs(from)));
        int ready = ::poll(fds, static_cast<nfds_t>(count), wait);
        // Woke only because a delay ended: the descriptor set is built again.
        if (ready == 0 && Clock::now() < deadline)
            continue;
        // The child is killed here; the waitpid after the loop reaps it.
        if (ready == 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // After an interrupted poll each revents is still the 0 it was built with, so the loop
        // below does nothing and polling resumes.
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < count; ++i) {
            // revents may be POLLHUP or POLLERR instead; the read or write still runs, and its 0
            // or error closes the descriptor.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == inputFd) {
                ssize_t n = ::write(inputFd, input.data() + written, input.size() - written);
                if (n > 0)
                    written += static_cast<std::size_t>(n);
                // EAGAIN only means the pipe is full; the rest goes at the next POLLOUT.
                if (n < 0 && errno != EAGAIN) {
                    written = input.size();  // the program stopped reading
                }
                if (written == input.size()) {
                    ::close(inputFd);
                    inputFd = -1;
                }
                continue;
            }
            std::string& sink = fds[i].fd == outputFd ? result.out : result.err;
            ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sink.append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                (fds[i].fd == outputFd ? outputFd : errorFd) = -1;
            }
        }
    }
    // After a timeout or a failed poll some descriptors are still open.
    for (int fd : {inputFd, outputFd, errorFd})
        if (fd >= 0)
            ::close(fd);
    int waitStatus = 0;
    ::waitpid(pid, &waitStatus, 0);
    // A timed-out run keeps status -1 and signal 0 though SIGKILL ended it, so describeEnd says
    // "timed out".
    if (!result.timedOut)
        recordEnd(waitStatus, result);
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    return result;
}

Session::Session(std::string_view name, Console console, const std::function<void(termios&)>& adjustTerminal,
    const std::vector<std::string>& arguments)
    : terminal(console == Console::terminal)
{
    std::string path = programPath(name);
    ignoreBrokenPipes();
    int err[2];
    if (::pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    if (terminal) {
        std::vector<std::string> command = launcherWords();
        command.push_back(path);
        command.insert(command.end(), arguments.begin(), arguments.end());
        startAtTerminal(command, adjustTerminal, err);
    } else {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        // The default RunOptions carry only the arguments: no limits, default signals, SIGPIPE
        // default.
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                ::close(fd);
            RunOptions options;
            options.arguments = arguments;
            execProgram(launched(path), options);
        }
        ::close(in[0]);
        ::close(out[1]);
        inputFd = in[1];
        outputFd = out[0];
    }
    ::close(err[1]);
    // Standard error is a separate pipe in both modes, so errors never mix into the transcript.
    errorFd = err[0];
    if (pid < 0)
        throw std::runtime_error("fork failed");
}

Session::Session(const std::vector<std::string>& command) : terminal(true)
{
    // Standard error stays the terminal too: a shell writes its prompt there.
    ignoreBrokenPipes();
    // No error pipe: standard error stays on the terminal, and errorFd stays -1, so readSome polls
    // the master alone.
    startAtTerminal(command, {}, nullptr);
    if (pid < 0)
        throw std::runtime_error("fork failed");
}

void Session::startAtTerminal(
    const std::vector<std::string>& command, const std::function<void(termios&)>& adjust, int errorPipe[2])
{
    // The terminal is made first, so its settings are known before the program starts.
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Applied to the slave before fork, so the program sees these settings from its first
    // instruction.
    if (adjust) {
        termios settings{};
        ::tcgetattr(slave, &settings);
        adjust(settings);
        ::tcsetattr(slave, TCSANOW, &settings);
    }
    ::tcgetattr(master, &starting);
    // A non-const copy, as execv takes char*, built before fork so the child does little more than
    // exec.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid = ::fork();
    // login_tty starts a new session with the slave as controlling terminal and as descriptors 0,
    // 1 and 2; standard error is then moved to the pipe when one is given.
    if (pid == 0) {
        ::close(master);
        ::login_tty(slave);
        if (errorPipe != nullptr) {
            ::dup2(errorPipe[1], 2);
            ::close(errorPipe[0]);
            ::close(errorPipe[1]);
        }
        defaultSignals();
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    // Master and slave share settings, so `starting` and currentSettings can be read through the
    // master.
    inputFd = outputFd = master;
}

Session::~Session()
{
    // finish sets pid to -1, so a finished session is not killed or waited for again.
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // At a terminal both are the master, closed once through outputFd.
    if (inputFd >= 0 && inputFd != outputFd)
        ::close(inputFd);
    for (int fd : {outputFd, errorFd})
        if (fd >= 0)
            ::close(fd);
}

bool Session::readSome(std::chrono::milliseconds timeout)
{
    pollfd fds[2] = {{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
    // errorFd is the second entry, so once it is closed only the first is polled.
    int ready = ::poll(fds, errorFd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
    if (ready <= 0)
        return false;
    char chunk[4096];
    bool any = false;
    if (fds[0].revents != 0) {
        ssize_t n = ::read(outputFd, chunk, sizeof chunk);
        // At a terminal whose slave is gone, read fails with EIO instead of returning 0; both
        // count as the end.
        if (n <= 0)
            return false;  // the program ended (or, at a terminal, hung up)
        output.append(chunk, static_cast<std::size_t>(n));
        any = true;
    }
    // End of file on standard error only closes it; output may still follow, so it counts as
    // progress.
    if (errorFd >= 0 && fds[1].revents != 0) {
        ssize_t n = ::read(errorFd, chunk, sizeof chunk);
        if (n > 0) {
            errors.append(chunk, static_cast<std::size_t>(n));
        } else {
            ::close(errorFd);
            errorFd = -1;
        }
        any = true;
    }
    return any;
}

bool Session::expect(std::string_view text, std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Searching from `matched` means an occurrence is used once: with output "ab ab",
        // expect("ab") sets matched to 2, the next to 5.
        std::size_t found = output.find(text, matched);
        if (found != std::string::npos) {
            matched = found + text.size();
            return true;
        }
        // Recomputed each round, so many small reads never stretch the total wait past the
        // timeout.
        int left = remainingMs(deadline);
        if (left == 0 || !readSome(std::chrono::milliseconds(left)))
            return false;
    }
}

void Session::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(inputFd, bytes.data(), bytes.size());
        // A failed write stops silently, for instance with EPIPE once the program has closed its
        // input, as SIGPIPE is ignored here.
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Session::closeInput()
{
    // At a terminal the master also carries output, so it is never closed here.
    if (!terminal && inputFd >= 0) {
        ::close(inputFd);
        inputFd = -1;
    }
}

termios Session::currentSettings() const
{
    // In pipes mode tcgetattr fails on a pipe and the zeroed settings come back.
    termios settings{};
    ::tcgetattr(outputFd, &settings);
    return settings;
}

bool Session::waitForKeyMode(bool on, std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Looked up every 500 µs until the deadline.
        bool keyMode = (currentSettings().c_lflag & ICANON) == 0;
        if (keyMode == on)
            return true;
        if (remainingMs(deadline) == 0)
            return false;
        // The terminal gives no notice of a change of settings; look again shortly.
        ::usleep(500);
    }
}

bool Session::waitForKeyRead(std::chrono::milliseconds timeout)
{
    // The deadline is fixed before waiting for key mode, so both stages share one timeout.
    auto deadline = Clock::now() + timeout;
    if (!waitForKeyMode(true, timeout))
        return false;
    // Its first field is the number of the system call the process is blocked in, or "running",
    // which fscanf rejects, leaving -1.
    std::string syscallFile = "/proc/" + std::to_string(pid) + "/syscall";
    for (;;) {
        // The call the program is blocked in, by number, or "running".
        long call = -1;
        if (FILE* file = std::fopen(syscallFile.c_str(), "r")) {
            if (std::fscanf(file, "%ld", &call) != 1)
                call = -1;
            std::fclose(file);
        }
        // A program waiting in poll, ppoll or pselect for the terminal counts as reading it.
        if (call == SYS_read || call == SYS_ppoll || call == SYS_pselect6
#ifdef SYS_poll
            || call == SYS_poll
#endif
        )
            return true;
        if (remainingMs(deadline) == 0)
            return false;
        ::usleep(500);
    }
}

bool sameSettings(const termios& first, const termios& second)
{
    // Only the four flag words and the control characters are compared.
    return first.c_iflag == second.c_iflag && first.c_oflag == second.c_oflag && first.c_cflag == second.c_cflag
        && first.c_lflag == second.c_lflag && std::memcmp(first.c_cc, second.c_cc, sizeof first.c_cc) == 0;
}

void Session::sendSignal(int signal)
{
    ::kill(pid, signal);
}

RunResult Session::finish(std::chrono::milliseconds timeout)
{
    closeInput();
    RunResult result;
    auto deadline = Clock::now() + timeout;
    // Ends at the deadline or when standard output ends.
    while (remainingMs(deadline) > 0 && readSome(std::chrono::milliseconds(remainingMs(deadline)))) {
    }
    // What is left on standard error, within the same deadline: a program that never ends keeps
    // the pipe open, and must not keep the test waiting.
    char chunk[4096];
    for (pollfd entry{errorFd, POLLIN, 0}; errorFd >= 0 && ::poll(&entry, 1, remainingMs(deadline)) > 0;) {
        ssize_t n = ::read(errorFd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        errors.append(chunk, static_cast<std::size_t>(n));
    }
    int waitStatus = 0;
    pid_t ended = 0;
    // Looked up every millisecond without blocking, so a program that never ends cannot outlast
    // the deadline.
    while ((ended = ::waitpid(pid, &waitStatus, WNOHANG)) == 0 && remainingMs(deadline) > 0)
        ::usleep(1000);
    if (ended == pid) {
        recordEnd(waitStatus, result);
    } else {
        result.timedOut = true;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
    // Only what expect() has not consumed; `errors` is returned whole.
    result.out = output.substr(matched);
    result.err = errors;
    return result;
}
