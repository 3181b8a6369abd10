// Compiled into each program with its own name: sets up standard output before main runs.
#include "program.h"

const char* const programName = PROGRAM_NAME;

namespace {
struct StartUp {
    StartUp() { watchStandardOutput(); }
};
const StartUp startUp;
}
