// Before main on Windows: the C runtime keeps the command line in __argc and __argv.
#include <cstdlib>

#include "program_start.h"

[[gnu::constructor]] static void beforeMain()
{
    startProgram(__argc, __argv);
}
