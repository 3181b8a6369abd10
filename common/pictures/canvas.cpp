#include "pictures/canvas.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "console/text.h"

std::string shownText(std::string_view text)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = characterLength(text.substr(at));
        auto lead = static_cast<unsigned char>(text[at]);
        bool whole = length > 1 || (lead >= 0x20 && lead < 0x7F);
        if (whole)
            shown.append(text, at, length);
        else
            shown += '?';
        at += whole ? length : 1;
    }
    return shown;
}

std::size_t widthOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

char32_t& Canvas::at(std::size_t line, std::size_t column)
{
    if (cells.size() <= line)
        cells.resize(line + 1);
    std::u32string& row = cells[line];
    if (row.size() <= column)
        row.resize(column + 1, U' ');
    return row[column];
}

void Canvas::put(std::size_t line, std::size_t column, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++column) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        at(line, column) = point;
        i += length;
    }
}

void Canvas::vertical(std::size_t column, std::size_t from, std::size_t to, char c)
{
    for (std::size_t line = from; line < to; ++line)
        at(line, column) = static_cast<char32_t>(c);
}

std::string Canvas::text() const
{
    std::string all;
    for (const auto& row : cells) {
        std::size_t end = row.find_last_not_of(U' ');
        end = end == std::u32string::npos ? 0 : end + 1;
        for (std::size_t i = 0; i < end; ++i) {
            char32_t point = row[i];
            if (point < 0x80) {
                all += static_cast<char>(point);
            } else if (point < 0x800) {
                all += static_cast<char>(0xC0 | (point >> 6));
                all += static_cast<char>(0x80 | (point & 0x3F));
            } else if (point < 0x10000) {
                all += static_cast<char>(0xE0 | (point >> 12));
                all += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                all += static_cast<char>(0x80 | (point & 0x3F));
            } else {
                all += static_cast<char>(0xF0 | (point >> 18));
                all += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
                all += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                all += static_cast<char>(0x80 | (point & 0x3F));
            }
        }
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
            if (canvas.at(line, label.stem) == U' ')
                canvas.at(line, label.stem) = U'|';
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
