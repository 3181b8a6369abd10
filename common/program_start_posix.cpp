// Before main on POSIX systems: the C library hands a constructor the command line.
#include "program_start.h"

[[gnu::constructor]] static void beforeMain(int argc, char** argv)
{
    startProgram(argc, argv);
}
