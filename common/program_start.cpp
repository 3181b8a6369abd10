// Compiled into each program with its own facts: before main runs, the start of this platform
// (program_start_posix.cpp or program_start_windows.cpp) calls startProgram, which sets up the
// standard streams and reads the command line, so main itself starts with both done.
#include <cstdlib>
#include <new>

#include "pictures/options.h"
#include "program_start.h"
#include "runtime/platform.h"
#include "runtime/program.h"

const char* const programName = PROGRAM_NAME;
const char* const programDescription = PROGRAM_DESCRIPTION;
const char* const programPictures = PROGRAM_PICTURES;

void startProgram([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
    prepareStandardStreams();
    // An allocation that fails anywhere (a picture's text, say) ends the program with the
    // out-of-memory note and status, never with an exception nobody catches.
    std::set_new_handler(exitOutOfMemory);
    // At a normal end the last buffered output is written (and checked) here.
    std::atexit(flushStandardOutput);
#ifndef COMMAND_LINE_OF_ITS_OWN  // test and benchmark binaries read their own options
    handleCommandLine(argc, argv);
#endif
}
