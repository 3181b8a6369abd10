// The DOT writer: each picture as a Graphviz graph, for slides (--dot=FILE). Each graph carries
// a caption with its number and the moment it shows. A chain is one straight row of boxes with
// the pointer names above them, laid out alike from one graph to the next; what changed is
// coloured and marked in words as in the text.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/shapes.h"

using picture::Chain;
using picture::Comparison;
using picture::Item;
using picture::NameBuffer;
using picture::PersonRecord;
using picture::Persons;
using picture::Tree;
using picture::TreeLine;

namespace {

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

// The graph's opening: its name (the kind and the number of the picture), and its caption above
// it, left-aligned, with any notes on lines of their own.
std::string graphStart(const char* kind, const std::string& caption, const std::vector<std::string>& notes = {},
    const char* direction = "TB")
{
    int number = nextGraphNumber();
    std::string label = "Picture " + std::to_string(number) + ": " + dotQuoted(caption) + "\\l";
    for (const std::string& note : notes)
        label += dotQuoted(note) + "\\l";
    return "digraph " + std::string(kind) + "_" + std::to_string(number) + " {\n  graph [rankdir=" + direction
        + ", label=\"" + label + "\", labelloc=t, labeljust=l, fontname=\"sans-serif\"];\n"
        + "  node [shape=plaintext, fontname=\"monospace\"];\n  edge [fontname=\"monospace\"];\n";
}

std::string itemName(std::size_t i, const char* prefix = "item")
{
    return prefix + std::to_string(i);
}

// Pointer names above the nodes they point to, each as a node of its own with an arrow down.
std::string dotLabels(const std::vector<std::pair<std::string, std::string>>& labels, const char* prefix = "label")
{
    std::string dot;
    std::size_t n = 0;
    for (const auto& [text, target] : labels) {
        std::string name = prefix + std::to_string(n++);
        dot += "  " + name + " [label=\"" + dotQuoted(text) + "\"];\n  " + name + " -> " + target + ":n;\n";
    }
    return dot;
}

// A table of boxed cells; its closing '>' is left off for attributes to follow.
const char* const tableStart = "<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\"";

// A node's box: its fields side by side (a left link, its text, its next link), and where a
// picture marks what changed, a line under every box, with the word that marks it or empty, so
// that every box of the row stands alike.
std::string boxLabel(const std::vector<std::string>& lines, bool bothLinks, bool markLine, const char* mark = nullptr,
    const char* colour = nullptr)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "<br align=\"left\"/>") + htmlEscaped(line);
    std::string colourAttribute = colour == nullptr ? "" : std::string(" color=\"") + colour + "\"";
    std::string fields = std::string(bothLinks ? "<td port=\"left\" width=\"24\"></td>" : "")
        + "<td port=\"value\" align=\"left\"" + (lines.size() > 1 ? " balign=\"left\"" : "") + ">" + text
        + "</td><td port=\"next\" width=\"24\"></td>";
    std::string under;
    if (markLine)
        under = "<tr><td border=\"0\" colspan=\"" + std::to_string(bothLinks ? 3 : 2) + "\">"
            + (mark == nullptr ? std::string(" ") : std::string("<font color=\"") + colour + "\">" + mark + "</font>")
            + "</td></tr>";
    return std::string("<") + tableStart + colourAttribute + "><tr>" + fields + "</tr>" + under + "</table>>";
}

// What a run of nodes left out is labelled: the ellipsis and the number it stands for.
std::string leftOutText(std::size_t count)
{
    return "\xE2\x80\xA6 " + std::to_string(count) + " more";
}

// A run of nodes left out: a dashed box with its text.
std::string hiddenLabel(const std::string& text)
{
    return "<<table border=\"1\" style=\"dashed\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"6\"><tr><td>"
        + text + "</td></tr></table>>";
}

// A text that stands in a row of boxes (NULL, the ellipsis of nodes left out): where the boxes have
// a line under them, it has an empty one too, so that a link arrives level with it.
std::string inRowLabel(const std::string& text, bool dashedBox, bool markLine)
{
    std::string inner = dashedBox ? hiddenLabel(text) : "<" + text + ">";
    if (!markLine)
        return dashedBox ? inner : "\"" + text + "\"";
    return "<<table border=\"0\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"4\"><tr><td port=\"value\">"
        + inner.substr(1, inner.size() - 2) + "</td></tr><tr><td> </td></tr></table>>";
}

std::string itemNode(const Chain& chain, std::size_t i, bool markLine)
{
    const Item& item = chain.items[i];
    std::string label;
    switch (item.kind) {
    case Item::Kind::node:
        label = boxLabel(item.lines, chain.bothLinks, markLine, item.added ? "new" : nullptr,
            item.added ? addedColour : nullptr);
        break;
    case Item::Kind::unlinked:
        label = boxLabel(item.lines, chain.bothLinks, markLine, "unlinked", removedColour);
        break;
    case Item::Kind::hidden:
        label = inRowLabel(leftOutText(item.hidden), true, markLine);
        break;
    case Item::Kind::end:
    case Item::Kind::none:
        label = inRowLabel("NULL", false, markLine);
        break;
    }
    return "  " + itemName(i) + " [label=" + label + "];\n";
}

bool isBox(const Item& item)
{
    return item.kind == Item::Kind::node || item.kind == Item::Kind::unlinked;
}

// The links of a chain: each next link from inside its field to the next box, a re-pointed one
// coloured, and passing over a node just unlinked to the node beyond it. Both links: the next link
// curves above the row into the next box's left field, the left link below it, dashed, back into
// the previous box's next field, so the two are separate arrows.
std::string chainLinks(const Chain& chain, bool markLine)
{
    std::string dot;
    const std::size_t count = chain.items.size();
    auto from = [&](std::size_t i, const char* port) {
        return isBox(chain.items[i]) ? itemName(i) + ":" + port + ":c" : itemName(i) + (markLine ? ":value:e" : "");
    };
    auto clip = [&](std::size_t i) { return isBox(chain.items[i]) ? "tailclip=false" : "tailclip=true"; };
    for (std::size_t i = 0; i < count; ++i) {
        if (chain.items[i].kind == Item::Kind::unlinked)
            continue;
        std::size_t to = i + 1;
        if (to < count && chain.items[to].kind == Item::Kind::unlinked)
            ++to;
        if (to >= count)
            break;
        bool changed = picture::linkChanged(chain, to);
        std::string style = clip(i);
        if (changed)
            style += std::string(", color=") + changedColour + ", penwidth=2";
        bool toBox = isBox(chain.items[to]);
        const char* port = chain.bothLinks && toBox ? ":left:n" : markLine || toBox ? ":value:w" : ":w";
        dot += "  " + from(i, "next") + " -> " + itemName(to) + port + " [" + style + "];\n";
        if (chain.bothLinks && chain.items[i].linkedBack && chain.items[to].kind != Item::Kind::end)
            dot += "  " + from(to, "left") + " -> " + itemName(i) + (isBox(chain.items[i]) ? ":next:s" : ":s") + " ["
                + clip(to) + ", style=dashed];\n";
    }
    if (chain.ring && count > 0) {
        std::size_t last = count - 1;
        if (chain.bothLinks) {
            dot += "  " + from(last, "next") + " -> item0:left:n [" + clip(last) + "];\n";
            if (chain.ringLeftLink)
                dot += "  item0:left:c -> " + itemName(last) + ":next:s [tailclip=false, style=dashed];\n";
        } else {
            dot += "  " + from(last, "next") + " -> item0:s [" + clip(last) + "];\n";
        }
    }
    return dot;
}

}  // namespace

namespace picture {

std::string chainDot(const Chain& chain)
{
    std::vector<std::string> notes = chain.notes;
    if (chain.bothLinks)
        notes.push_back("solid arrows: right (next); dashed arrows: left (previous)");
    std::string dot = graphStart(chain.kind, chain.caption, notes);
    std::string row;
    std::vector<std::pair<std::string, std::string>> labels;
    bool markLine = std::any_of(chain.items.begin(), chain.items.end(),
        [](const Item& item) { return item.added || item.kind == Item::Kind::unlinked; });
    for (std::size_t i = 0; i < chain.items.size(); ++i) {
        dot += itemNode(chain, i, markLine);
        if (chain.items[i].kind != Item::Kind::unlinked)
            row += " " + itemName(i) + ";";
        if (!chain.items[i].label.empty())
            labels.push_back({chain.items[i].label, itemName(i)});
    }
    // The row in one rank, so it is one straight line; a node just unlinked in the rank below it,
    // under the gap it left.
    dot += "  { rank=same;" + row + " }\n";
    for (std::size_t i = 0; i < chain.items.size(); ++i)
        if (chain.items[i].kind == Item::Kind::unlinked)
            dot += "  " + itemName(i == 0 ? 1 : i - 1) + " -> " + itemName(i) + " [style=invis];\n";
    dot += chainLinks(chain, markLine);
    dot += dotLabels(labels);
    return dot + "}\n";
}

// The two lists as two rows, the first list's name above it and the second's below it, each pair
// compared joined by a dashed line marked "==" or "!=".
std::string comparisonDot(const Comparison& comparison)
{
    std::string dot = graphStart("lists", comparison.first.caption, comparison.first.notes);
    const char* prefixes[2] = {"first", "second"};
    const Chain* rows[2] = {&comparison.first, &comparison.second};
    for (int r = 0; r < 2; ++r) {
        std::string rank;
        const Chain& chain = *rows[r];
        for (std::size_t i = 0; i < chain.items.size(); ++i) {
            const Item& item = chain.items[i];
            if (item.kind == Item::Kind::none)
                continue;
            std::string name = itemName(i, prefixes[r]);
            rank += " " + name + ";";
            std::string label = item.kind == Item::Kind::node ? boxLabel(item.lines, false, false)
                : item.kind == Item::Kind::hidden ? hiddenLabel(leftOutText(item.hidden))
                                                  : "\"NULL\"";
            dot += "  " + name + " [label=" + label + "];\n";
            bool linked = i + 1 < chain.items.size() && chain.items[i + 1].kind != Item::Kind::none;
            if (linked && item.kind != Item::Kind::end)
                dot += "  " + name + (item.kind == Item::Kind::node ? ":next:c" : "") + " -> "
                    + itemName(i + 1, prefixes[r]) + (chain.items[i + 1].kind == Item::Kind::node ? ":value:w" : ":w")
                    + " [tailclip=" + (item.kind == Item::Kind::node ? "false" : "true")
                    + "];\n";
        }
        dot += "  { rank=same;" + rank + " }\n";
    }
    for (std::size_t i = 0; i < comparison.marks.size(); ++i) {
        if (comparison.first.items[i].kind == Item::Kind::none || comparison.second.items[i].kind == Item::Kind::none)
            continue;
        std::string look = comparison.marks[i].empty() ? "style=invis"
                                                       : "style=dashed, label=\" " + comparison.marks[i] + "\"";
        if (i == comparison.stop)
            look += std::string(", color=") + changedColour + ", fontcolor=" + changedColour;
        dot += "  " + itemName(i, "first") + " -> " + itemName(i, "second") + " [dir=none, weight=10, " + look + "];\n";
    }
    dot += dotLabels({{comparison.first.items[0].label, "first0"}});
    dot += "  label1 [label=\"" + dotQuoted(comparison.second.items[0].label) + "\"];\n";
    dot += "  second0:s -> label1 [dir=back];\n";
    return dot + "}\n";
}

std::string treeDot(const Tree& tree)
{
    std::string dot = graphStart("tree", tree.caption) + "  ordering=out;\n";
    if (tree.lines.empty())
        dot += "  item0 [label=\"NULL\"];\n";
    // The node last seen at each depth is the parent of the next one a level deeper.
    std::vector<std::size_t> parentAt;
    for (std::size_t i = 0; i < tree.lines.size(); ++i) {
        const TreeLine& node = tree.lines[i];
        std::string name = itemName(i);
        if (node.cut > 0) {
            dot += "  " + name + " [label=" + hiddenLabel(leftOutText(node.cut)) + "];\n";
        } else {
            std::string colour = node.added ? std::string(" color=\"") + addedColour + "\"" : "";
            std::string mark;
            if (node.added)
                mark = std::string("<tr><td border=\"0\" colspan=\"3\"><font color=\"") + addedColour
                    + "\">new</font></td></tr>";
            dot += "  " + name + " [label=<" + tableStart + colour + "><tr><td port=\"left\" width=\"24\"></td><td>"
                + node.value + "</td><td port=\"right\" width=\"24\"></td></tr>" + mark + "</table>>];\n";
        }
        parentAt.resize(node.depth + 1);
        parentAt[node.depth] = i;
        if (node.depth == 0)
            continue;
        std::string parent = itemName(parentAt[node.depth - 1]);
        dot += "  " + parent + (node.side == TreeLine::Side::left ? ":left:c" : ":right:c") + " -> " + name
            + " [tailclip=false];\n";
    }
    dot += dotLabels({{tree.label, "item0"}});
    return dot + "}\n";
}

// The calls one under the other, each calling the next.
std::string callsDot(const Calls& calls)
{
    std::string dot = graphStart("calls", calls.caption);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < calls.lines.size(); ++i) {
        if (i == calls.hiddenAfter && calls.hidden > 0) {
            names.push_back("hidden");
            dot += "  hidden [label=" + hiddenLabel(leftOutText(calls.hidden) + " calls") + "];\n";
        }
        names.push_back(itemName(i));
        dot += "  " + names.back() + " [label=<" + tableStart + "><tr><td align=\"left\">" + htmlEscaped(calls.lines[i])
            + "</td></tr></table>>];\n";
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        dot += "  " + names[i] + " -> " + names[i + 1] + " [label=\" calls\"];\n";
    return dot + "}\n";
}

// The records as one table, in order, as they lie in memory; each buffer a box of its own, so
// the records that share one buffer point at the same box.
std::string personsDot(const Persons& persons)
{
    std::string dot = graphStart("records", persons.caption, {}, "LR")
        + "  records [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\">"
          "<tr><td border=\"0\"></td><td border=\"0\">age</td><td border=\"0\">name</td></tr>";
    std::string links;
    for (std::size_t r = 0; r < persons.records.size(); ++r) {
        const PersonRecord& record = persons.records[r];
        std::string port = "name" + std::to_string(r);
        dot += "<tr><td border=\"0\" align=\"right\">" + htmlEscaped(record.label) + "</td><td align=\"right\">"
            + std::to_string(record.age) + "</td><td port=\"" + port + "\" width=\"40\">"
            + (record.buffer == -1 ? "NULL" : "") + "</td></tr>";
        if (record.buffer >= 0) {
            links += "  records:" + port + ":c -> buffer" + std::to_string(record.buffer) + " [tailclip=false];\n";
        } else if (record.buffer == -2) {
            links += "  elsewhere" + std::to_string(r) + " [label=\"not one of the name buffers\"];\n  records:" + port
                + ":c -> elsewhere" + std::to_string(r) + " [tailclip=false];\n";
        }
    }
    dot += "</table>>];\n";
    for (std::size_t b = 0; b < persons.buffers.size(); ++b) {
        bool used = std::any_of(persons.records.begin(), persons.records.end(),
            [&](const PersonRecord& record) { return record.buffer == static_cast<int>(b); });
        if (used)
            dot += "  buffer" + std::to_string(b) + " [label=<" + tableStart + "><tr><td>"
                + htmlEscaped(persons.buffers[b].label) + "</td><td>" + htmlEscaped(bufferText(persons.buffers[b]))
                + "</td></tr></table>>];\n";
    }
    return dot + links + "}\n";
}

std::string arrayDot(const std::string& caption, const std::string& label, const int* values, std::size_t count,
    int key)
{
    if (count == 0)
        return graphStart("array", caption, {}, "LR") + "  item0 [label=\"" + dotQuoted(label)
            + " (no elements)\"];\n}\n";
    std::string dot = graphStart("array", caption, {"shaded: equal to the key " + std::to_string(key)}, "LR")
        + "  item0 [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><td "
          "border=\"0\"></td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += "<td border=\"0\">" + std::to_string(i) + "</td>";
    dot += "</tr><tr><td border=\"0\">" + htmlEscaped(label) + "</td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += values[i] == key ? "<td bgcolor=\"lightgrey\"><b>" + std::to_string(values[i]) + "</b></td>"
                                : "<td>" + std::to_string(values[i]) + "</td>";
    return dot + "</tr></table>>];\n}\n";
}

std::string pointerDot(const std::string& caption, const std::string& pointerLabel, const std::string& held,
    const std::string& variableLabel, const int* value)
{
    // Three columns, so that the box in the middle one is as wide as its text, however wide the
    // lines above and below it.
    const std::string table = "<table border=\"0\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"4\">";
    auto line = [](const std::string& text) { return "<tr><td colspan=\"3\">" + text + "</td></tr>"; };
    auto box = [](const std::string& port, const std::string& text) {
        return "<tr><td></td><td border=\"1\" port=\"" + port + "\">" + text + "</td><td></td></tr>";
    };
    std::string dot = graphStart("pointer", caption, {}, "LR") + "  item0 [label=<" + table
        + line(htmlEscaped(pointerLabel)) + box("next", held) + "</table>>];\n";
    if (value == nullptr)
        dot += "  item1 [label=\"NULL\"];\n";
    else
        dot += "  item1 [label=<" + table + line(htmlEscaped(variableLabel)) + box("value", std::to_string(*value))
            + line("at " + held) + "</table>>];\n";
    return dot + "  item0:next:e -> item1" + (value == nullptr ? "" : ":value:w") + ";\n}\n";
}

}  // namespace picture
