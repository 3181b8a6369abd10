// The DOT writer's pieces that every picture's graph is made of (dot.h). Each picture's own graph
// is written beside its text drawing: chains in chain.cpp, the compared lists in lists.cpp, the
// tree in trees.cpp, the pending calls in calls.cpp, records, arrays and pointers in records.cpp.
#include "pictures/dot.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/canvas.h"
#include "pictures/shapes.h"

const char* const addedColour = "darkgreen";
const char* const changedColour = "darkorange";
const char* const removedColour = "red3";

// A string for a DOT label, to show as typed: quotes and backslashes escaped, and '&' written as
// "&amp;", since Graphviz reads character entities in every label ("&lt;3" would show as "<3").
std::string dotQuoted(std::string_view text)
{
    std::string quoted;
    for (char c : text) {
        if (c == '&') {
            quoted += "&amp;";
            continue;
        }
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// Text for an HTML-like label, which keeps blanks as they are.
std::string htmlEscaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A line of a graph's caption, broken between words into lines of at most captionColumns
// characters, each ended by "\l" (left-aligned), the lines it continues on indented by two
// blanks: a long caption keeps within a slide's width instead of widening the graph, which would
// shrink it against the others.
std::string dotCaptionLines(std::string_view text)
{
    constexpr std::size_t captionColumns = 60;
    std::string lines;
    while (widthOf(text) > captionColumns - (lines.empty() ? 0 : 2)) {
        std::size_t cut = text.rfind(' ', captionColumns);
        if (cut == std::string_view::npos || cut == 0)
            cut = text.find(' ', captionColumns);
        if (cut == std::string_view::npos)
            break;
        lines += (lines.empty() ? "" : "  ") + dotQuoted(text.substr(0, cut)) + "\\l";
        text.remove_prefix(cut + 1);
    }
    return lines + (lines.empty() ? "" : "  ") + dotQuoted(text) + "\\l";
}

// The graph's opening: its name (the kind and the number of the picture), and its caption above
// it, left-aligned, with any notes on lines of their own.
std::string graphStart(const char* kind, const std::string& caption, const std::vector<std::string>& notes,
    const char* direction)
{
    int number = nextGraphNumber();
    std::string label = dotCaptionLines("Picture " + std::to_string(number) + ": " + caption);
    for (const std::string& note : notes)
        label += dotCaptionLines(note);
    return "digraph " + std::string(kind) + "_" + std::to_string(number) + " {\n  graph [rankdir=" + direction
        + ", label=\"" + label + "\", labelloc=t, labeljust=l, fontname=\"sans-serif\", fontsize=12];\n"
        + "  node [shape=plaintext, fontname=\"monospace\"];\n  edge [fontname=\"monospace\"];\n";
}

std::string itemName(std::size_t i, const char* prefix)
{
    return prefix + std::to_string(i);
}

// Pointer names that point at one node, one to a line, so that they stand no wider than the node.
std::string namesOnLines(std::string names)
{
    for (std::size_t at = names.find(", "); at != std::string::npos; at = names.find(", ", at))
        names.replace(at, 2, "\\n");
    return names;
}

// Pointer names above the nodes they point to, each as a node of its own with an arrow down.
std::string dotLabels(const std::vector<std::pair<std::string, std::string>>& labels, const char* prefix)
{
    std::string dot;
    std::size_t n = 0;
    for (const auto& [text, target] : labels) {
        std::string name = prefix + std::to_string(n++);
        dot += "  " + name + " [label=\"" + namesOnLines(dotQuoted(text)) + "\", margin=\"0.05,0.02\", height=0.2];\n  " + name
            + " -> " + target + ":n;\n";
    }
    return dot;
}

// A table of boxed cells; its closing '>' is left off for attributes to follow.
const char* const tableStart = "<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\"";

// The word under a box that marks what changed, small, so that a row of marked boxes keeps to a
// slide's height: the same line empty under the boxes that are not marked.
std::string markText(const char* mark, const char* colour)
{
    std::string font = "<font point-size=\"10\"";
    if (colour != nullptr)
        font += std::string(" color=\"") + colour + "\"";
    return font + ">" + mark + "</font>";
}

// A node's box: its fields side by side (a left link, its text, its next link), and where a
// picture marks what changed, a line under every box, with the word that marks it or empty, so
// that every box of the row stands alike.
std::string boxLabel(const std::vector<std::string>& lines, bool bothLinks, bool markLine, const char* mark,
    const char* colour)
{
    // Values up to five digits in boxes of one width, so that boxes are alike from slide to slide.
    const int valueWidth = 56;
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "<br align=\"left\"/>") + htmlEscaped(line);
    std::string colourAttribute = colour == nullptr ? "" : std::string(" color=\"") + colour + "\"";
    std::string fields = std::string(bothLinks ? "<td port=\"left\" width=\"24\"></td>" : "")
        + "<td port=\"value\" align=\"left\" width=\"" + std::to_string(valueWidth) + "\""
        + (lines.size() > 1 ? " balign=\"left\"" : "") + ">" + text
        + "</td><td port=\"next\" width=\"24\"></td>";
    std::string under;
    if (markLine)
        under = "<tr><td border=\"0\" cellpadding=\"1\" colspan=\"" + std::to_string(bothLinks ? 3 : 2) + "\">"
            + markText(mark == nullptr ? " " : mark, colour) + "</td></tr>";
    return std::string("<") + tableStart + colourAttribute + "><tr>" + fields + "</tr>" + under + "</table>>";
}

// What a run of nodes left out is labelled: the ellipsis and the number it stands for.
std::string leftOutText(std::size_t count)
{
    return "\xE2\x80\xA6 " + std::to_string(count) + " more";
}

double leftOutInches(std::size_t count)
{
    // Its type, at 12 points, takes up to 9.5 points a character (the ellipsis more), with 10 of
    // padding and border; 72 points to the inch.
    return (static_cast<double>(widthOf(leftOutText(count))) * 9.5 + 10) / 72;
}

// A run of nodes left out: a dashed box with its text, small, so that it takes no more than a box's
// place in a row.
std::string hiddenLabel(const std::string& text)
{
    return "<<table border=\"1\" style=\"dashed\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"4\"><tr><td><font "
           "point-size=\"12\">" + text + "</font></td></tr></table>>";
}

// A text that stands in a row of boxes (NULL, the ellipsis of nodes left out): where the boxes have
// a line under them, it has an empty one too, so that a link arrives level with it.
std::string inRowLabel(const std::string& text, bool dashedBox, bool markLine)
{
    std::string inner = dashedBox ? hiddenLabel(text) : "<" + text + ">";
    if (!markLine)
        return dashedBox ? inner : "\"" + text + "\"";
    return "<<table border=\"0\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"4\"><tr><td port=\"value\">"
        + inner.substr(1, inner.size() - 2) + "</td></tr><tr><td cellpadding=\"1\">" + markText(" ", nullptr)
        + "</td></tr></table>>";
}

// What holds a row's first box under the first box of the row above: in the rank between them,
// the pointer names on that box, or where it has none an empty point; both held straight.
std::string rowLink(const std::string& above, const std::string& first, const std::string& labelAbove)
{
    std::string between = labelAbove;
    std::string dot;
    if (between.empty()) {
        between = "gap_" + first;
        dot += "  " + between + " [label=\"\", width=0, height=0.2, margin=0];\n";
    }
    return dot + "  " + above + " -> " + between + " [style=invis, weight=10];\n  " + between + " -> " + first
        + " [style=invis, weight=10];\n";
}

std::string dotRows(const std::vector<std::string>& names, const std::vector<std::string>& labelsAbove,
    std::size_t perRow, const char* slotWidth)
{
    std::string dot;
    for (std::size_t start = 0; start < names.size(); start += perRow) {
        dot += "  { rank=same;";
        for (std::size_t i = start; i < std::min(names.size(), start + perRow); ++i)
            dot += " " + names[i] + ";";
        for (std::size_t place = names.size(); start == 0 && place < perRow; ++place)
            dot += " " + itemName(place, "place") + ";";
        dot += " }\n";
        if (start > 0)
            dot += rowLink(names[start - perRow], names[start], labelsAbove[start]);
    }
    for (std::size_t place = names.size(); place < perRow; ++place) {
        dot += "  " + itemName(place, "place") + " [label=\"\", margin=0, width=" + slotWidth + "];\n";
        std::string before = place == 0 ? std::string() : place == names.size() ? names.back() : itemName(place - 1, "place");
        if (!before.empty())
            dot += "  " + before + " -> " + itemName(place, "place") + " [style=invis];\n";
    }
    return dot;
}
