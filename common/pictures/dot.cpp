// The DOT writer: each picture as a Graphviz graph, for slides (--dot=FILE).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/picture.h"

using picture::Chain;
using picture::Item;
using picture::NameBuffer;
using picture::PersonRecord;
using picture::Persons;
using picture::Tree;
using picture::TreeLine;

namespace {

// A string for a DOT label, to show as typed: quotes and backslashes escaped, and '&' written as
// "&amp;", since Graphviz reads character entities in every label ("&lt;3" would show as "<3").
// In a record label also the characters that divide fields, and blanks, which would otherwise
// separate its words and collapse in runs.
std::string dotQuoted(std::string_view text, bool record = false)
{
    std::string quoted;
    for (char c : text) {
        if (c == '&') {
            quoted += "&amp;";
            continue;
        }
        if (c == '"' || c == '\\' || (record && std::string_view("{}|<> ").find(c) != std::string_view::npos))
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

std::string graphStart(const char* kind, const char* direction)
{
    return "digraph " + std::string(kind) + "_" + std::to_string(nextGraphNumber()) + " {\n  rankdir=" + direction
        + ";\n  node [shape=record, fontname=\"monospace\"];\n";
}

std::string dotLabels(const std::vector<std::pair<std::string, std::string>>& labels)
{
    std::string dot;
    std::size_t n = 0;
    for (const auto& [text, target] : labels) {
        std::string name = "label" + std::to_string(n++);
        dot += "  " + name + " [shape=plaintext, label=\"" + dotQuoted(text) + "\"];\n";
        dot += "  " + name + " -> " + target + ";\n";
    }
    return dot;
}

std::string itemName(std::size_t i)
{
    return "item" + std::to_string(i);
}

// Text for an HTML-like label.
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

}  // namespace

namespace picture {

std::string chainDot(const Chain& chain)
{
    std::string dot = graphStart(chain.kind, "LR");
    std::vector<std::pair<std::string, std::string>> labels;
    const std::size_t count = chain.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = chain.items[i];
        std::string name = itemName(i);
        if (item.kind == Item::Kind::node) {
            std::string fields;
            for (const auto& line : item.lines)
                fields += (fields.empty() ? "" : "|") + dotQuoted(line, true);
            if (item.lines.size() > 1)
                fields = "{" + fields + "}";
            dot += "  " + name + " [label=\"{" + std::string(chain.bothLinks ? "<left>|" : "") + fields
                + "|<next>}\"];\n";
        } else {
            dot += "  " + name + " [shape=plaintext, label=\""
                + (item.kind == Item::Kind::hidden ? "... " + std::to_string(item.hidden) + " more ..." : "NULL")
                + "\"];\n";
        }
        if (!item.label.empty())
            labels.push_back({item.label, name});
    }
    // A link starts inside the field that holds it, as a pointer is drawn in a box; links to and
    // from hidden nodes start and end at the "... N more ..." text.
    auto isNode = [&](std::size_t i) { return chain.items[i].kind == Item::Kind::node; };
    auto field = [&](std::size_t i, const char* port) {
        return isNode(i) ? itemName(i) + ":" + port + ":c" : itemName(i);
    };
    auto fromField = [&](std::size_t i) { return isNode(i) ? " [tailclip=false]" : ""; };
    for (std::size_t i = 0; i + 1 < count; ++i) {
        dot += "  " + field(i, "next") + " -> " + itemName(i + 1) + (chain.bothLinks ? ":w" : "") + fromField(i)
            + ";\n";
        if (chain.bothLinks && chain.items[i].linkedBack && chain.items[i + 1].kind != Item::Kind::end)
            dot += "  " + field(i + 1, "left") + " -> " + itemName(i) + ":e" + fromField(i + 1) + ";\n";
    }
    // The closing links are written from the first node to the last, the way the layout runs, so
    // they are routed around the row like any long link: the right link above it (its arrowhead
    // turned back to the first node), the left link below it.
    if (chain.ring && count > 0) {
        std::string last = isNode(count - 1) ? itemName(count - 1) + ":next:n" : itemName(count - 1);
        dot += "  item0:n -> " + last + " [dir=back];\n";
        if (chain.bothLinks && chain.ringLeftLink)
            dot += "  item0:left:s -> " + itemName(count - 1) + ":s;\n";
    }
    dot += dotLabels(labels);
    if (!chain.notes.empty()) {
        std::string all;
        for (const auto& note : chain.notes)
            all += dotQuoted(note) + "\\l";
        dot += "  label=\"" + all + "\";\n";
    }
    return dot + "}\n";
}

std::string treeDot(const Tree& tree)
{
    std::string dot = graphStart("tree", "TB") + "  ordering=out;\n";
    if (tree.lines.empty())
        dot += "  item0 [shape=plaintext, label=\"NULL\"];\n";
    // The node last seen at each depth is the parent of the next one a level deeper.
    std::vector<std::size_t> parentAt;
    for (std::size_t i = 0; i < tree.lines.size(); ++i) {
        const TreeLine& node = tree.lines[i];
        std::string name = itemName(i);
        if (node.side == TreeLine::Side::cut)
            dot += "  " + name + " [shape=plaintext, label=\"...\"];\n";
        else
            dot += "  " + name + " [label=\"<left>|" + node.value + "|<right>\"];\n";
        parentAt.resize(node.depth + 1);
        parentAt[node.depth] = i;
        if (node.depth == 0)
            continue;
        std::string parent = itemName(parentAt[node.depth - 1]);
        if (node.side == TreeLine::Side::cut)
            dot += "  " + parent + " -> " + name + " [style=dashed];\n";
        else
            dot += "  " + parent + (node.side == TreeLine::Side::left ? ":left:c" : ":right:c") + " -> " + name
                + " [tailclip=false];\n";
    }
    dot += dotLabels({{tree.label, "item0"}});
    if (tree.hidden > 0)
        dot += "  label=\"... " + std::to_string(tree.hidden) + " more ...\";\n";
    return dot + "}\n";
}
// The records as one table, in order, as they lie in memory; each buffer a box of its own, so
// the records that share one buffer point at the same box.
std::string personsDot(const Persons& persons)
{
    std::string dot = graphStart("records", "LR")
        + "  records [shape=plaintext, label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\">"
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
            links += "  elsewhere" + std::to_string(r)
                + " [shape=plaintext, label=\"not one of the name buffers\"];\n  records:" + port
                + ":c -> elsewhere" + std::to_string(r) + " [tailclip=false];\n";
        }
    }
    dot += "</table>>];\n";
    for (std::size_t b = 0; b < persons.buffers.size(); ++b) {
        bool used = std::any_of(persons.records.begin(), persons.records.end(),
            [&](const PersonRecord& record) { return record.buffer == static_cast<int>(b); });
        if (used)
            dot += "  buffer" + std::to_string(b) + " [label=\"{" + dotQuoted(persons.buffers[b].label, true) + "|"
                + dotQuoted(bufferText(persons.buffers[b]), true) + "}\"];\n";
    }
    return dot + links + "}\n";
}
std::string arrayDot(const std::string& label, const int* values, std::size_t count, int key)
{
    if (count == 0)
        return graphStart("array", "LR") + "  item0 [shape=plaintext, label=\"" + dotQuoted(label) + " (no elements)\"];\n}\n";
    std::string dot = graphStart("array", "LR") + "  item0 [shape=plaintext, label=<<table border=\"0\" "
        "cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><td border=\"0\"></td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += "<td border=\"0\">" + std::to_string(i) + "</td>";
    dot += "</tr><tr><td border=\"0\">" + htmlEscaped(label) + "</td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += values[i] == key ? "<td bgcolor=\"lightgrey\"><b>" + std::to_string(values[i]) + "</b></td>"
                                : "<td>" + std::to_string(values[i]) + "</td>";
    return dot + "</tr></table>>];\n  label=\"shaded: equal to the key " + std::to_string(key) + "\";\n}\n";
}

// Each box as in the text picture: its name above it, and under the variable the address it is
// at, all in one table so that Graphviz keeps them together.
std::string pointerDot(const std::string& pointerLabel, const std::string& held, const std::string& variableLabel,
    const int* value)
{
    // Three columns, so that the box in the middle one is as wide as its text, however wide the
    // lines above and below it.
    const std::string table = "<table border=\"0\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"4\">";
    auto line = [](const std::string& text) { return "<tr><td colspan=\"3\">" + text + "</td></tr>"; };
    auto box = [](const std::string& port, const std::string& text) {
        return "<tr><td></td><td border=\"1\" port=\"" + port + "\">" + text + "</td><td></td></tr>";
    };
    std::string dot = graphStart("pointer", "LR") + "  item0 [shape=plaintext, label=<" + table
        + line(htmlEscaped(pointerLabel)) + box("next", held) + "</table>>];\n";
    if (value == nullptr)
        dot += "  item1 [shape=plaintext, label=\"NULL\"];\n";
    else
        dot += "  item1 [shape=plaintext, label=<" + table + line(htmlEscaped(variableLabel))
            + box("value", std::to_string(*value)) + line("at " + held) + "</table>>];\n";
    return dot + "  item0:next:e -> item1" + (value == nullptr ? "" : ":value:w") + ";\n}\n";
}

}  // namespace picture
