/*
 * Runs the program under check as a child process and moves its bytes both ways without ever
 * blocking the checker. startChild makes the streams plus a report pipe and a status pipe, hands
 * the child's ends to startConfined, then closes them so that reads see end-of-file once the
 * program's side is gone. pump, queueInput and endInput then shuttle output and pending input.
 * hasExited or stopChild reap the process and take its status from the keeper. releaseChild comes
 * last, closing every descriptor and removing the scratch folder, while runningGroup lets a signal
 * handler end the tree that is running now.
 */
#include "child.h"

#include "confine.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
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

// Resetting to -1 makes a second close harmless, and every fd >= 0 test on Child reads as "still
// open".
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads what fd holds into text; closes fd at its end (a terminal says EIO once the program has
// gone).
void drain(int& fd, std::string& text)
{
    // One read per wakeup: anything left over keeps the descriptor readable, so the next poll
    // takes it. EAGAIN and EINTR leave it open.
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
    // A partial write erases only what went out; the rest waits for the next POLLOUT.
    if (n > 0)
        child.pending.erase(0, static_cast<std::size_t>(n));
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
        child.pending.clear();  // the program closed its input: what it did not read is lost to it
    // At a terminal, input is the master that output also uses, so it is never closed here; the
    // end there is the typed end-of-file character.
    if (child.pending.empty() && child.closeWhenWritten && !child.atTerminal)
        closeFd(child.input);
}

// Its standard input and output: a new pseudo-terminal's slave side, or two pipes.
bool makeStreams(bool atTerminal, Child& child, int& input, int& output)
{
    if (atTerminal) {
        int master = -1;
        winsize size{24, 80, 0, 0};
        if (::openpty(&master, &input, nullptr, nullptr, &size) != 0)
            return false;
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(input, F_SETFD, FD_CLOEXEC);
        // Standard input and output share the one slave, and the checker both reads and writes
        // through the master.
        output = input;
        child.input = child.output = master;
        return true;
    }
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    // If the second pipe fails, the first is closed so nothing leaks.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    input = in[0];
    output = out[1];
    child.input = in[1];
    child.output = out[0];
    return true;
}

// Why it did not start, from the report pipe: nothing once the exec closed it.
std::string startProblem(int report)
{
    // Two ints, a stage and an errno. A short read, including 0 once the exec has closed the write
    // end, means the program started.
    int message[2] = {0, 0};
    ssize_t got = ::read(report, message, sizeof message);
    if (got != static_cast<ssize_t>(sizeof message))
        return "";
    std::string stage = stageName(message[0]);
    return stage.empty() ? std::strerror(message[1]) : stage + ": " + std::strerror(message[1]);
}

}  // namespace

std::string startChild(const std::vector<std::string>& command, bool atTerminal, const Confinement& confinement,
    double seconds, Child& child)
{
    int err[2], report[2], status[2];
    int input = -1, output = -1;
    if (::pipe2(err, O_CLOEXEC) != 0)
        return std::strerror(errno);
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(status, O_CLOEXEC) != 0 || !makeStreams(atTerminal, child, input, output))
        return std::strerror(errno);
    child.atTerminal = atTerminal;
    Start start{.command = &command, .confinement = &confinement, .seconds = seconds, .input = input,
        .output = output, .errors = err[1], .atTerminal = atTerminal};
    child.pid = startConfined(start, report[1], status[1], child.scratchFolder);
    // Saved before the closes below, which may change errno.
    int forkError = errno;
    // Closing the checker's copies of the child's ends is needed: with report[1] still open, the
    // read in startProblem would wait forever.
    for (int fd : {err[1], report[1], status[1], input})
        ::close(fd);
    if (output != input)
        ::close(output);
    child.errors = err[0];
    child.status = status[0];
    // This read blocks until the exec or a failure report, so it happens before the descriptors
    // are made non-blocking.
    std::string problem = child.pid > 0 ? startProblem(report[0]) : std::strerror(forkError);
    ::close(report[0]);
    for (int fd : {child.input, child.output, child.errors, child.status})
        if (fd >= 0)
            setNonBlocking(fd);
    if (child.pid <= 0)
        return problem;
    runningGroup = child.pid;
    // The process exists but failed while starting, so it is ended and reaped before the problem
    // is returned.
    if (!problem.empty())
        stopChild(child);
    return problem;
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
    // A terminal's master is already watched for output, so no separate POLLOUT entry is added;
    // the write is still tried after poll.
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
        // POLLHUP and POLLERR also drain, so that the read returns 0 or EIO and the descriptor
        // gets closed.
        if (fds[i].fd == child.output && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            drain(child.output, captured.out);
        else if (fds[i].fd == child.errors)
            drain(child.errors, captured.err);
    }
    // drain closed the master, which input shares, so input is only marked closed, not closed
    // twice.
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
    // The slave's own end-of-file character is used, falling back to Ctrl-D. With "ab" typed and
    // no Enter, the first one hands over "ab" and the second gives the zero-length read that means
    // end-of-file.
    char endOfFile = ::tcgetattr(child.input, &settings) == 0 ? static_cast<char>(settings.c_cc[VEOF]) : '\x04';
    queueInput(child, std::string(lineStarted ? 2 : 1, endOfFile));
}

bool outputOpen(const Child& child)
{
    return child.output >= 0 || child.errors >= 0;
}

// The program's own wait status, which its keeper sends once it and its tree have ended; the
// keeper's where it was killed first.
void takeStatus(Child& child)
{
    int programStatus = 0;
    // A missing or short message keeps the status waitpid gave, which is the keeper's own. The
    // descriptor is closed either way, so this is read only once.
    if (child.status >= 0 && ::read(child.status, &programStatus, sizeof programStatus) == sizeof programStatus)
        child.waitStatus = programStatus;
    closeFd(child.status);
}

bool hasExited(Child& child)
{
    if (!child.exited && child.pid > 0 && ::waitpid(child.pid, &child.waitStatus, WNOHANG) == child.pid) {
        child.exited = true;
        takeStatus(child);
    }
    // Cleared so that a later signal cannot reach a process group whose number has been reused.
    if (child.exited && runningGroup == child.pid)
        runningGroup = 0;
    return child.exited;
}

void stopChild(Child& child)
{
    if (child.pid > 0 && !child.exited) {
        endTree(child.pid);
        // endTree comes first so that this blocking wait returns.
        if (::waitpid(child.pid, &child.waitStatus, 0) == child.pid)
            child.exited = true;
        takeStatus(child);
    }
    if (runningGroup == child.pid)
        runningGroup = 0;
}

void stopRunningChildFromSignal()
{
    pid_t group = runningGroup;
    endTreeFromSignal(group);
}

void releaseChild(Child& child)
{
    stopChild(child);
    // At a terminal the shared descriptor is closed once, through output.
    if (child.input != child.output)
        closeFd(child.input);
    child.input = -1;
    closeFd(child.output);
    closeFd(child.errors);
    closeFd(child.status);
    if (!child.scratchFolder.empty()) {
        std::error_code ignored;
        // Removal errors are ignored rather than thrown.
        std::filesystem::remove_all(child.scratchFolder, ignored);
        child.scratchFolder.clear();
    }
}

bool terminalInKeyMode(const Child& child)
{
    termios settings{};
    int fd = child.output >= 0 ? child.output : child.input;
    // The master reports the slave's line settings; ICANON off means the program reads key by key.
    return child.atTerminal && fd >= 0 && ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}
