#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/text.h"
#include "pictures/output.h"
#include "runtime/platform.h"
#include "runtime/program.h"

#ifndef COLLECTION_VERSION
#error "COLLECTION_VERSION is set by common/CMakeLists.txt from the project's version"
#endif

#ifndef COLLECTION_BUG_REPORTS
#error "COLLECTION_BUG_REPORTS is set by common/CMakeLists.txt from the project's contact"
#endif

namespace {

// The path given to --dot, kept for the message when the file cannot be written. It points into
// argv, which lasts as long as the process.
const char* dotPath = nullptr;
const char* htmlPath = nullptr;  // --html's, the same way

// An argument or a path as it can be named in one line.
std::string quoted(std::string_view argument)
{
    return escapedText(argument, argument.size());
}

[[noreturn]] void badCommandLine(const char* what, std::string_view argument)
{
    exitWithNote(statusBadCommandLine, "%s '%s'. Try '%s --help'.", what, quoted(argument).c_str(), programName);
}

// An option given a value it does not take: says which values it takes.
[[noreturn]] void badValue(std::string_view option, std::string_view value, const char* takes)
{
    exitWithNote(statusBadCommandLine, "%s takes %s, not '%s'. Try '%s --help'.", std::string(option).c_str(), takes,
        quoted(value).c_str(), programName);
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
    std::string text;
    if (draws())
        text = "Usage: " + name + " [--draw[=steps]] [--step] [--color[=WHEN]] [--dot=FILE]\n       "
            + std::string(name.size(), ' ') + " [--html=FILE]\n       " + name + " --help | --version\n";
    else
        text = "Usage: " + name + " [--help | --version]\n";
    text += std::string(programDescription) + "\n\n";
    text += "It writes on standard output and reads any answers from standard input, typed or\n"
            "piped; notes about input it cannot use go to standard error.\n\nOptions:\n";
    if (draws()) {
        text += "  --draw         draw pictures of the structure at the key moments:\n";
        text += "                 " + std::string(programPictures) + "\n";
        text += "  --draw=steps   draw after every step that changes the structure\n";
        text += "  --step         after each picture wait at the terminal; its prompt shows the keys\n";
        text += "  --color[=WHEN] mark what changed in colour: always, never, or auto (at a terminal,\n";
        text += "                 unless NO_COLOR is set or TERM=dumb); --color alone is always\n";
        text += "  --dot=FILE     write the same pictures into FILE as Graphviz (DOT) graphs\n";
        text += "  --html=FILE    a web page in FILE stepping through the pictures and dialogue\n";
    }
    text += "  --help         show this help and end; -h does the same\n";
    text += "  --version      show the version and end\n";
    text += "\nExit status: 0 at a normal end; 1 when input ended or could not be read, or when\n"
            "output could not be written; 2 when memory ran out; 64 when the command line is not\n"
            "understood.\n";
    text += "\nMore: man " + name + ", and man listlessons-input for the input rules.\n";
    text += "Report a fault to " COLLECTION_BUG_REPORTS ".\n";
    return text;
}

std::string versionText()
{
    return std::string(programName) + " (List Lessons) " COLLECTION_VERSION "\n"
        "Copyright (C) 2026 List Lessons maintainers.\n"
        "License MIT: <https://opensource.org/licenses/MIT>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The DOT file, opened for the pictures: never one of the program's own standard streams, which
// opening it for writing would empty.
void openDot(const char* path)
{
    // The file must not take the place of a standard stream that was left closed.
    occupyClosedStandardDescriptors();
    for (int fd : {0, 1})
        if (sameFileAs(path, fd))
            exitWithNote(statusBadCommandLine, "cannot write the pictures into '%s': it is standard %s",
                quoted(path).c_str(), fd == 0 ? "input" : "output");
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        int error = errno;
        // The stream's own record and buffer could not be had: memory ran out, as anywhere else.
        if (error == ENOMEM)
            exitOutOfMemory();
        exitWithNote(statusOutputFailed, "cannot open %s for the pictures: %s", quoted(path).c_str(),
            std::strerror(error));
    }
    dotPath = path;
    drawAsDot(file);
}

// The page of --html: checked now, written at the end, never over standard input or output.
void openHtml(const char* path)
{
    occupyClosedStandardDescriptors();
    for (int fd : {0, 1})
        if (sameFileAs(path, fd))
            exitWithNote(statusBadCommandLine, "cannot write the page into '%s': it is standard %s",
                quoted(path).c_str(), fd == 0 ? "input" : "output");
    htmlPath = path;
    recordAsHtml(path);
}

// --color's value: whether to colour the marks.
bool colorWanted(std::string_view value)
{
    if (value == "always")
        return true;
    if (value == "never")
        return false;
    if (value == "auto") {
        // A terminal that says it is dumb (TERM=dumb) shows no colours.
        const char* noColor = std::getenv("NO_COLOR");
        const char* term = std::getenv("TERM");
        bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
        return isTerminal(1) && !dumb && (noColor == nullptr || *noColor == '\0');
    }
    badValue("--color", value, "always, never or auto");
}

}  // namespace

const char* dotFileName()
{
    return dotPath;
}

const char* htmlFileName()
{
    return htmlPath;
}

void handleCommandLine(int argc, char** argv)
{
    PictureSettings settings;
    const char* dot = nullptr;
    const char* html = nullptr;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-')
            badCommandLine("unexpected argument", argument);
        std::string_view option = argument.substr(0, argument.find('='));
        bool valued = option.size() < argument.size();
        std::string_view value = valued ? argument.substr(option.size() + 1) : std::string_view{};
        bool pictureOption = option == "--draw" || option == "--step" || option == "--color" || option == "--dot"
            || option == "--html";
        if (argument == "--") {
            optionsEnd = true;
        } else if (option == "--help" || option == "-h" || option == "--version" || (option == "--step" && draws())) {
            if (valued)
                badValue(option, value, "no value");
            if (option == "--help" || option == "-h")
                printAndEnd(helpText());
            if (option == "--version")
                printAndEnd(versionText());
            settings.pauseAfterEach = true;
        } else if (!draws() || !pictureOption) {
            badCommandLine("unknown option", argument);
        } else if (option == "--draw") {
            if (valued && value != "steps")
                badValue("--draw", value, "only the value 'steps'");
            settings.text = true;
            settings.everyStep = valued;
        } else if (option == "--color") {
            settings.color = !valued || colorWanted(value);
        } else {
            const char* path = !valued ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + option.size() + 1;
            if (path == nullptr || *path == '\0')
                badCommandLine("a file name is needed after", option);
            (option == "--dot" ? dot : html) = path;
        }
    }
    if (dot != nullptr)
        openDot(dot);
    setPictures(settings);
    if (html != nullptr)
        openHtml(html);
}
