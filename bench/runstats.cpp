// runstats: runs one program with its standard input and output on the given files and prints,
// on one line, what the whole process cost: wall seconds, user seconds, system seconds, peak
// resident memory in KiB, its exit status (128 + the signal when a signal ended it), and the
// page faults it took to get fresh memory.
//   runstats [--stack KiB|unlimited] IN OUT PROGRAM [ARGUMENT...]
// Unlike /usr/bin/time it reads the clock to the microsecond, which the short runs need.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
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
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        fail("lost", argv[first + 2]);
    double wall = now() - started;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %.6f %.6f %ld %d %ld\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss,
        code, usage.ru_minflt);
    return 0;
}
