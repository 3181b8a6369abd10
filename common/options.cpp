#include "options.h"

#include <cstdio>
#include <cstdlib>

#include "program.h"

void handleCommandLine(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help'.\n", programName, argv[1], programName);
        std::exit(64);
    }
}
