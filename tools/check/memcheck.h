// valgrind's memcheck around the program under check: its command and what its log says.
#pragma once

#include <string>
#include <vector>

// valgrind with the options the checker runs it with, before the program's own command, writing
// its findings to `log`; the leak check only where the program does not keep its memory to its
// end.
std::vector<std::string> memcheckCommand(const std::vector<std::string>& valgrind, bool leakCheck,
    const std::string& log);

// The first lines of valgrind's findings, without its process number before each; the file is
// emptied.
std::vector<std::string> takeMemcheckFindings(const std::string& log);

// The finding a report names first: an invalid access or another error before any lost memory,
// and of that, what is definitely lost.
std::string memoryHeadline(const std::vector<std::string>& lines);
