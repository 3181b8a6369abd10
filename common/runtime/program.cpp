#include "runtime/program.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What a quick exit runs before it ends the process (onQuickExit).
void (*quickCleanUp)() = nullptr;

// Set once a write to standard output has failed: from then on nothing more is written there.
bool outputFailed = false;

void vnote(bool flushFirst, const char* format, std::va_list arguments)
{
    if (flushFirst && !outputFailed)
        flushStandardOutput();
    std::fprintf(stderr, "%s: ", programName);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

}  // namespace

void note(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    vnote(true, format, arguments);
    va_end(arguments);
}

void noteAheadOfOutput(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    vnote(false, format, arguments);
    va_end(arguments);
}

void exitWithNote(int status, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    vnote(true, format, arguments);
    va_end(arguments);
    std::exit(status);
}

void exitOutOfMemory()
{
    exitWithNote(statusOutOfMemory, "out of memory");
}

void exitOutputFailed(int error)
{
    outputFailed = true;
    if (error != EPIPE)
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName, std::strerror(error));
    runQuickCleanUp();
    std::_Exit(statusOutputFailed);
}

void flushStandardOutput()
{
    // Where the platform cannot check each write as it happens, a failed write shows here, at the
    // flushes before every wait for input and at the end.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && !outputFailed)
        exitOutputFailed(errno != 0 ? errno : EIO);
}

void onQuickExit(void (*cleanUp)())
{
    quickCleanUp = cleanUp;
}

void runQuickCleanUp()
{
    if (quickCleanUp != nullptr)
        quickCleanUp();
}
