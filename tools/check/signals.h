// Signals by name, as reports give them.
#pragma once

#include <string>

// The name of a signal and what it means: "SIGSEGV (segmentation fault)".
std::string signalName(int signal);
