#include "pictures/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/text.h"
#include "pictures/picture.h"
#include "runtime/platform.h"
#include "runtime/program.h"

#ifndef COLLECTION_VERSION
#error "COLLECTION_VERSION is set by common/CMakeLists.txt from the project's version"
#endif

namespace {

// The path given to --dot, kept for the message when the file cannot be written. It points into
// argv, which lasts as long as the process.
const char* dotPath = nullptr;

// An argument or a path as it can be named in one line, each byte as a note shows it.
std::string quoted(std::string_view argument)
{
    std::string text;
    for (char c : argument)
        text += showByte(static_cast<unsigned char>(c)).text;
    return text;
}

[[noreturn]] void badCommandLine(const char* what, std::string_view argument)
{
    exitWithNote(statusBadCommandLine, "%s '%s'. Try '%s --help'.", what, quoted(argument).c_str(), programName);
}

// Help and version go to standard output; a write that fails is reported, as for any output.
[[noreturn]] void printAndEnd(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    flushStandardOutput();
    std::exit(0);
}

bool draws()
{
    return *programPictures != '\0';
}

std::string helpText()
{
    std::string name = programName;
    std::string text = "Usage: " + name + (draws() ? " [--draw] [--dot=FILE]\n" : "\n");
    text += std::string(programDescription) + "\n\nOptions:\n";
    if (draws()) {
        text += "  --draw       draw pictures of the structure as it changes:\n";
        text += "               " + std::string(programPictures) + "\n";
        text += "  --dot=FILE   write the same pictures into FILE as Graphviz (DOT) graphs\n";
    }
    text += "  --help       show this help and end\n";
    text += "  --version    show the version and end\n";
    return text;
}

// Runs at exit. It cannot call exit again, so a failure ends the process at once, after the note
// (which writes out what standard output still holds).
void closeDot()
{
    if (finishDot())
        return;
    int error = errno;
    note("cannot write %s: %s", quoted(dotPath).c_str(), std::strerror(error));
    std::_Exit(statusOutputFailed);
}

}  // namespace

void handleCommandLine(int argc, char** argv)
{
    bool text = false;
    const char* dot = nullptr;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-')
            badCommandLine("unexpected argument", argument);
        if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--help") {
            printAndEnd(helpText());
        } else if (argument == "--version") {
            printAndEnd(std::string(programName) + " (List Lessons) " COLLECTION_VERSION "\n");
        } else if (draws() && argument == "--draw") {
            text = true;
        } else if (draws() && (argument == "--dot" || argument.starts_with("--dot="))) {
            dot = argument == "--dot" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 6;
            if (dot == nullptr || *dot == '\0')
                badCommandLine("a file name is needed after", "--dot");
        } else {
            badCommandLine("unknown option", argument);
        }
    }
    if (dot != nullptr) {
        // The file must not take the place of a standard stream that was left closed, nor be the
        // program's own input or output: opening it for the pictures would empty it.
        occupyClosedStandardDescriptors();
        for (int fd : {0, 1})
            if (sameFileAs(dot, fd))
                exitWithNote(statusBadCommandLine, "cannot write the pictures into '%s': it is standard %s",
                    quoted(dot).c_str(), fd == 0 ? "input" : "output");
        std::FILE* file = std::fopen(dot, "wb");
        if (file == nullptr) {
            int error = errno;
            exitWithNote(statusOutputFailed, "cannot open %s for the pictures: %s", quoted(dot).c_str(),
                std::strerror(error));
        }
        dotPath = dot;
        drawAsDot(file);
        std::atexit(closeDot);
    }
    drawAsText(text);
}
