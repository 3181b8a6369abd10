#include "child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The process group of the program running now, for a checker interrupted by a signal.
volatile sig_atomic_t runningGroup = 0;

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// In the child, between fork and exec: only async-signal-safe calls. A failed exec reports its
// errno through `report`, which the exec closes when it succeeds.
[[noreturn]] void execCommand(char* const* argv, int report)
{
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(argv[0], argv);
    int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

void startAtTerminal(char* const* argv, int err[2], int report[2], Child& child)
{
    int master = -1, slave = -1;
    winsize size{24, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        return;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(err[1], 2);
        for (int fd : {slave, err[0], err[1], report[0]})
            ::close(fd);
        execCommand(argv, report[1]);
    }
    ::close(slave);
    child.input = child.output = master;
}

void startOnPipes(char* const* argv, int err[2], int report[2], Child& child)
{
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::setpgid(0, 0);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        execCommand(argv, report[1]);
    }
    if (child.pid > 0)
        ::setpgid(child.pid, child.pid);
    ::close(in[0]);
    ::close(out[1]);
    child.input = in[1];
    child.output = out[0];
}

// Reads what fd holds into text; closes fd at its end (a terminal says EIO once the program has
// gone).
void drain(int& fd, std::string& text)
{
    char chunk[65536];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        closeFd(fd);
}

void writePending(Child& child)
{
    ssize_t n = ::write(child.input, child.pending.data(), child.pending.size());
    if (n > 0)
        child.pending.erase(0, static_cast<std::size_t>(n));
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
        child.pending.clear();  // the program closed its input: what it did not read is lost to it
    if (child.pending.empty() && child.closeWhenWritten && !child.atTerminal)
        closeFd(child.input);
}

}  // namespace

std::string startChild(const std::vector<std::string>& command, bool atTerminal, Child& child)
{
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int err[2], report[2];
    if (::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0)
        return std::strerror(errno);
    child.atTerminal = atTerminal;
    if (atTerminal)
        startAtTerminal(argv.data(), err, report, child);
    else
        startOnPipes(argv.data(), err, report, child);
    int forkError = errno;
    ::close(err[1]);
    ::close(report[1]);
    child.errors = err[0];
    int execError = 0;
    ssize_t got = child.pid > 0 ? ::read(report[0], &execError, sizeof execError) : 0;
    ::close(report[0]);
    for (int fd : {child.input, child.output, child.errors})
        if (fd >= 0)
            setNonBlocking(fd);
    if (child.pid <= 0)
        return std::strerror(forkError);
    runningGroup = child.pid;
    if (got == static_cast<ssize_t>(sizeof execError)) {
        hasExited(child);
        return std::strerror(execError);
    }
    return "";
}

bool pump(Child& child, Captured& captured, int waitMs)
{
    pollfd fds[3];
    nfds_t count = 0;
    if (child.output >= 0)
        fds[count++] = {child.output, POLLIN, 0};
    if (child.errors >= 0)
        fds[count++] = {child.errors, POLLIN, 0};
    bool writing = !child.pending.empty() && child.input >= 0;
    if (writing && child.input != child.output)
        fds[count++] = {child.input, POLLOUT, 0};
    if (count == 0) {
        // Only the end of the program is left to wait for.
        if (waitMs > 0)
            ::usleep(1000);
        return false;
    }
    if (::poll(fds, count, waitMs) <= 0)
        return false;
    bool happened = false;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0)
            continue;
        happened = true;
        if (fds[i].fd == child.output && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            drain(child.output, captured.out);
        else if (fds[i].fd == child.errors)
            drain(child.errors, captured.err);
    }
    if (child.atTerminal && child.output < 0)
        child.input = -1;  // the same descriptor, closed with the output
    if (writing && child.input >= 0)
        writePending(child);
    return happened;
}

void queueInput(Child& child, std::string_view bytes)
{
    child.pending += bytes;
    if (child.input >= 0 && !child.pending.empty())
        writePending(child);
}

void endInput(Child& child, bool lineStarted)
{
    if (!child.atTerminal) {
        child.closeWhenWritten = true;
        if (child.pending.empty())
            closeFd(child.input);
        return;
    }
    termios settings{};
    char endOfFile = ::tcgetattr(child.input, &settings) == 0 ? static_cast<char>(settings.c_cc[VEOF]) : '\x04';
    queueInput(child, std::string(lineStarted ? 2 : 1, endOfFile));
}

bool outputOpen(const Child& child)
{
    return child.output >= 0 || child.errors >= 0;
}

bool hasExited(Child& child)
{
    if (!child.exited && child.pid > 0 && ::waitpid(child.pid, &child.waitStatus, WNOHANG) == child.pid)
        child.exited = true;
    if (child.exited && runningGroup == child.pid)
        runningGroup = 0;
    return child.exited;
}

void stopChild(Child& child)
{
    if (child.pid > 0 && !child.exited) {
        ::kill(-child.pid, SIGKILL);
        ::kill(child.pid, SIGKILL);
        if (::waitpid(child.pid, &child.waitStatus, 0) == child.pid)
            child.exited = true;
    }
    if (runningGroup == child.pid)
        runningGroup = 0;
}

void stopRunningChildFromSignal()
{
    pid_t group = runningGroup;
    if (group > 0)
        ::kill(-group, SIGKILL);
}

void releaseChild(Child& child)
{
    stopChild(child);
    if (child.input != child.output)
        closeFd(child.input);
    child.input = -1;
    closeFd(child.output);
    closeFd(child.errors);
}

bool terminalInKeyMode(const Child& child)
{
    termios settings{};
    int fd = child.output >= 0 ? child.output : child.input;
    return child.atTerminal && fd >= 0 && ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}
