// The start of every program, before main: see program_start.cpp.
#pragma once

void startProgram(int argc, char** argv);
