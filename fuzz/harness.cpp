// Stands in for the program side of the input layer while fuzzing: notes are counted instead of
// printed, standard output goes to a memory file the targets can read back, and a path that
// would end the program counts as a finding (the targets use only the ...OrEnd reads).
#include "harness.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <unistd.h>

#include "console/text.h"
#include "runtime/program.h"

const char* const programName = "fuzz";

namespace {
int notes = 0;
std::string_view currentInput;
}

void note(const char* format, ...)
{
    ++notes;
    if (std::getenv("FUZZ_SHOW_NOTES") != nullptr) {
        std::va_list arguments;
        va_start(arguments, format);
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
        std::fputc('\n', stderr);
    }
}

void noteAheadOfOutput(const char* format, ...)
{
    ++notes;
    (void)format;
}

void exitWithNote(int status, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    finding("the input layer tried to end the program (status %d): %s", status, message);
}

void exitOutOfMemory()
{
    finding("the input layer ran out of memory");
}

void exitOutputFailed(int error)
{
    finding("a write to standard output failed (error %d)", error);
}

void flushStandardOutput()
{
    std::fflush(stdout);
}

void onQuickExit(void (*)()) {}

int takeNoteCount()
{
    int count = notes;
    notes = 0;
    return count;
}

// Standard output is fully buffered in outputBuffer, so what the reads print is taken from the
// buffer and dropped there, without a system call per read.
namespace {
char outputBuffer[1 << 20];
}

std::string takeStandardOutput()
{
    std::size_t pending = __fpending(stdout);
    if (pending == 0)
        return {};
    std::string written(outputBuffer, pending);
    __fpurge(stdout);
    return written;
}

void checkNothingEscaped()
{
    if (::lseek(1, 0, SEEK_END) != 0)
        finding("more was printed on standard output than fits a read's share");
}

void setCurrentInput(std::string_view bytes)
{
    currentInput = bytes;
}

void finding(const char* format, ...)
{
    std::fflush(stdout);
    std::fprintf(stderr, "\n*** broken promise: ");
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "\n*** input: \"%s\"\n", escapedText(currentInput, 400).c_str());
    std::abort();
}

// Standard input is never the terminal (the key read would switch it to single-key mode), and
// standard output is a memory file so the targets can check what the reads print.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    int nothing = ::open("/dev/null", O_RDONLY);
    int memory = ::memfd_create("fuzz-stdout", 0);
    if (nothing < 0 || memory < 0 || ::dup2(nothing, 0) < 0 || ::dup2(memory, 1) < 0)
        std::abort();
    ::close(nothing);
    ::close(memory);
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    return 0;
}
