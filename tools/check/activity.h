// What a running program is doing, as Linux shows it in /proc: whether it waits for input on its
// standard input, works, or sleeps. The checker looks only when the program has gone quiet, to
// tell a program that waits for an answer from one that is busy, and says which in its report.
#pragma once

#include <sys/types.h>

enum class Activity {
    unknown,       // /proc does not tell (another system, or no permission to look)
    ended,         // no thread is left
    running,       // a thread is on the processor or ready for it
    readingInput,  // blocked in a read (or poll, select) of standard input
    sleeping,      // blocked in anything else
};

struct Look {
    Activity activity = Activity::unknown;
    long long cpuTicks = 0;  // processor time of all its threads and children, in clock ticks
};

// The program `pid` with its threads and the processes it started.
Look lookAt(pid_t pid);

// Clock ticks in a second, for cpuTicks.
long ticksPerSecond();
