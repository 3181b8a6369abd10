#include "program.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

static void vnote(const char* format, std::va_list arguments)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: ", programName);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

void note(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    vnote(format, arguments);
    va_end(arguments);
}

void exitWithNote(int status, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    vnote(format, arguments);
    va_end(arguments);
    std::exit(status);
}

void exitOutOfMemory()
{
    exitWithNote(statusOutOfMemory, "out of memory");
}

// Runs at exit: the last buffered output is written here, so this is where a full disk shows.
static void checkStandardOutput()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    int error = errno;
    // A reader that went away (a closed pipe) ends the program quietly, as console programs do.
    if (error != EPIPE)
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName, std::strerror(error));
    quickExit(statusOutputFailed);
}

void watchStandardOutput()
{
    prepareStandardStreams();
    // A large buffer when output goes to a pipe or file: one write per 64 KiB instead of per line.
    // The buffer is given, as the C library takes a size only with a buffer (without one it picks
    // the device's block size, 4 KiB on a pipe).
    static char outputBuffer[1 << 16];
    if (!isTerminal(1))
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    std::atexit(checkStandardOutput);
}
