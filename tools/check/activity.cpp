/*
 * Works out what a program and every process it started are doing, by reading Linux's /proc.
 * collectProcesses walks the tree through each thread's children list, and lookAt then reads each
 * thread's stat line for its state and processor ticks. For a blocked thread it reads the syscall
 * line, and readMemory reads the poll or select arguments from the process's memory to see whether
 * the wait includes descriptor 0. Counts gather in a Threads tally, and lookAt turns them into one
 * Activity by a fixed priority: running, reading input, unknown, sleeping, and ended when no
 * thread was seen.
 */
#include "activity.h"

#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/select.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// A small file of /proc, whole; empty when it cannot be read.
std::string procFile(const std::string& path)
{
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char chunk[1024];
    ssize_t n = 0;
    // A read error ends the loop like end of file does, so the text holds whatever was read before
    // it.
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    // Skipping names that start with '.' drops "." and "..". A folder that cannot be opened, such
    // as one of a process that has ended, gives an empty list.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The program and, through each thread's list of children, every process it started.
void collectProcesses(pid_t pid, std::vector<pid_t>& found)
{
    // The pid goes in before its children, so the list is in walk order. The limit is checked
    // before each recursive call, which pushes exactly once, so a walk started on an empty vector
    // stops at 64 processes.
    found.push_back(pid);
    std::string task = "/proc/" + std::to_string(pid) + "/task/";
    for (const std::string& thread : entries(task)) {
        std::istringstream children(procFile(task + thread + "/children"));
        for (long child = 0; children >> child && found.size() < 64;)
            collectProcesses(static_cast<pid_t>(child), found);
    }
}

// The bytes at `address` in the process's memory.
bool readMemory(const std::string& process, std::uint64_t address, void* into, std::size_t size)
{
    int fd = ::open((process + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file offset of /proc/PID/mem is the address in the process, so pread at `address` reads
    // that memory. Only a read of all `size` bytes counts as success.
    ssize_t n = ::pread(fd, into, size, static_cast<off_t>(address));
    ::close(fd);
    return n == static_cast<ssize_t>(size);
}

// `fds` is the address of the pollfd array in the other process, and `count` is its length, of
// which at most 64 entries are read. A failed read of any entry answers false.
bool pollsStandardInput(const std::string& process, std::uint64_t fds, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count && i < 64; ++i) {
        pollfd entry{};
        if (!readMemory(process, fds + i * sizeof entry, &entry, sizeof entry))
            return false;
        if (entry.fd == 0 && (entry.events & POLLIN) != 0)
            return true;
    }
    return false;
}

bool selectsStandardInput(const std::string& process, std::uint64_t count, std::uint64_t readSet)
{
    unsigned char first = 0;
    // Descriptor 0 is taken as the lowest bit of the read set's first byte. A null set or a count
    // of 0 means no descriptor is read. For example, select(1, {0}, …) has a first byte of 0x01
    // and gives true.
    return count > 0 && readSet != 0 && readMemory(process, readSet, &first, 1) && (first & 1) != 0;
}

// Whether the call a thread is blocked in (a line of /proc/.../syscall) waits on standard input.
bool waitsOnStandardInput(const std::string& process, const std::string& call)
{
    long number = -1;
    unsigned long long args[3] = {};
    // The line must give the call number and three hexadecimal arguments. A line with fewer fields
    // gives false.
    if (std::sscanf(call.c_str(), "%ld %llx %llx %llx", &number, &args[0], &args[1], &args[2]) != 4)
        return false;
    // The first argument of these calls is the descriptor, and 0 is standard input.
    if (number == SYS_read || number == SYS_readv || number == SYS_pread64)
        return args[0] == 0;
#ifdef SYS_poll
    if (number == SYS_poll)
        return pollsStandardInput(process, args[0], args[1]);
#endif
    if (number == SYS_ppoll)
        return pollsStandardInput(process, args[0], args[1]);
#ifdef SYS_select
    if (number == SYS_select)
        return selectsStandardInput(process, args[0], args[1]);
#endif
    if (number == SYS_pselect6)
        return selectsStandardInput(process, args[0], args[1]);
    return false;
}

// The tally for all threads of all processes in the tree. `ticks` sums user and system time.
struct Threads {
    int running = 0;
    int reading = 0;
    int sleeping = 0;
    int unknown = 0;
    long long ticks = 0;
};

void lookAtThread(const std::string& process, const std::string& thread, Threads& threads)
{
    // The name in stat is in parentheses and may itself hold spaces or ')', so parsing starts
    // after the last ')'. After the state it skips ten fields (ppid through cmajflt) to reach
    // utime and stime. A thread whose stat cannot be read, for example one that ended after it was
    // listed, is counted nowhere.
    std::string stat = procFile(thread + "/stat");
    std::size_t close = stat.rfind(')');
    char state = '?';
    long long userTicks = 0, systemTicks = 0;
    if (close == std::string::npos
        || std::sscanf(stat.c_str() + close + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &state,
               &userTicks, &systemTicks) != 3)
        return;
    // Ticks are added before the zombie check, so threads that have finished still count toward
    // the processor time.
    threads.ticks += userTicks + systemTicks;
    if (state == 'Z' || state == 'X')
        return;
    if (state == 'R') {
        ++threads.running;
        return;
    }
    // "running" means the thread was on the processor when read, and an empty answer means the
    // file could not be read. Both leave the wait unknown.
    std::string call = procFile(thread + "/syscall");
    if (call.empty() || call.starts_with("running"))
        ++threads.unknown;
    else if (waitsOnStandardInput(process, call))
        ++threads.reading;
    else
        ++threads.sleeping;
}

}  // namespace

// `folder` is passed as the process so that memory reads go to the thread's own process. With one
// thread reading standard input and another sleeping, the result is readingInput. A pid with no
// /proc entry yields no threads and so ended.
Look lookAt(pid_t pid)
{
    std::vector<pid_t> processes;
    collectProcesses(pid, processes);
    Threads threads;
    for (pid_t process : processes) {
        std::string folder = "/proc/" + std::to_string(process);
        for (const std::string& thread : entries(folder + "/task/"))
            lookAtThread(folder, folder + "/task/" + thread, threads);
    }
    Look look;
    look.cpuTicks = threads.ticks;
    if (threads.running > 0)
        look.activity = Activity::running;
    else if (threads.reading > 0)
        look.activity = Activity::readingInput;
    else if (threads.unknown > 0)
        look.activity = Activity::unknown;
    else if (threads.sleeping > 0)
        look.activity = Activity::sleeping;
    else
        look.activity = Activity::ended;
    return look;
}

long ticksPerSecond()
{
    // sysconf is asked once. It returns -1 on failure, and 100 is used then, or for 0.
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? ticks : 100;
}
