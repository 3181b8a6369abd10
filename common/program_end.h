// The ends of a program, every way out in one place: see the note at the top of program_end.cpp.
#pragma once

// Called once at the start of every program (program_start.cpp), before anything that an end has
// to clean up is set up: makes every way out run the clean-ups of program_end.cpp.
void prepareProgramEnds();
