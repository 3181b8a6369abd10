// Writes a step player page (pictures/html_page.h) for the browser test and the README's picture:
// linkqueue's menu with three values enqueued and one dequeued, their pictures in colour as
// --color draws them, then an answer and a caption with characters that HTML must escape.
//   html_driver PAGE             that run
//   html_driver PAGE STEPS       a long run of STEPS answers and pictures, for the memory bound
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "pictures/html_page.h"

namespace {

// The menu as linkqueue prints it. Each run records it once, as dialogue, before the first
// question.
const char* const menu = "\n 1 - Enque\n 2 - Deque\n 3 - Front element\n 4 - Empty\n 5 - Exit\n 6 - Display\n"
                         " 7 - Queue size\n";
// The line of keys that goes under every picture in both runs, except the last picture of the
// small run, which is recorded without it.
const char* const keys = "1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size\n";

// Four pictures, in order: after enqueuing 42, then 7, then 19, and after dequeuing 42. smallRun
// uses the loop counter as the index, so the first three must stay in the same order as its
// values. longRun uses index 2 for every step.
const char* const pictures[] = {
    "front, rear\n  |\n  v\n\x1b[32m+----+\x1b[0m\n\x1b[32m| 42 |\x1b[0m-> NULL\n\x1b[32m+----+\x1b[0m\n"
    " \x1b[32mnew\x1b[0m\n",
    "front   rear\n  |       |\n  v       v\n+----+  \x1b[32m+---+\x1b[0m\n"
    "| 42 |\x1b[33m=>\x1b[0m\x1b[32m| 7 |\x1b[0m-> NULL\n+----+  \x1b[32m+---+\x1b[0m\n         \x1b[32mnew\x1b[0m\n",
    "front          rear\n  |              |\n  v              v\n+----+  +---+  \x1b[32m+----+\x1b[0m\n"
    "| 42 |->| 7 |\x1b[33m=>\x1b[0m\x1b[32m| 19 |\x1b[0m-> NULL\n+----+  +---+  \x1b[32m+----+\x1b[0m\n"
    "                \x1b[32mnew\x1b[0m\n",
    "        front  rear\n          |      |\n          v      v\n        +---+  +----+\n"
    "        | 7 |->| 19 |-> NULL\n        +---+  +----+\n\x1b[31m+----+\x1b[0m\n\x1b[31m| 42 |\x1b[0m\n"
    "\x1b[31m+----+\x1b[0m\n\x1b[31munlinked\x1b[0m\n",
};

// Records one exchange: the prompt goes in as plain dialogue, then the reply goes in with the
// extra true argument that the prompt call lacks.
void answer(HtmlRecorder& recorder, std::string_view question, std::string_view typed)
{
    recordDialogue(recorder, question);
    recordDialogue(recorder, typed, true);
}

// Records linkqueue's session: three rounds of choice 1 and a value, each followed by its picture,
// then choice 2 and the dequeued 42 with the fourth picture.
void smallRun(HtmlRecorder& recorder)
{
    recordDialogue(recorder, menu);
    const char* const values[] = {"42", "7", "19"};
    for (int i = 0; i < 3; ++i) {
        answer(recorder, " Enter choice : ", "1\n");
        answer(recorder, " Enter data : ", std::string(values[i]) + "\n");
        recordPicture(recorder, std::string("after enqueue ") + values[i], std::string(pictures[i]) + keys);
    }
    answer(recorder, " Enter choice : ", "2\n");
    recordDialogue(recorder, "\n Dequed value : 42\n");
    recordPicture(recorder, "after dequeue 42", std::string(pictures[3]) + keys);
    // The typed reply, the dialogue after it and the last caption all carry markup, an ampersand
    // and a lone 0xFF byte, so escaping is exercised on each kind of text. The caption's "&amp;"
    // must show as those five characters, not as "&".
    answer(recorder, " Enter choice : ", "<b>6</b> & \xff\n");
    recordDialogue(recorder, "Its name <b>is</b> \"values\" & it \xff ends here.\n");
    recordPicture(recorder, "a caption <b>&amp;</b>", pictures[3]);
}

// Records STEPS enqueues, numbered from 1, each with a caption and the same three-node picture, so
// the page grows in step with STEPS.
void longRun(HtmlRecorder& recorder, unsigned long steps)
{
    recordDialogue(recorder, menu);
    for (unsigned long step = 1; step <= steps; ++step) {
        answer(recorder, " Enter choice : ", "1\n");
        answer(recorder, " Enter data : ", std::to_string(step) + "\n");
        recordPicture(recorder, "after enqueue " + std::to_string(step), std::string(pictures[2]) + keys);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // With two arguments steps stays 0 and the small run is chosen. A STEPS of "0" also parses to
    // 0, so it gives the small run too.
    unsigned long steps = 0;
    if (argc == 3) {
        std::string_view count = argv[2];
        // Everything in the argument must be digits. For "12x", parsing stops at 'x' and ptr is
        // short of the end. A value too large for unsigned long sets ec. Either way argc becomes
        // 0, and the usage check below reports it.
        auto read = std::from_chars(count.data(), count.data() + count.size(), steps);
        if (read.ec != std::errc{} || read.ptr != count.data() + count.size())
            argc = 0;
    }
    // 64 is the status the programs use when the command line is not understood.
    if (argc != 2 && argc != 3) {
        std::fputs("usage: html_driver PAGE [STEPS]\n", stderr);
        return 64;
    }
    HtmlRecorder recorder;
    if (steps == 0)
        smallRun(recorder);
    else
        longRun(recorder, steps);
    // The message gives strerror(errno), the reason left by the last failing system call, and the
    // exit status is 1.
    if (!writeHtmlPage(argv[1], recordedPage(recorder, "linkqueue"))) {
        std::fprintf(stderr, "html_driver: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
