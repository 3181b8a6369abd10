// runstats: runs one program with its standard input and output on the given files and prints,
// on one line, what the whole process cost: wall seconds, user seconds, system seconds, peak
// resident memory in KiB, its exit status (128 + the signal when a signal ended it), the page
// faults it took to get fresh memory, and its read and write system calls (-1 where the system
// does not count them).
//   runstats [--stack KiB|unlimited] IN OUT PROGRAM [ARGUMENT...]
// Unlike /usr/bin/time it reads the clock to the microsecond, which the short runs need.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

[[noreturn]] void fail(const char* what, const char* name)
{
    std::fprintf(stderr, "runstats: %s %s: %s\n", what, name, std::strerror(errno));
    std::exit(125);
}

// In the child: the stack limit, the two files, then the program.
[[noreturn]] void start(rlim_t stack, const char* in, const char* out, char** program)
{
    rlimit limit{stack, stack};
    if (setrlimit(RLIMIT_STACK, &limit) != 0)
        fail("cannot set the stack limit for", program[0]);
    int input = open(in, O_RDONLY);
    if (input < 0)
        fail("cannot open", in);
    int output = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0)
        fail("cannot open", out);
    dup2(input, 0);
    dup2(output, 1);
    close(input);
    close(output);
    execvp(program[0], program);
    fail("cannot run", program[0]);
}

// The read and write system calls of a process that has ended but is not yet reaped, from the
// kernel's accounting in /proc/PID/io.
void countCalls(pid_t child, long& reads, long& writes)
{
    reads = writes = -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(child));
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return;
    char name[32];
    long value = 0;
    while (std::fscanf(file, "%31s %ld", name, &value) == 2) {
        if (std::strcmp(name, "syscr:") == 0)
            reads = value;
        else if (std::strcmp(name, "syscw:") == 0)
            writes = value;
    }
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv)
{
    rlim_t stack = rlim_t{8192} * 1024;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--stack") == 0) {
        stack = std::strcmp(argv[2], "unlimited") == 0 ? RLIM_INFINITY : std::strtoull(argv[2], nullptr, 10) * 1024;
        first = 3;
    }
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: runstats [--stack KiB|unlimited] IN OUT PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    double started = now();
    pid_t child = fork();
    if (child < 0)
        fail("cannot start", argv[first + 2]);
    if (child == 0)
        start(stack, argv[first], argv[first + 1], argv + first + 2);
    // Waited for without reaping first, so its system calls can still be read.
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0)
        fail("lost", argv[first + 2]);
    double wall = now() - started;
    long reads = 0;
    long writes = 0;
    countCalls(child, reads, writes);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        fail("lost", argv[first + 2]);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %.6f %.6f %ld %d %ld %ld %ld\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
        usage.ru_maxrss, code, usage.ru_minflt, reads, writes);
    return 0;
}
