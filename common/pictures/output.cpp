// When pictures are drawn and where they go: standard output for --draw, the DOT file for --dot,
// the moments --draw=steps adds, the pause of --step, and the bound on a long run.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "pictures/canvas.h"
#include "pictures/shapes.h"
#include "runtime/program.h"

namespace {

PictureSettings settings;
std::FILE* dotFile = nullptr;
int graphsWritten = 0;
bool pausing = true;  // until there is no terminal to pause at, or q was answered

// How many pictures of each moment a run has come to, by the name of the moment.
struct MomentCount {
    const char* moment;
    unsigned long long pictures;
};
std::vector<MomentCount> momentCounts;
bool longRunNoted = false;
void (*lastLeftOut)() = nullptr;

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
    draw();
}

void setPictures(const PictureSettings& wanted)
{
    settings = wanted;
    pausing = true;
    momentCounts.clear();
    longRunNoted = false;
    lastLeftOut = nullptr;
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
    bool drawing = settings.text || dotFile != nullptr;
    return when == When::keyMoment ? drawing : drawing && settings.everyStep;
}

PictureForms pictureForms()
{
    return {settings.text, dotFile != nullptr};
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
    if (settings.text)
        std::printf("\n%s%s\n", captionLines(caption).c_str(), text.c_str());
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
        pausing = pauseForEnter();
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
