#include "program.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

// The clean-ups of runAtEveryExit(); a handful is all the collection has.
void (*cleanUps[4])() = {};
int cleanUpCount = 0;

// Set once a write to standard output has failed: from then on nothing more is written there.
bool outputFailed = false;

void runCleanUps()
{
    for (int i = cleanUpCount; i > 0; --i)
        cleanUps[i - 1]();
}

void vnote(const char* format, std::va_list arguments)
{
    if (!outputFailed)
        flushStandardOutput();
    std::fprintf(stderr, "%s: ", programName);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

// A write to standard output failed with this error: the program ends here, with a note unless
// the reader went away (a closed pipe ends a program quietly, as console programs do). What is
// still buffered is dropped, so what arrived is a prefix of the output.
void standardOutputFailed(int error)
{
    if (outputFailed)
        return;
    outputFailed = true;
    if (error != EPIPE)
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName, std::strerror(error));
    runCleanUps();
    std::_Exit(statusOutputFailed);
}

// At the normal end: the last buffered output is written here.
void flushAtExit()
{
    flushStandardOutput();
}

}  // namespace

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

void runAtEveryExit(void (*cleanUp)())
{
    if (cleanUpCount < static_cast<int>(sizeof cleanUps / sizeof cleanUps[0])) {
        cleanUps[cleanUpCount++] = cleanUp;
        std::atexit(cleanUp);
    }
}

void setUpStandardStreams()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    prepareStandardStreams(standardOutputFailed);
    std::atexit(flushAtExit);
}

void flushStandardOutput()
{
    // Where the platform cannot check each write as it happens, a failed write shows here, at
    // the flushes before every wait for input and at the end.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && !outputFailed)
        standardOutputFailed(errno != 0 ? errno : EIO);
}
