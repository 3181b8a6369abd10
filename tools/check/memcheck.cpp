#include "memcheck.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "visible.h"

std::vector<std::string> memcheckCommand(const std::vector<std::string>& valgrind, bool leakCheck,
    const std::string& log)
{
    std::vector<std::string> command = valgrind;
    command.push_back(leakCheck ? "--leak-check=full" : "--leak-check=no");
    command.push_back("--log-file=" + log);
    return command;
}

std::vector<std::string> takeMemcheckFindings(const std::string& log)
{
    std::ifstream file(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line) && lines.size() < 24;) {
        if (line.starts_with("=="))
            line.erase(0, std::min(line.find("== ") + 3, line.size()));
        // The program can write to the log too: nothing in it reaches a terminal unescaped.
        if (!line.empty())
            lines.push_back(visibleText(line));
    }
    // Emptied rather than removed: the program's view keeps it at its path for the next case.
    if (::truncate(log.c_str(), 0) != 0)
        ::unlink(log.c_str());
    return lines;
}

std::string memoryHeadline(const std::vector<std::string>& lines)
{
    std::string lost;
    for (const std::string& line : lines) {
        if (line.starts_with(" "))
            continue;
        if (line.find(" lost in loss record ") == std::string::npos)
            return line;
        if (lost.empty() || (line.find("definitely") != std::string::npos && lost.find("definitely") == std::string::npos))
            lost = line;
    }
    return lost.empty() ? lines.front() : lost;
}
