// --html=FILE: one self-contained HTML page of a run, a step player of its pictures. Each picture
// shows with its caption and, beside it, the dialogue up to the moment it was drawn; buttons and
// keys step forward and back, jump to a picture and play. The page fetches nothing: its styles and
// its script are inside it, and everything taken from the run is escaped.
//
// A run is recorded as it goes (HtmlRecorder) and written once at the end (writeHtmlPage). The
// recorder's memory is bounded whatever the length of the run (HtmlLimits): a run of a million
// steps keeps its first and last pictures and the beginning and end of its dialogue, and the page
// says how much was left out between them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// What the page shows: the dialogue as one text, and each picture with the length of the dialogue
// at its moment.
struct HtmlRange {
    enum class Kind : unsigned char { typed, note };  // an answer typed in; a note of the recorder
    std::size_t begin;
    std::size_t end;
    Kind kind;
};

struct HtmlFrame {
    unsigned long long number;  // from 1, among all pictures of the run
    std::string caption;
    std::string picture;        // the text picture; its colours (ESC [ ... m) show as highlights
    std::size_t dialogueEnd;    // the dialogue shown with it: dialogue[0, dialogueEnd)
};

struct HtmlPage {
    std::string title;
    std::string dialogue;             // the program's output and the answers, as bytes (UTF-8)
    std::vector<HtmlRange> ranges;    // parts of the dialogue shown apart, in order, not overlapping
    std::vector<HtmlFrame> frames;    // in order of number
    unsigned long long pictures = 0;  // how many the run drew, those left out included
};

// Writes the page into path whole or not at all: into a new file beside it, renamed over path
// once complete. False when that failed (errno says why); path is then as it was.
bool writeHtmlPage(const char* path, const HtmlPage& page);

// The page's text.
std::string htmlPageText(const HtmlPage& page);

// Text as HTML: markup characters escaped, bytes that are not UTF-8 shown as U+FFFD, control
// characters as their visible symbols (U+2400...), a CR before an LF dropped.
void appendEscapedHtml(std::string& out, std::string_view text);

// ---- Recording a run ----

// How much of a long run the recorder keeps: the first frames/2 pictures and the last frames/2,
// each cut at pictureBytes (and its caption at 1 KiB); the first dialogueHead bytes of the
// dialogue and its last dialogueTail bytes (up to twice that while recording), with the answers
// among them. At most some 20 MB however long the run; a lesson's run takes a few kilobytes.
struct HtmlLimits {
    std::size_t frames = 1000;
    std::size_t pictureBytes = 16 * 1024;
    std::size_t dialogueHead = 64 * 1024;
    std::size_t dialogueTail = 64 * 1024;
};

struct HtmlRecorder {
    struct Frame {
        unsigned long long number;
        std::string caption;
        std::string picture;
        unsigned long long dialogueEnd;  // bytes of dialogue the run had written by then
    };
    // A typed answer, from and to a count of dialogue bytes.
    struct Typed {
        unsigned long long begin;
        unsigned long long end;
    };
    HtmlLimits limits;
    std::vector<Frame> firstFrames;
    std::deque<Frame> lastFrames;
    unsigned long long pictures = 0;
    std::string head;                  // the dialogue's first bytes
    std::string tail;                  // its last bytes, from byte tailStart on
    unsigned long long tailStart = 0;
    unsigned long long written = 0;    // bytes of dialogue so far
    std::vector<Typed> headTyped;      // the answers in the head
    std::deque<Typed> tailTyped;       // and those after it, from where the tail starts on
};

// What the program wrote on standard output; typed: an answer read from standard input, which the
// page shows apart.
void recordDialogue(HtmlRecorder& recorder, std::string_view bytes, bool typed = false);
// A picture drawn now, after the dialogue recorded so far.
void recordPicture(HtmlRecorder& recorder, std::string_view caption, std::string_view picture);
// The page of what was recorded.
HtmlPage recordedPage(const HtmlRecorder& recorder, std::string_view title);
