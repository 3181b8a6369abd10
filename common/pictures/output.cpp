// Where the pictures go: standard output for --draw, the DOT file for --dot, both as the command
// line set them.
#include <cerrno>
#include <cstdio>

#include "pictures/draw.h"
#include "pictures/picture.h"

namespace {

PictureSettings settings;
std::FILE* dotFile = nullptr;
int graphsWritten = 0;

}  // namespace

void setPictures(const PictureSettings& wanted)
{
    settings = wanted;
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

bool drawingOn()
{
    return settings.text || dotFile != nullptr;
}

bool textPicturesOn()
{
    return settings.text;
}

bool dotPicturesOn()
{
    return dotFile != nullptr;
}

int nextGraphNumber()
{
    return ++graphsWritten;
}

void emit(const std::string& text, const std::string& dot)
{
    if (settings.text)
        std::printf("\n%s\n", text.c_str());
    // After a failed write nothing more is written; the failure is reported when the file closes.
    if (dotFile != nullptr && !std::ferror(dotFile)) {
        std::fputs(dot.c_str(), dotFile);
        // Each graph reaches the file whole, in one write, before the program goes on: a program
        // ended by Ctrl-C or by a failed write to standard output, which run no exit functions,
        // still leaves a file of whole graphs that Graphviz reads.
        std::fflush(dotFile);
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
