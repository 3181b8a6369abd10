#include "source.h"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "child.h"

namespace {

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool isC(const std::string& path)
{
    return endsWith(path, ".c");
}

// The compiler from the environment variable, which may hold several words ("ccache gcc").
std::vector<std::string> compiler(const char* variable, const char* fallback)
{
    const char* chosen = std::getenv(variable);
    std::istringstream words(chosen != nullptr && *chosen != '\0' ? chosen : fallback);
    std::vector<std::string> command;
    for (std::string word; words >> word;)
        command.push_back(word);
    return command;
}

}  // namespace

bool isSourceFile(const std::string& path)
{
    struct stat status {};
    bool named = isC(path) || endsWith(path, ".cpp") || endsWith(path, ".cc") || endsWith(path, ".cxx");
    return named && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

Build buildSource(const std::string& path, const std::string& folder)
{
    Build build;
    build.program = folder + "/program";
    std::vector<std::string> command = isC(path) ? compiler("CC", "cc") : compiler("CXX", "c++");
    std::vector<std::string> flags = {isC(path) ? "-std=c17" : "-std=c++20", "-Wall", "-Wextra", "-O2", "-g", "-o",
        build.program, path};
    command.insert(command.end(), flags.begin(), flags.end());
    if (isC(path))
        command.push_back("-lm");
    Child child;
    std::string problem = startChild(command, false, child);
    if (!problem.empty()) {
        build.problem = "cannot run the compiler " + command.front() + ": " + problem;
        releaseChild(child);
        return build;
    }
    endInput(child, false);
    Captured captured;
    while (outputOpen(child))
        pump(child, captured, 1000);
    while (!hasExited(child))
        pump(child, captured, 10);
    build.messages = captured.out + captured.err;
    build.built = WIFEXITED(child.waitStatus) && WEXITSTATUS(child.waitStatus) == 0;
    releaseChild(child);
    return build;
}
