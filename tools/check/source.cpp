/*
 * Builds one C or C++ source file into the checker's folder. The compiler and its flags come from
 * environment variables or defaults. The build runs as a confined child under the build time
 * limit, and its output is pumped until it exits or the deadline passes, then drained. Build
 * records whether it built and what the compiler said, and counts that text as warnings only after
 * a successful build. isSourceFile accepts a path by its suffix, and only when it names a regular
 * file.
 */
#include "source.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "child.h"
#include "confine.h"

namespace {

bool endsWith(const std::string& text, const std::string& ending)
{
    // The text must be strictly longer than the ending, so ".c" alone does not count and "a.c"
    // does.
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool isC(const std::string& path)
{
    return endsWith(path, ".c");
}

// The words of an environment variable, which may hold several ("ccache gcc", "-O0 -g"), or of
// `fallback` where it is unset or empty.
std::vector<std::string> words(const char* variable, const char* fallback)
{
    const char* chosen = std::getenv(variable);
    // The text is split at whitespace, so CFLAGS="-O0 -g" gives two words, and quoted arguments
    // with spaces are not kept together.
    std::istringstream text(chosen != nullptr && *chosen != '\0' ? chosen : fallback);
    std::vector<std::string> found;
    for (std::string word; text >> word;)
        found.push_back(word);
    return found;
}

std::vector<std::string> buildCommand(const std::string& path, const std::string& program)
{
    bool c = isC(path);
    std::vector<std::string> command = c ? words("CC", "cc") : words("CXX", "c++");
    // For C with no variables set, this gives: cc -std=c17 -Wall -Wextra -O2 -g -o program path
    // -lm. Own flags follow the checker's, and LDFLAGS follows the source.
    std::vector<std::string> flags = {c ? "-std=c17" : "-std=c++20", "-Wall", "-Wextra", "-O2", "-g"};
    std::vector<std::string> own = c ? words("CFLAGS", "") : words("CXXFLAGS", "");
    flags.insert(flags.end(), own.begin(), own.end());
    flags.insert(flags.end(), {"-o", program, path});
    std::vector<std::string> linking = words("LDFLAGS", "");
    flags.insert(flags.end(), linking.begin(), linking.end());
    if (c)
        flags.push_back("-lm");
    command.insert(command.end(), flags.begin(), flags.end());
    return command;
}

}  // namespace

bool isSourceFile(const std::string& path)
{
    struct stat status {};
    bool named = isC(path) || endsWith(path, ".cpp") || endsWith(path, ".cc") || endsWith(path, ".cxx");
    return named && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

Build buildSource(const std::string& path, const std::string& folder, const Confinement& confinement)
{
    Build build;
    // A folder of its own, the one place of the checker's the compiler may write to.
    std::string output = folder + "/build";
    ::mkdir(output.c_str(), 0755);
    handOver(output);
    build.program = output + "/program";
    std::vector<std::string> command = buildCommand(path, build.program);
    // Only this copy of the confinement changes: the kept paths are the source and the output
    // folder, and CPU time is the build's limit.
    Confinement building = confinement;
    building.kept = {{path, false}, {output, true}};
    building.limits.cpuSeconds = confinement.limits.buildSeconds;
    // A compiler maps far more than a lesson.
    building.limits.memoryMegabytes = std::max<std::uint64_t>(confinement.limits.memoryMegabytes, 4096);
    building.limits.processes = std::max<std::uint64_t>(confinement.limits.processes, 64);
    Child child;
    std::string problem = startChild(command, false, building, confinement.limits.buildSeconds, child);
    // A compiler that cannot start leaves built false and gives the problem, and the child is
    // still released.
    if (!problem.empty()) {
        build.problem = "cannot run the compiler " + command.front() + ": " + problem;
        releaseChild(child);
        return build;
    }
    endInput(child, false);
    Captured captured;
    auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(static_cast<long long>(confinement.limits.buildSeconds * 1000));
    bool late = false;
    // late is assigned only while the child has not exited, so a compiler that exits in time is
    // never late. Output is pumped in steps of 10.
    while (!hasExited(child) && !(late = std::chrono::steady_clock::now() >= deadline))
        pump(child, captured, 10);
    if (late)
        stopChild(child);
    // After the exit or the stop, the remaining output is read without waiting until none is left.
    while (outputOpen(child) && pump(child, captured, 0)) {
    }
    // Standard output comes first, then standard error, not interleaved.
    build.messages = captured.out + captured.err;
    if (late)
        build.messages += "the build ran past its time limit of " + std::to_string(static_cast<long long>(confinement.limits.buildSeconds)) + " s and was stopped\n";
    // The build counts as built only without the time limit, with a normal exit and status 0. Its
    // messages are then the warnings, empty when the compiler said nothing.
    build.built = !late && WIFEXITED(child.waitStatus) && WEXITSTATUS(child.waitStatus) == 0;
    if (build.built)
        build.warnings = build.messages;
    releaseChild(child);
    return build;
}
