// When pictures are drawn and where they go: standard output for --draw, the DOT file for --dot,
// the moments --draw=steps adds, the pause of --step, and the bound on a long run.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/terminal.h"
#include "pictures/canvas.h"
#include "pictures/html_page.h"
#include "pictures/shapes.h"
#include "runtime/platform.h"
#include "runtime/program.h"

namespace {

PictureSettings settings;
std::FILE* dotFile = nullptr;
int graphsWritten = 0;
bool pausing = true;  // until there is no terminal to pause at, or q was answered

// --html: the recorder of the run and the page's path (nullptr: none), and whether the dialogue
// is being recorded (not while a picture is printed). A picture's caption on the page is the one
// its caption line shows.
HtmlRecorder* htmlRecorder = nullptr;
const char* htmlPath = nullptr;
bool recordingDialogue = false;

void recordOutput(const char* bytes, std::size_t count)
{
    if (htmlRecorder != nullptr && recordingDialogue)
        recordDialogue(*htmlRecorder, std::string_view(bytes, count));
}

void recordAnswer(const char* bytes, std::size_t count)
{
    if (htmlRecorder == nullptr)
        return;
    // What the program wrote before it read the answer comes first.
    flushStandardOutput();
    recordDialogue(*htmlRecorder, std::string_view(bytes, count), true);
}

// The picture on the page, after the dialogue written so far; the copy --draw prints is left out
// of the dialogue.
void recordForHtml(const std::string& caption, const std::string& text, const std::string& printed)
{
    flushStandardOutput();
    recordPicture(*htmlRecorder, caption, text);
    recordingDialogue = false;
    if (settings.text) {
        std::printf("\n%s\n", printed.c_str());
        flushStandardOutput();
    }
    recordingDialogue = true;
}

// How many pictures of each moment a run has come to, by the name of the moment.
struct MomentCount {
    const char* moment;
    unsigned long long pictures;
};
std::vector<MomentCount> momentCounts;
bool longRunNoted = false;
void (*lastLeftOut)() = nullptr;
// Since the last picture drawn: the pictures left out, and the nodes they added.
unsigned long long leftOutSinceDrawn = 0;
// Made when the first node is added and never destroyed: the last picture left out is drawn by an
// exit function, after the destructors of statics have run. Nothing is made before then, so a
// program that draws nothing asks for no memory for it.
std::vector<const void*>* addedLeftOut = nullptr;

void forgetAdded()
{
    if (addedLeftOut != nullptr)
        addedLeftOut->clear();
}
bool late = false;

// The last text pictures shown with pauses, to step back to at a pause: picture n (from 1) in
// place (n - 1) % picturesToStepBack. A vector, which takes no memory before the first picture.
constexpr std::size_t picturesToStepBack = 100;
std::vector<std::string> shownPictures;
unsigned long long picturesShown = 0;

// The pause after a picture: back, forward and a jump show pictures already shown again, on the
// terminal, and pause there; the program goes on after Enter (or any answer typed).
void pauseAfter(const std::string& text)
{
    unsigned long long at = ++picturesShown;
    auto place = [](unsigned long long number) { return static_cast<std::size_t>((number - 1) % picturesToStepBack); };
    if (shownPictures.size() < picturesToStepBack)
        shownPictures.push_back(text);
    else
        shownPictures[place(at)] = text;
    for (;;) {
        std::string position = std::to_string(at) + "/" + std::to_string(picturesShown);
        PauseAnswer answer = pauseAtPicture(position.c_str(), screenWidth);
        unsigned long long wanted = answer.kind == PauseAnswer::Kind::back ? at - 1
            : answer.kind == PauseAnswer::Kind::forward                    ? at + 1
                                                                           : answer.picture;
        if (answer.kind == PauseAnswer::Kind::goOn || answer.kind == PauseAnswer::Kind::noMorePauses) {
            pausing = answer.kind == PauseAnswer::Kind::goOn;
            // The dialogue goes on under the picture of its moment.
            if (at != picturesShown) {
                std::string latest = "\n" + text + "\n";
                showAtPause(latest.data(), latest.size());
            }
            return;
        }
        unsigned long long oldest = picturesShown - shownPictures.size() + 1;
        if (wanted < oldest || wanted > picturesShown)
            continue;
        at = wanted;
        std::string shown = "\n" + shownPictures[place(at)] + "\n";
        showAtPause(shown.data(), shown.size());
    }
}

const char* const longRunNote =
    "(A long run: after 100 pictures of one moment only every 10th is drawn, after\n"
    "1000 every 100th, and so on.)\n";

}  // namespace

void drawLastPicture()
{
    void (*draw)() = lastLeftOut;
    lastLeftOut = nullptr;
    if (draw == nullptr)
        return;
    // Nothing follows it to wait for.
    pausing = false;
    late = true;
    draw();
    late = false;
}

void setPictures(const PictureSettings& wanted)
{
    settings = wanted;
    pausing = true;
    shownPictures.clear();
    picturesShown = 0;
    momentCounts.clear();
    longRunNoted = false;
    lastLeftOut = nullptr;
    leftOutSinceDrawn = 0;
    forgetAdded();
}

const PictureSettings& pictureSettings()
{
    return settings;
}

void drawAsDot(std::FILE* file)
{
    dotFile = file;
    graphsWritten = 0;
    // Room for the largest graph, so that each one is written in one piece.
    static char buffer[1 << 16];
    if (file != nullptr)
        std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
}

bool pictureWanted(When when)
{
    bool drawing = settings.text || dotFile != nullptr || htmlRecorder != nullptr;
    return when == When::keyMoment ? drawing : drawing && settings.everyStep;
}

PictureForms pictureForms()
{
    return {settings.text || htmlRecorder != nullptr, dotFile != nullptr};
}

bool keptInALongRun(unsigned long long number)
{
    if (number <= 100)
        return true;
    // Every 10th up to 1000, every 100th up to 10000, and so on.
    unsigned long long step = 10;
    for (unsigned long long limit = 1000; number > limit && limit <= ULLONG_MAX / 10; limit *= 10)
        step *= 10;
    return number % step == 0;
}

bool pictureKept(const char* moment, bool decisive)
{
    MomentCount* count = nullptr;
    for (MomentCount& counted : momentCounts)
        if (counted.moment == moment || std::strcmp(counted.moment, moment) == 0)
            count = &counted;
    if (count == nullptr) {
        momentCounts.push_back({moment, 0});
        count = &momentCounts.back();
    }
    ++count->pictures;
    if (decisive || keptInALongRun(count->pictures))
        return true;
    ++leftOutSinceDrawn;
    if (!longRunNoted) {
        longRunNoted = true;
        if (settings.text)
            std::printf("\n%s", longRunNote);
        if (dotFile != nullptr && !std::ferror(dotFile))
            std::fprintf(dotFile, "/* %s*/\n", longRunNote);
    }
    return false;
}

void drawAtTheEnd(void (*draw)())
{
    lastLeftOut = draw;
}

unsigned long long picturesNotDrawn()
{
    return leftOutSinceDrawn;
}

void rememberAdded(const void* node)
{
    if (node == nullptr)
        return;
    if (addedLeftOut == nullptr)
        addedLeftOut = new std::vector<const void*>;
    addedLeftOut->push_back(node);
}

bool addedSinceLastDrawn(const void* node)
{
    if (addedLeftOut == nullptr)
        return false;
    for (const void* added : *addedLeftOut)
        if (added == node)
            return true;
    return false;
}

bool drawnLate()
{
    return late;
}

std::vector<std::string> leftOutNotes(const char* structure, const std::string& moment)
{
    std::vector<std::string> notes;
    // A late picture is itself the last of the pictures left out.
    unsigned long long notDrawn = leftOutSinceDrawn - (late && leftOutSinceDrawn > 0 ? 1 : 0);
    if (notDrawn > 0)
        notes.push_back("(" + std::to_string(notDrawn) + (notDrawn == 1 ? " step" : " steps")
            + " not drawn since the last picture)");
    if (late)
        notes.push_back(std::string("(drawn late, as the program ends: ") + structure + " as it was " + moment + ")");
    return notes;
}

int nextGraphNumber()
{
    return ++graphsWritten;
}

std::string momentCaption(const Moment& moment)
{
    std::string caption = moment.text;
    std::size_t at = caption.find("{}");
    if (moment.numbered && at != std::string::npos)
        caption.replace(at, 2, std::to_string(moment.number));
    return caption;
}

std::string captionLines(const std::string& caption)
{
    const std::string open = "-- ";
    const std::string close = " --";
    std::string lines;
    std::string line = open;
    std::size_t width = open.size();
    std::size_t at = 0;
    while (at < caption.size()) {
        std::size_t end = caption.find(' ', at);
        if (end == std::string::npos)
            end = caption.size();
        std::string word = caption.substr(at, end - at);
        std::size_t wordWidth = widthOf(word);
        // A word that would push the line (and the closing dashes) into the last column begins
        // a line of its own; a word too long for any line stays whole on its own line.
        if (width > open.size() && width + 1 + wordWidth + close.size() > pictureWidth) {
            lines += line + "\n";
            line = spaces(open.size());
            width = open.size();
        }
        if (width > open.size()) {
            line += ' ';
            ++width;
        }
        line += word;
        width += wordWidth;
        at = end + 1;
    }
    return lines + line + close + "\n";
}

void emit(const std::string& caption, const std::string& text, const std::string& dot)
{
    lastLeftOut = nullptr;
    leftOutSinceDrawn = 0;
    forgetAdded();
    std::string printed = settings.text ? captionLines(caption) + text : std::string();
    if (htmlRecorder != nullptr)
        recordForHtml(caption, text, printed);
    else if (settings.text)
        std::printf("\n%s\n", printed.c_str());
    // After a failed write nothing more is written; the failure is reported when the file closes.
    if (dotFile != nullptr && !std::ferror(dotFile)) {
        std::fputs(dot.c_str(), dotFile);
        // Each graph reaches the file whole, in one write, before the program goes on: a program
        // ended by Ctrl-C or by a failed write to standard output, which run no exit functions,
        // still leaves a file of whole graphs that Graphviz reads.
        std::fflush(dotFile);
    }
    if (settings.text && settings.pauseAfterEach && pausing) {
        // The picture is on the screen before the wait.
        flushStandardOutput();
        pauseAfter(text);
    }
}

bool finishDot()
{
    if (dotFile == nullptr)
        return true;
    std::FILE* file = dotFile;
    dotFile = nullptr;
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    int error = errno;
    bool closed = std::fclose(file) == 0;
    if (!written)
        errno = error;
    return written && closed;
}

void recordAsHtml(const char* path)
{
    // Made here and released by finishHtml, not a static: the page is written by an exit function
    // (program_end.cpp), after the destructors of statics made later would have run.
    htmlRecorder = new HtmlRecorder;
    htmlPath = path;
    recordingDialogue = true;
    watchStandardOutput(recordOutput);
    watchInput(recordAnswer);
}

bool finishHtml(const char* title)
{
    if (htmlRecorder == nullptr)
        return true;
    watchStandardOutput(nullptr);
    watchInput(nullptr);
    HtmlPage page = recordedPage(*htmlRecorder, title);
    delete htmlRecorder;
    htmlRecorder = nullptr;
    return writeHtmlPage(htmlPath, page);
}
