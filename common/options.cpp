/*
 * Parses the command line shared by every program against a table of programs, picked by the
 * running program's name. Help and version print and end with status 0; a stray or unknown
 * argument ends with a one-line note. --draw and --dot are accepted only by programs whose entry
 * names pictures. When --dot names a file, it is opened before main runs, handed to the drawing
 * code, and closed by an exit handler that ends the process at once if the last write fails. Text
 * drawing is set on or off last, on every run that gets that far.
 */
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "draw.h"
#include "platform.h"
#include "program.h"
#include "text.h"

#ifndef COLLECTION_VERSION
#error "COLLECTION_VERSION is set by common/CMakeLists.txt from the project's version"
#endif

namespace {

// One row of the help: `teaches` becomes the help's second line, and `pictures` decides both
// whether the drawing options exist and what the help says they draw.
struct ProgramHelp {
    const char* name;
    const char* teaches;
    const char* pictures;  // what --draw draws; nullptr: the program builds no structure
};

// Matched by exact name against programName; a name not listed here gets the fallback entry in
// thisProgram.
const ProgramHelp programs[] = {
    {"listcount", "Counts the nodes of a ten-node linked list with a loop.", "the list"},
    {"listshow", "Prints a ten-node linked list from its first node to its last with a loop.", "the list"},
    {"listrecurse", "Prints a ten-node linked list by recursion over its links.", "the list"},
    {"listcompare", "Compares two entered linked lists node by node.", "both lists"},
    {"listmirror", "Tests whether an entered linked list reads the same from both ends.", "the list"},
    {"listbackward", "Prints an entered linked list forwards, then backwards by recursion.", "the list"},
    {"listfromend", "Finds the n-th node from the end of a list with two positions n nodes apart.",
        "the list, then the two positions"},
    {"listring", "Closes an entered linked list into a ring and walks one turn of it.", "the list, then the ring"},
    {"chainwalk", "Walks a chain of eleven nodes linked by hand.", "the chain"},
    {"linkqueue", "Keeps a first-in, first-out queue in a linked list, behind a menu.",
        "the queue after each change"},
    {"staffroll", "Keeps an employee register in a linked list, behind a menu of single keys.",
        "the register after each insert and delete"},
    {"treering", "Turns an ordered tree into a circular doubly linked list in place.", "the tree, then the ring"},
    {"personecho", "Fills one record of a name and an age for each of five persons in turn.",
        "the record and the name buffer it refers to"},
    {"personlog", "Fills five records of a name and an age that all refer to one name buffer.",
        "the records and the name buffer they refer to"},
    {"persontable", "Fills five records of a name and an age, each with a name buffer of its own.",
        "the records and the name buffers they refer to"},
    {"keycount", "Counts by recursion how often a key occurs in an array of pseudo-random values.",
        "the array, with the elements equal to the key marked"},
    {"pointerdemo", "Shows the address-of and indirection operators on an int and a pointer to it.",
        "the pointer and the variable it points to"},
    {"cubevalue", "Passes a value to a function by value and stores the result it returns.", nullptr},
    {"linereverse", "Prints a line of text backwards by recursion.", nullptr},
    {"capsreverse", "Prints a fixed sentence backwards by position.", nullptr},
    {"lowreverse", "Prints a fixed sentence backwards, walking a pointer back to a sentinel.", nullptr},
    {"quadroots", "Finds the roots of a quadratic expression.", nullptr},
    {"spherevol", "Computes the volume of a sphere, reading and writing through text streams.", nullptr},
    {"pairrelate", "Shows every relation that holds between two integers.", nullptr},
};

const ProgramHelp& thisProgram()
{
    for (const ProgramHelp& program : programs)
        if (std::strcmp(program.name, programName) == 0)
            return program;
    // The fallback has null pictures, so a program missing from the table rejects --draw and --dot
    // as unknown options.
    static const ProgramHelp unknown{"", "One of the List Lessons programs.", nullptr};
    return unknown;
}

// The path given to --dot, kept for the message when the file cannot be written. It points into
// argv, which lasts as long as the process.
const char* dotPath = nullptr;

// An argument or a path as it can be named in one line, each byte as a note shows it.
std::string quoted(std::string_view argument)
{
    std::string text;
    // Each byte is replaced by showByte's rendering, so control bytes in an argument or a path do
    // not break the note's single line.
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

std::string helpText(const ProgramHelp& program)
{
    std::string name = programName;
    // Example: for listcount the first line reads "Usage: listcount [--draw] [--dot=FILE]"; for
    // quadroots, which has no pictures, it is just "Usage: quadroots".
    std::string text = "Usage: " + name + (program.pictures != nullptr ? " [--draw] [--dot=FILE]\n" : "\n");
    text += std::string(program.teaches) + "\n\nOptions:\n";
    if (program.pictures != nullptr) {
        text += "  --draw       draw pictures of the structure as it changes:\n";
        text += "               " + std::string(program.pictures) + "\n";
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
    // errno is saved first, since the writes that note makes could change it before strerror reads
    // it.
    int error = errno;
    note("cannot write %s: %s", quoted(dotPath).c_str(), std::strerror(error));
    std::_Exit(statusOutputFailed);
}

}  // namespace

void handleCommandLine(int argc, char** argv)
{
    const ProgramHelp& program = thisProgram();
    bool draws = program.pictures != nullptr;
    bool text = false;
    const char* dot = nullptr;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A lone "-", an empty argument, anything without a leading dash, and every argument after
        // "--" are all rejected: the programs take options only, no operands.
        if (optionsEnd || argument.size() < 2 || argument[0] != '-')
            badCommandLine("unexpected argument", argument);
        if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--help") {
            printAndEnd(helpText(program));
        } else if (argument == "--version") {
            printAndEnd(std::string(programName) + " (List Lessons) " COLLECTION_VERSION "\n");
        } else if (draws && argument == "--draw") {
            text = true;
        } else if (draws && (argument == "--dot" || argument.starts_with("--dot="))) {
            // "--dot FILE" takes the next argument and skips it; "--dot=FILE" takes the text after
            // the six characters of "--dot=". A trailing "--dot" gives null and "--dot=" an empty
            // name, and both are rejected on the next line.
            dot = argument == "--dot" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 6;
            if (dot == nullptr || *dot == '\0')
                badCommandLine("a file name is needed after", "--dot");
        } else {
            badCommandLine("unknown option", argument);
        }
    }
    // Only the last --dot given is opened, since each one overwrites `dot`.
    if (dot != nullptr) {
        // The file must not take the place of a standard stream that was left closed.
        occupyClosedStandardDescriptors();
        std::FILE* file = std::fopen(dot, "wb");
        if (file == nullptr) {
            int error = errno;
            exitWithNote(statusOutputFailed, "cannot open %s for the pictures: %s", quoted(dot).c_str(),
                std::strerror(error));
        }
        dotPath = dot;
        drawAsDot(file);
        // Registered only after drawAsDot has the file and dotPath is set, so closeDot never runs
        // without a path to name in its note.
        std::atexit(closeDot);
    }
    // Without --draw this passes false, so text drawing is set explicitly on every run, whether or
    // not a DOT file was opened.
    drawAsText(text);
}
