#include "pictures/canvas.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "runtime/platform.h"

namespace {

// The code point that starts at text[at] and how many bytes it takes; the text is valid UTF-8.
char32_t decode(std::string_view text, std::size_t at, std::size_t& length)
{
    auto lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && at + k < text.size(); ++k)
        point = (point << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return point;
}

const char* colourStart(Tone tone)
{
    switch (tone) {
    case Tone::added: return "\033[32m";    // green
    case Tone::changed: return "\033[33m";  // yellow
    case Tone::removed: return "\033[31m";  // red
    case Tone::plain: break;
    }
    return "";
}

const char* const colourReset = "\033[0m";

}  // namespace

std::size_t screenColumns()
{
    std::size_t columns = terminalColumns();
    return columns == 0 ? 80 : std::clamp<std::size_t>(columns, 40, 250);
}

std::size_t widthOf(std::string_view text)
{
    std::size_t width = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length)
        width += columnsOf(decode(text, at, length));
    return width;
}

void Canvas::reach(std::size_t lineCount)
{
    if (lines.size() < lineCount)
        lines.resize(lineCount);
}

Canvas::Cell& Canvas::cell(std::size_t line, std::size_t column)
{
    reach(line + 1);
    std::vector<Cell>& row = lines[line];
    if (row.size() <= column)
        row.resize(column + 1);
    return row[column];
}

bool Canvas::blank(std::size_t line, std::size_t column) const
{
    return line >= lines.size() || column >= lines[line].size() || lines[line][column].text == " ";
}

std::size_t Canvas::put(std::size_t line, std::size_t column, std::string_view text, Tone tone)
{
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        std::size_t columns = columnsOf(decode(text, at, length));
        std::string_view character = text.substr(at, length);
        if (columns == 0) {
            // A combining mark joins the character before it.
            cell(line, column == 0 ? 0 : column - 1).text += character;
            continue;
        }
        // Half of a wide character that is written over leaves a blank in its other half.
        if (cell(line, column).text.empty() && column > 0)
            cell(line, column - 1).text = " ";
        if (lines[line].size() > column + 1 && lines[line][column + 1].text.empty())
            lines[line][column + 1].text = " ";
        cell(line, column) = {std::string(character), tone};
        if (columns == 2) {
            if (lines[line].size() > column + 2 && lines[line][column + 2].text.empty())
                lines[line][column + 2].text = " ";
            cell(line, column + 1) = {"", tone};
        }
        column += columns;
    }
    return column;
}

void Canvas::vertical(std::size_t column, std::size_t from, std::size_t to, char c, Tone tone)
{
    for (std::size_t line = from; line < to; ++line)
        put(line, column, std::string_view(&c, 1), tone);
}

void Canvas::paint(std::size_t line, std::size_t from, std::size_t to, Tone tone)
{
    for (std::size_t column = from; column < to; ++column)
        cell(line, column).tone = tone;
}

std::string Canvas::text(bool colour) const
{
    std::string all;
    for (const auto& row : lines) {
        std::size_t end = row.size();
        while (end > 0 && row[end - 1].text == " ")
            --end;
        Tone open = Tone::plain;
        for (std::size_t i = 0; i < end; ++i) {
            Tone tone = colour ? row[i].tone : Tone::plain;
            if (tone != open && !row[i].text.empty()) {
                if (open != Tone::plain)
                    all += colourReset;
                all += colourStart(tone);
                open = tone;
            }
            all += row[i].text;
        }
        if (open != Tone::plain)
            all += colourReset;
        all += '\n';
    }
    return all;
}

namespace {

bool covers(const Label& label, std::size_t column)
{
    return column >= label.start && column < label.start + widthOf(label.text);
}

// Whether label can stand on its line among the labels already placed: its text clear of the
// texts beside it (two blanks between, so that "first, trailing" and "leading" do not read as one
// list of names) and of the arrows that come down from the labels above it, and its own arrow
// passing no text below it.
bool clearOfOthers(const Label& label, const std::vector<Label>& placed)
{
    std::size_t end = label.start + widthOf(label.text);
    for (const Label& other : placed) {
        bool clear = true;
        if (other.level == label.level)
            clear = other.start + widthOf(other.text) + 2 <= label.start || end + 2 <= other.start;
        else if (other.level > label.level)
            clear = !covers(label, other.stem);
        else
            clear = !covers(other, label.stem);
        if (!clear)
            return false;
    }
    return true;
}

// The next label to place: the first, by stem, whose text covers no arrow of a label still to be
// placed, since a label must stand above every label whose arrow its text covers. When each label
// left covers another's arrow, the first of them.
std::size_t nextToPlace(const std::vector<Label>& labels, const std::vector<bool>& done)
{
    std::size_t first = labels.size();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (done[i])
            continue;
        first = std::min(first, i);
        bool coversAnother = false;
        for (std::size_t j = 0; j < labels.size() && !coversAnother; ++j)
            coversAnother = j != i && !done[j] && covers(labels[i], labels[j].stem);
        if (!coversAnother)
            return i;
    }
    return first;
}

// Puts each label on the lowest line where it stands clear of the others. With n labels placed, a
// label that fits on none of the n + 1 lowest lines fits on no line (above them all every line is
// alike), so the search ends there and the label takes a line of its own on top, its arrow
// passing behind the texts below. Returns the labels as placed and the number of label lines.
std::size_t stackLabels(std::vector<Label>& labels)
{
    std::vector<Label> placed;
    std::vector<bool> done(labels.size(), false);
    std::size_t levels = 0;
    while (placed.size() < labels.size()) {
        std::size_t i = nextToPlace(labels, done);
        done[i] = true;
        Label label = labels[i];
        for (label.level = 0; label.level <= placed.size(); ++label.level)
            if (clearOfOthers(label, placed))
                break;
        if (label.level > placed.size())
            label.level = levels;
        levels = std::max(levels, label.level + 1);
        placed.push_back(label);
    }
    labels = std::move(placed);
    return levels;
}

}  // namespace

std::size_t drawLabels(Canvas& canvas, std::size_t top, std::vector<Label> labels)
{
    if (labels.empty())
        return top;
    std::size_t levels = stackLabels(labels);
    std::size_t stemLine = top + levels;
    for (const Label& label : labels)
        canvas.put(top + (levels - 1 - label.level), label.start, label.text);
    // The arrows go in after all the texts, through blank cells only: an arrow that cannot avoid
    // a text passes behind it.
    for (const Label& label : labels) {
        for (std::size_t line = top + (levels - label.level); line <= stemLine; ++line)
            if (canvas.blank(line, label.stem))
                canvas.put(line, label.stem, "|");
        canvas.put(stemLine + 1, label.stem, "v");
    }
    return stemLine + 2;
}

Label labelAt(const std::string& text, std::size_t column)
{
    std::size_t width = widthOf(text);
    std::size_t start = width < pictureWidth ? std::min(column, pictureWidth - width) : 0;
    return Label{text, column + 2, start};
}
