#include "pictures/canvas.h"

#include <algorithm>
#include <cstddef>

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

// Puts each label (ordered by stem) on the lowest line where its text is clear of the texts
// beside it and of the arrows of the labels above, and its own arrow passes no text below it.
// Labels side by side keep two blanks between them, so that "first, trailing" and "leading" do
// not read as one list of names. Returns the number of label lines.
std::size_t stackLabels(std::vector<Label>& labels)
{
    std::size_t levels = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Label& label = labels[i];
        std::size_t end = label.start + widthOf(label.text);
        for (;; ++label.level) {
            bool clear = true;
            for (std::size_t j = 0; j < i && clear; ++j) {
                const Label& other = labels[j];
                std::size_t otherEnd = other.start + widthOf(other.text) + 2;
                if (other.level == label.level)
                    clear = otherEnd <= label.start || end + 2 <= other.start;
                else if (other.level > label.level)
                    clear = !covers(label, other.stem);
                else
                    clear = !covers(other, label.stem);
            }
            if (clear)
                break;
        }
        levels = std::max(levels, label.level + 1);
    }
    return levels;
}

}  // namespace

std::size_t drawLabels(Canvas& canvas, std::size_t top, std::vector<Label> labels)
{
    if (labels.empty())
        return top;
    std::size_t levels = stackLabels(labels);
    std::size_t stemLine = top + levels;
    for (const Label& label : labels) {
        std::size_t line = top + (levels - 1 - label.level);
        canvas.put(line, label.start, label.text);
        canvas.vertical(label.stem, line + 1, stemLine + 1, '|');
        canvas.put(stemLine + 1, label.stem, "v");
    }
    return stemLine + 2;
}

Label labelAt(const std::string& text, std::size_t column)
{
    std::size_t width = widthOf(text);
    std::size_t start = width < screenWidth ? std::min(column, screenWidth - width) : 0;
    return Label{text, column + 2, start};
}
