// The command line every program takes: options only, and only the few they share.
#pragma once

// Reads the options; prints help or the version and ends the program when asked to, and ends it
// with a one-line note and status 64 on anything it does not know. Called before main.
void handleCommandLine(int argc, char** argv);
