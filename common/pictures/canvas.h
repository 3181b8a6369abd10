// The text surface the pictures are drawn on, and the pointer labels above them: shared by every
// text picture (lists.cpp, trees.cpp, records.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Pictures are for an 80-column terminal. No line of a picture reaches its last column: a terminal
// that wraps there would put what follows on a line of its own.
constexpr std::size_t screenWidth = 80;
constexpr std::size_t pictureWidth = screenWidth - 1;

// Text from a node or a buffer as a picture can hold it: a control character (a tab typed into a
// name) or a byte that does not belong to a well-formed UTF-8 character becomes '?', so every
// character takes one column and Graphviz reads the same text.
std::string shownText(std::string_view text);

// Columns taken by shown text: one per character.
std::size_t widthOf(std::string_view text);

inline std::string spaces(std::size_t count)
{
    return std::string(count, ' ');
}

inline std::string repeatedChar(char c, std::size_t count)
{
    return std::string(count, c);
}

// A page of text cells that pictures are drawn on, line by line and column by column, one
// character (a code point) a cell.
struct Canvas {
    std::vector<std::u32string> cells;

    char32_t& at(std::size_t line, std::size_t column);
    // Shown text (valid UTF-8) from (line, column) rightwards.
    void put(std::size_t line, std::size_t column, std::string_view text);
    void vertical(std::size_t column, std::size_t from, std::size_t to, char c);
    // The picture as UTF-8 lines, each without trailing blanks.
    std::string text() const;
};

// A pointer name above the box it points to, with an arrow down from it.
struct Label {
    std::string text;
    std::size_t stem;    // the column of its arrow
    std::size_t start;   // the column its text starts at
    std::size_t level = 0;
};

// A label for a box whose left border is at `column`: its arrow two columns in.
Label labelAt(const std::string& text, std::size_t column);

// Draws the labels from line top down; returns the line below their arrowheads.
std::size_t drawLabels(Canvas& canvas, std::size_t top, std::vector<Label> labels);
