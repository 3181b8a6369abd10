// The DOT writer: each picture as a Graphviz graph, for slides (--dot=FILE). Each graph carries
// a caption with its number and the moment it shows. A chain is rows of at most four boxes of one
// width, with the pointer names above them, laid out alike from one graph to the next; what changed is
// coloured and marked in words as in the text. These are the pieces every graph is made of
// (dot.cpp); each picture's own graph is written beside its text drawing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The colours of what changed: added, a link re-pointed, unlinked.
extern const char* const addedColour;
extern const char* const changedColour;
extern const char* const removedColour;

// A string for a DOT label, to show as typed: quotes and backslashes escaped, and '&' written as
// "&amp;", since Graphviz reads character entities in every label ("&lt;3" would show as "<3").
std::string dotQuoted(std::string_view text);
// Text for an HTML-like label, which keeps blanks as they are.
std::string htmlEscaped(std::string_view text);
// The graph's opening: its name (the kind and the number of the picture), and its caption above
// it, left-aligned, with any notes on lines of their own.
std::string graphStart(const char* kind, const std::string& caption, const std::vector<std::string>& notes = {},
    const char* direction = "TB");
std::string itemName(std::size_t i, const char* prefix = "item");
// Pointer names above the nodes they point to, each as a node of its own with an arrow down.
std::string dotLabels(const std::vector<std::pair<std::string, std::string>>& labels, const char* prefix = "label");
// A table of boxed cells; its closing '>' is left off for attributes to follow.
extern const char* const tableStart;
// A node's box: its fields side by side (a left link, its text, its next link), and where a
// picture marks what changed, a line under every box, with the word that marks it or empty.
std::string boxLabel(const std::vector<std::string>& lines, bool bothLinks, bool markLine, const char* mark = nullptr,
    const char* colour = nullptr);
// What a run of nodes left out is labelled: the ellipsis and the number it stands for.
std::string leftOutText(std::size_t count);
// How wide the dashed box of a run of `count` nodes left out stands, in inches.
double leftOutInches(std::size_t count);
// A run of nodes left out: a dashed box with its text.
std::string hiddenLabel(const std::string& text);
// A text that stands in a row of boxes (NULL, the ellipsis of nodes left out), level with them.
std::string inRowLabel(const std::string& text, bool dashedBox, bool markLine);
// Boxes in rows of perRow, each row in one rank, held two ranks under the one before, its first box
// under the first box above it: the rank between holds the pointer names of the row below
// (labelsAbove[i]: the node of the names on box i, or empty), so that a name never widens the row
// above it. A first row of fewer boxes is filled with empty places slotWidth inches wide, so that
// every graph of a run is as wide as a full row and its boxes keep their columns.
std::string dotRows(const std::vector<std::string>& names, const std::vector<std::string>& labelsAbove,
    std::size_t perRow, const char* slotWidth);
// The word under a box that marks what changed (or empty: " "), small, in its colour if any.
std::string markText(const char* mark, const char* colour);
