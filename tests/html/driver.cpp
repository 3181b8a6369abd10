// Writes a step player page (pictures/html_page.h) for the browser test and the README's picture:
// a list of three values entered, the pictures of the list as it grows, and a caption and an
// answer with characters that HTML must escape.
//   html_driver PAGE             the small run
//   html_driver PAGE STEPS       a long run of STEPS pictures and answers, for the memory bound
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "pictures/html_page.h"

namespace {

// A list of values as the pictures draw it: the pointer's name above the first box.
std::string listPicture(std::string_view name, const int* values, int count, int added)
{
    std::string top, middle, bottom;
    for (int i = 0; i < count; ++i) {
        std::string value = std::to_string(values[i]);
        std::string box = "+" + std::string(value.size() + 2, '-') + "+";
        bool marked = values[i] == added;
        top += box + "   ";
        middle += "| " + (marked ? "\x1b[1;33m" + value + "\x1b[0m" : value) + " |-->";
        bottom += box + (marked ? " new" : "   ");
    }
    return std::string(name) + "\n  |\n  v\n" + top + "\n" + middle + " NULL\n" + bottom + "\n";
}

void smallRun(HtmlRecorder& recorder)
{
    const int values[] = {42, 7, 19};
    recordDialogue(recorder, "How many values? ");
    recordDialogue(recorder, "3\n", true);
    for (int count = 1; count <= 3; ++count) {
        std::string prompt = "Value " + std::to_string(count) + ": ";
        recordDialogue(recorder, prompt);
        recordDialogue(recorder, std::to_string(values[count - 1]) + "\n", true);
        recordPicture(recorder, "after insert at the end: " + std::to_string(values[count - 1]),
            listPicture("head", values, count, values[count - 1]));
    }
    recordDialogue(recorder, "The list: 42 7 19\nIts name <b>is</b> \"values\" & it \xff ends here.\n");
    recordPicture(recorder, "list entered <b>&amp;</b>", listPicture("head", values, 3, -1));
}

void longRun(HtmlRecorder& recorder, unsigned long steps)
{
    const int values[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (unsigned long step = 1; step <= steps; ++step) {
        recordDialogue(recorder, "Enter a value: ");
        recordDialogue(recorder, std::to_string(step) + "\n", true);
        recordPicture(recorder, "after a step", listPicture("head", values, 8, static_cast<int>(step % 8) + 1));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long steps = 0;
    if (argc == 3) {
        std::string_view count = argv[2];
        auto read = std::from_chars(count.data(), count.data() + count.size(), steps);
        if (read.ec != std::errc{} || read.ptr != count.data() + count.size())
            argc = 0;
    }
    if (argc != 2 && argc != 3) {
        std::fputs("usage: html_driver PAGE [STEPS]\n", stderr);
        return 64;
    }
    HtmlRecorder recorder;
    if (steps == 0)
        smallRun(recorder);
    else
        longRun(recorder, steps);
    if (!writeHtmlPage(argv[1], recordedPage(recorder, "listbuild <demo>"))) {
        std::fprintf(stderr, "html_driver: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
