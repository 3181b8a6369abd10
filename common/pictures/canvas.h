// The text surface the pictures are drawn on, and the pointer labels above them: shared by every
// text picture (chain.cpp, lists.cpp, trees.cpp, calls.cpp, records.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Pictures fit the window of the terminal they are shown at (40 columns at least), and 80 columns
// into a pipe or a file. No line of a picture reaches its last column: a terminal that wraps
// there would put what follows on a line of its own.
std::size_t screenColumns();
inline const std::size_t screenWidth = screenColumns();
inline const std::size_t pictureWidth = screenWidth - 1;

// How many terminal columns a character takes: 2 for an East Asian wide or fullwidth character,
// 0 for a combining mark, 1 for any other (columns.cpp).
std::size_t columnsOf(char32_t point);

// Columns taken by shown text at a terminal.
std::size_t widthOf(std::string_view text);

inline std::string spaces(std::size_t count)
{
    return std::string(count, ' ');
}

inline std::string repeatedChar(char c, std::size_t count)
{
    return std::string(count, c);
}

// What a part of a picture shows, for the colour it takes when colour is on: what changed since
// the last picture, in words as well, so the colour only repeats what the text says.
enum class Tone : unsigned char { plain, added, changed, removed };

// A page of text that pictures are drawn on, line by line and column by column. A cell holds what
// one terminal column shows: a character with the combining marks after it, or nothing where a
// wide character to its left takes two columns.
struct Canvas {
    struct Cell {
        std::string text = " ";  // empty: the right half of a wide character
        Tone tone = Tone::plain;
    };
    std::vector<std::vector<Cell>> lines;

    // Makes the canvas at least this many lines long.
    void reach(std::size_t lineCount);
    // Shown text (valid UTF-8) from (line, column) rightwards; returns the column after it.
    std::size_t put(std::size_t line, std::size_t column, std::string_view text, Tone tone = Tone::plain);
    void vertical(std::size_t column, std::size_t from, std::size_t to, char c, Tone tone = Tone::plain);
    bool blank(std::size_t line, std::size_t column) const;
    // Gives the cells of a line from column `from` up to `to` this tone.
    void paint(std::size_t line, std::size_t from, std::size_t to, Tone tone);
    // The picture as lines of UTF-8, each without trailing blanks; with colour, each toned run of
    // cells between the escape that starts its colour and the one that resets it.
    std::string text(bool colour) const;

private:
    Cell& cell(std::size_t line, std::size_t column);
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
