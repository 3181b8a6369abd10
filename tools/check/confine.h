// How a learner's program (and the build of its source) runs apart from the teacher: a session of
// its own with no controlling terminal, limits on processor time, memory, file size, open files
// and processes, no core files, a clean environment and a fresh working folder; and, where the
// kernel lets an unprivileged user make namespaces, no network, a process-ID namespace of its own
// (every process it started ends with its case, and none sees or signals the checker) and a view
// of the file system made of the system's folders, read-only, and nothing of the teacher's.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct Limits {
    std::uint64_t memoryMegabytes = 1024;  // address space of each process
    std::uint64_t fileMegabytes = 64;      // the largest file it may write
    std::uint64_t processes = 64;          // processes and threads at once
    std::uint64_t openFiles = 256;
    double cpuSeconds = 0;                 // processor time of each process, rounded up; 0: a second over the time limit
    double buildSeconds = 60;              // the time limit of a source file's build
};

// A file of the teacher's the program needs (its own executable, a script, valgrind's log):
// reachable inside at the same path, or, given relatively, at the same place in the working
// folder.
struct Kept {
    std::string path;
    bool writable = false;
};

struct Confinement {
    Limits limits;
    std::vector<Kept> kept;
    std::string scratch;  // a folder of the checker's where the working folders are made
    // A program the command names is built with AddressSanitizer (or another sanitizer that reserves terabytes of
    // shadow memory): no address-space limit, which it could not start under; the memory limit is
    // then the sanitizer's own limit on resident memory, and the sanitizers' settings
    // (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) are passed on, with a suppressions file they name.
    bool sanitized = false;
};

// The files a command names (its program, a script), kept within its reach.
std::vector<Kept> keptFiles(const std::vector<std::string>& command);

// The confinement of a run of `command` (and of a build) with these limits, its working folders
// made in the checker's temporary folder `scratch`; `log`, where not empty, is a file of the
// checker's the program (valgrind) writes to, made here.
Confinement confinementFor(const Limits& limits, const std::vector<std::string>& command, const std::string& scratch,
    const std::string& log);

// A file or folder of the checker's that the program is to write to, handed over to the user it
// runs as where that is not the checker's own (a checker run as root).
void handOver(const std::string& path);

// Reads a limit option at arguments[at] ("--memory-limit 512"); false when it is none of them.
// `problem` says what is wrong with its value.
bool readLimitOption(const std::vector<std::string>& arguments, std::size_t& at, Limits& limits,
    std::string& problem);

// Whether namespaces confine the program here; the first call tries them in a throwaway child.
bool namespacesWork();

// What is not confined on this system, for the report's first line; empty when all is.
std::string confinementNote();

// What the started program needs beside its command.
struct Start {
    const std::vector<std::string>* command = nullptr;
    const Confinement* confinement = nullptr;
    double seconds = 5;   // the time limit, for the processor time limit
    int input = -1;       // its standard input, output and error
    int output = -1;
    int errors = -1;
    bool atTerminal = false;  // input and output are a terminal's, which becomes its controlling one
};

// Starts the command confined. `report` receives why it could not start (two ints: a stage and
// an errno) and is closed by the exec; `status` receives the program's wait status once it ends,
// after its whole tree has ended. The process returned is the program's keeper, which the
// checker waits on and kills to end the tree. Where the working folder is one of the checker's
// (without namespaces), `scratchFolder` names it, to be removed after the case.
pid_t startConfined(const Start& start, int report, int status, std::string& scratchFolder);

// Ends the keeper and every process the checker still has below it.
void endTree(pid_t keeper);

// What a stage number of the report means.
std::string stageName(int stage);

// From a signal handler: ends the keeper (the namespace ends with it).
void endTreeFromSignal(pid_t keeper);
