#include "runtime/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#endif

#include "runtime/program.h"

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

void (*outputWatch)(const char* bytes, std::size_t count) = nullptr;

// Waits until fd is ready for `events`; false when it never will be (hung up, closed, invalid).
bool waitFor(int fd, short events)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        return (entry.revents & events) != 0;
    }
}

// Every write the C library makes to standard output: all the bytes, or the end of the program.
// A full pipe (one set not to wait) is waited on, so nothing in the middle is ever dropped.
ssize_t writeStandardOutput(void*, const char* data, std::size_t size)
{
    if (outputWatch != nullptr)
        outputWatch(data, size);
    std::size_t written = 0;
    while (written < size) {
        ssize_t count = ::write(1, data + written, size - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(1, POLLOUT))
            continue;
        exitOutputFailed(count < 0 ? errno : EIO);
    }
    return static_cast<ssize_t>(size);
}

char outputBuffer[1 << 16];

// A terminal whose settings make a read return with nothing when nothing was typed (no line mode
// and a minimum of 0 bytes): such a read is not the end of input.
bool terminalReturnsEarly()
{
    termios settings{};
    return ::tcgetattr(0, &settings) == 0 && (settings.c_lflag & ICANON) == 0 && settings.c_cc[VMIN] == 0;
}

}  // namespace

void prepareStandardStreams()
{
    // POSIX streams have no text mode: bytes pass unchanged already.
#ifdef __GLIBC__
    // A stream of our own over descriptor 1 (fopencookie, the C library's documented way to give a
    // stream its own write), so each write is checked where it happens. Should it not be had (no
    // memory at all), the plain one serves, checked at the flushes.
    cookie_io_functions_t writes{nullptr, writeStandardOutput, nullptr, nullptr};
    if (FILE* checked = ::fopencookie(nullptr, "w", writes))
        stdout = checked;
#endif
    // A large buffer on a pipe or file: one write per 64 KiB instead of per line or per 4 KiB.
    std::setvbuf(stdout, outputBuffer, isTerminal(1) ? _IOLBF : _IOFBF, sizeof outputBuffer);
#if __has_include(<stdio_ext.h>)
    // One thread prints at a time (a deep recursion runs on a thread of its own while main waits
    // for it), so the stream needs no lock on every call.
    ::__fsetlocking(stdout, FSETLOCKING_BYCALLER);
#endif
}

bool isTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

bool pathExists(const char* path)
{
    struct stat status {};
    return ::lstat(path, &status) == 0 || errno != ENOENT;
}

bool replaceFile(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}

void watchStandardOutput(void (*watch)(const char* bytes, std::size_t count))
{
    outputWatch = watch;
}

std::size_t terminalColumns()
{
    winsize window{};
    if (!isTerminal(1) || ::ioctl(1, TIOCGWINSZ, &window) != 0)
        return 0;
    return window.ws_col;
}

void occupyClosedStandardDescriptors()
{
    for (int fd : {0, 1, 2})
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
}

bool sameFileAs(const char* path, int fd)
{
    struct stat file {};
    struct stat open {};
    return ::stat(path, &file) == 0 && ::fstat(fd, &open) == 0 && file.st_dev == open.st_dev
        && file.st_ino == open.st_ino;
}

bool inputWaiting()
{
    pollfd entry{0, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

long readInput(char* buffer, std::size_t size)
{
    int emptyReadsInARow = 0;
    for (;;) {
        ssize_t count = ::read(0, buffer, size);
        if (count > 0)
            return static_cast<long>(count);
        if (count == 0) {
            // At most once after input was reported there: a terminal that then still gives
            // nothing has hung up.
            if (emptyReadsInARow++ > 0 || !terminalReturnsEarly() || !waitFor(0, POLLIN))
                return 0;
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(0, POLLIN))
            continue;
        return -1;
    }
}

// ---- The thread of a deep recursion ----
//
// Its stack is mapped here, with a guard below it, so that running past the end is caught and
// reported as memory running out rather than as a crash.
namespace {

constexpr std::size_t guardBytes = std::size_t{64} << 10;
// Left unused under an address-space limit, for what the program does beside the recursion (a
// note, a picture, the rest of main).
constexpr std::size_t reserveBytes = std::size_t{2} << 20;
// The top of the stack, which every recursion touches, in small pages: a short one then costs no
// huge page. Below it, a deep one costs at most one huge page more than it uses, at its deepest
// point.
constexpr std::size_t smallPagedTop = hugePage;

char* guardLow = nullptr;
char* guardHigh = nullptr;

#ifndef SANITIZED
// Room for the overflow handler to run when the thread's own stack is used up.
char signalStack[std::size_t{64} << 10];

void stackOverflowed(int signal, siginfo_t* info, void*)
{
    auto* address = static_cast<char*>(info->si_addr);
    if (address >= guardLow && address < guardHigh)
        exitOutOfMemory();
    // Any other fault takes its ordinary course.
    ::signal(signal, SIG_DFL);
}

void catchStackOverflow()
{
    stack_t alternate{};
    alternate.ss_sp = signalStack;
    alternate.ss_size = sizeof signalStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction handler {};
    handler.sa_sigaction = stackOverflowed;
    handler.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&handler.sa_mask);
    ::sigaction(SIGSEGV, &handler, nullptr);
}
#else
// The sanitizer reports a stack overflow itself.
void catchStackOverflow() {}
#endif

struct ThreadWork {
    void (*work)(void*);
    void* context;
};

void* runThread(void* argument)
{
    catchStackOverflow();
    auto* thread = static_cast<ThreadWork*>(argument);
    thread->work(thread->context);
    return nullptr;
}

// Address space still free under a limit (ulimit -v), or the largest size_t when there is none.
std::size_t addressSpaceLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return static_cast<std::size_t>(-1);
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    std::size_t used = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? static_cast<std::size_t>(limit.rlim_cur) - used : 0;
}

}  // namespace

bool runOnThread(std::size_t bytes, void (*work)(void*), void* context)
{
    constexpr std::size_t minimum = std::size_t{256} << 10;
    std::size_t left = addressSpaceLeft();
    // Under a limit the stack takes what is left but the reserve (a sixteenth of it, at least
    // reserveBytes), less the guard and the room to align its top.
    if (left != static_cast<std::size_t>(-1)) {
        std::size_t reserve = std::max(reserveBytes, left / 16);
        std::size_t extra = reserve + guardBytes + hugePage;
        if (left < minimum + extra)
            exitOutOfMemory();
        bytes = std::min(bytes, left - extra);
    }
    bytes = std::max(bytes / hugePage * hugePage, hugePage);
    std::size_t mapped = bytes + guardBytes + hugePage;
    void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (region == MAP_FAILED)
        exitOutOfMemory();
    // The stack's top end on a huge-page boundary, so the pages a deep recursion uses can be huge
    // ones.
    auto* low = static_cast<char*>(region) + guardBytes;
    auto top = reinterpret_cast<std::uintptr_t>(low + bytes);
    low += (hugePage - top % hugePage) % hugePage;
    if (bytes > smallPagedTop)
        ::madvise(low, bytes - smallPagedTop, MADV_HUGEPAGE);
    guardLow = low - guardBytes;
    guardHigh = low;
    ::mprotect(guardLow, guardBytes, PROT_NONE);

    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ThreadWork thread{work, context};
    pthread_t handle;
    bool started = ::pthread_attr_setstack(&attributes, low, bytes) == 0
        && ::pthread_create(&handle, &attributes, runThread, &thread) == 0;
    ::pthread_attr_destroy(&attributes);
    if (started)
        ::pthread_join(handle, nullptr);
    ::munmap(region, mapped);
    return started;
}
