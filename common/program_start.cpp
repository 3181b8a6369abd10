// Compiled into each program with its own name: before main runs, it sets up the standard
// streams and reads the command line, so main itself starts with both done.
#include "options.h"
#include "program.h"

#if !defined(__GLIBC__)
#include <cstdlib>
#endif

const char* const programName = PROGRAM_NAME;

namespace {

void startProgram([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
    setUpStandardStreams();
#ifndef COMMAND_LINE_OF_ITS_OWN  // test and benchmark binaries read their own options
    handleCommandLine(argc, argv);
#endif
}

#if defined(__GLIBC__)
// The C library calls what .init_array holds before main, with the command line.
void startFromInitArray(int argc, char** argv, char**)
{
    startProgram(argc, argv);
}
[[gnu::section(".init_array"), gnu::used]] void (*const startUp)(int, char**, char**) = startFromInitArray;
#else
struct StartUp {
    StartUp() { startProgram(__argc, __argv); }
};
const StartUp startUp;
#endif

}  // namespace
