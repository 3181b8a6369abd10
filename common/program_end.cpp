// The ends of a program, every way out in one place, and what each one cleans up.
//
// A normal end (main returns, or exit is called): the clean-ups below run in their order, once.
//   That is also how a program ends at the end of its input (console/input.cpp: a note, then
//   exit with status 1), when a command line is not understood or --help is asked for
//   (command_line.cpp), and when memory runs out (exitOutOfMemory: the note, then exit with
//   status 2). They run last, after any exit function registered later: only the C++ runtime's
//   own clean-ups of objects made after the start, which draw nothing.
//     1. The quick clean-up: the terminal restored where the key read changed its settings
//        (console/terminal.h), so what follows is shown by a terminal in its own settings.
//     2. The last picture: in a long run the last picture left out is drawn, unless one was drawn
//        after it (pictures/output.cpp). No allocation may fail there through exit again: one that
//        does writes out what standard output holds and the note, and ends with status 2 at once.
//     3. The DOT file closed: when a write to it failed, a note names it and the program ends at
//        once with status 1 (exit cannot be called again from here).
//     4. Standard output written out and checked: a failed write ends it as below.
//     5. The page of --html written (pictures/html_page.h), whole or not at all: when that fails,
//        a note names it and the program ends at once with status 1. A run that ends any other
//        way (a failed write, a signal) leaves no page.
// A failed write to standard output (exitOutputFailed, runtime/program.cpp), wherever it comes
//   from (a printf, a flush before a read, clean-up 4): a note unless the reader went away, the
//   quick clean-up (the terminal restored), and status 1 at once. What standard output still
//   holds is dropped, the last picture is not drawn, and the DOT file, flushed graph by graph as
//   each is drawn, holds whole graphs.
// A signal that ends the program (Ctrl-C, a kill, a hang-up): nothing here runs. While key mode
//   is on, the terminal's own handlers put its settings back (around Ctrl-Z too) and let the
//   signal take its ordinary course (console/terminal_posix.cpp); the DOT file holds whole graphs.
// A recursion that runs past its deep stack ends as memory running out (runtime/deep_stack.h).
#include "program_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "command_line.h"
#include "console/text.h"
#include "pictures/output.h"
#include "runtime/program.h"

namespace {

// Clean-up 2 may not end through exit again: the output so far, the note, the status, at once.
void outOfMemoryAtTheEnd()
{
    std::fflush(stdout);
    std::fputs(programName, stderr);
    std::fputs(": out of memory\n", stderr);
    std::_Exit(statusOutOfMemory);
}

void closeDotFile()
{
    if (finishDot())
        return;
    int error = errno;
    const char* path = dotFileName();
    note("cannot write %s: %s", escapedText(path, std::strlen(path)).c_str(), std::strerror(error));
    std::_Exit(statusOutputFailed);
}

// After standard output is written out, so that the page holds all of the dialogue.
void writeHtmlPage()
{
    if (finishHtml(programName))
        return;
    int error = errno;
    const char* path = htmlFileName();
    note("cannot write %s: %s", escapedText(path, std::strlen(path)).c_str(), std::strerror(error));
    std::_Exit(statusOutputFailed);
}

void endNormally()
{
    runQuickCleanUp();
    std::set_new_handler(outOfMemoryAtTheEnd);
    drawLastPicture();
    closeDotFile();
    flushStandardOutput();
    writeHtmlPage();
}

}  // namespace

void prepareProgramEnds()
{
    // An allocation that fails anywhere (a picture's text, say) ends the program with the
    // out-of-memory note and status, never with an exception nobody catches.
    std::set_new_handler(exitOutOfMemory);
    std::atexit(endNormally);
}
