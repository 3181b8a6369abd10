// The command line of every program, read before main: --help (or -h) and --version, and for the
// programs that build a structure the picture options --draw[=steps], --step, --color[=WHEN] and
// --dot=FILE and --html=FILE (pictures/draw.h). The programs read no operands.
#pragma once

// Reads the arguments once at start-up, programName already set: turns the pictures on, or
// prints the help or the version and ends the program (status 0), or names what it does not
// understand on standard error and ends it with statusBadCommandLine (program.h). A DOT file
// that cannot be opened ends it with statusOutputFailed; one that cannot be written is reported
// when the program ends (program_end.cpp), with that status too. Without arguments it does nothing.
void handleCommandLine(int argc, char** argv);

// The path given to --dot, as typed, for the note when the file cannot be written; nullptr without
// --dot.
const char* dotFileName();

// The path given to --html, as typed; nullptr without --html.
const char* htmlFileName();
