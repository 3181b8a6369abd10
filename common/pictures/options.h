// The command line every program accepts: --help and --version, and for the programs that build
// a structure --draw and --dot=FILE (pictures of it, see draw.h). The programs read no operands.
#pragma once

// Reads the arguments once at start-up, programName already set: turns the pictures on, or
// prints the help or the version and ends the program (status 0), or names what it does not
// understand on standard error and ends it with statusBadCommandLine (program.h). A DOT file
// that cannot be opened ends it with statusOutputFailed; one that cannot be written is reported
// when the program ends, which then ends with that status too. Without arguments it does nothing.
void handleCommandLine(int argc, char** argv);
