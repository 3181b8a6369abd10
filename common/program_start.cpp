// Compiled into each program with its own facts: before main runs, the start of this platform
// (program_start_posix.cpp or program_start_windows.cpp) calls startProgram, which sets up the
// standard streams, the ends of the program (program_end.cpp) and reads the command line, so main
// itself starts with all three done.
#include "command_line.h"
#include "program_end.h"
#include "program_start.h"
#include "runtime/platform.h"
#include "runtime/program.h"

const char* const programName = PROGRAM_NAME;
const char* const programDescription = PROGRAM_DESCRIPTION;
const char* const programPictures = PROGRAM_PICTURES;

void startProgram([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
    prepareStandardStreams();
    prepareProgramEnds();
#ifndef COMMAND_LINE_OF_ITS_OWN  // test and benchmark binaries read their own options
    handleCommandLine(argc, argv);
#endif
}
