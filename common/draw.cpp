#include "draw.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

#include "text.h"

namespace {

bool textPictures = false;
std::FILE* dotFile = nullptr;
int graphsWritten = 0;

constexpr std::size_t screenWidth = 80;

// ---- Text as it may be shown: one cell per character ----

// Text from a node or a buffer as a picture can hold it: a control character (a tab typed into a
// name) or a byte that does not belong to a well-formed UTF-8 character becomes '?', so every
// character takes one column and Graphviz reads the same text.
std::string shownText(std::string_view text)
{
    std::string shown;
    std::size_t at = 0;
    auto byteAt = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    while (at < text.size()) {
        unsigned lead = byteAt(at);
        // The length of the character, and the range its second byte must be in (which excludes
        // overlong forms, surrogates and code points past U+10FFFF).
        std::size_t length = 1;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else if (lead >= 0x80 || lead < 0x20 || lead == 0x7F) {
            length = 0;
        }
        bool whole = length > 0 && (length == 1 || (byteAt(at + 1) >= low && byteAt(at + 1) <= high));
        for (std::size_t i = 2; whole && i < length; ++i)
            whole = (byteAt(at + i) & 0xC0) == 0x80;
        if (!whole) {
            shown += '?';
            ++at;
            continue;
        }
        shown.append(text, at, length);
        at += length;
    }
    return shown;
}

// Columns taken by shown text: one per character (every byte but a continuation byte).
std::size_t widthOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string spaces(std::size_t count)
{
    return std::string(count, ' ');
}

std::string repeatedChar(char c, std::size_t count)
{
    return std::string(count, c);
}

// A page of text cells that pictures are drawn on, line by line and column by column, one
// character (a code point) a cell.
struct Canvas {
    std::vector<std::u32string> cells;

    char32_t& at(std::size_t line, std::size_t column)
    {
        if (cells.size() <= line)
            cells.resize(line + 1);
        std::u32string& row = cells[line];
        if (row.size() <= column)
            row.resize(column + 1, U' ');
        return row[column];
    }

    // Shown text (valid UTF-8) from (line, column) rightwards.
    void put(std::size_t line, std::size_t column, std::string_view text)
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

    void vertical(std::size_t column, std::size_t from, std::size_t to, char c)
    {
        for (std::size_t line = from; line < to; ++line)
            at(line, column) = static_cast<char32_t>(c);
    }

    // The picture as UTF-8 lines, each without trailing blanks.
    std::string text() const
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
};

// Where the pictures go: standard output for --draw (set off by an empty line above and below),
// and the DOT file for --dot.
void emit(const std::string& text, const std::string& dot)
{
    if (textPictures)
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

// ---- Labels: pointer names above the boxes they point to ----

struct Label {
    std::string text;
    std::size_t stem;    // the column of its arrow
    std::size_t start;   // the column its text starts at
    std::size_t level = 0;
};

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

// Draws the labels from line top down; returns the line below their arrowheads.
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

// ---- Chains ----

using picture::Chain;
using picture::Item;

std::string hiddenText(std::size_t count)
{
    return " ... " + std::to_string(count) + " more ... ";
}

std::size_t itemWidth(const Item& item)
{
    switch (item.kind) {
    case Item::Kind::node: {
        std::size_t widest = 0;
        for (const auto& line : item.lines)
            widest = std::max(widest, widthOf(line));
        return widest + 4;
    }
    case Item::Kind::hidden:
        return hiddenText(item.hidden).size();
    case Item::Kind::end:
        break;
    }
    return 5;  // " NULL"
}

// Lines a box takes, borders included; a doubly linked node has a second line for the left link.
std::size_t boxHeight(const Chain& chain, const Item& item)
{
    std::size_t content = std::max<std::size_t>(item.lines.size(), chain.bothLinks ? 2 : 1);
    return content + 2;
}

void drawBox(Canvas& canvas, std::size_t top, std::size_t column, std::size_t width, std::size_t height,
    const std::vector<std::string>& lines)
{
    std::string border = "+" + repeatedChar('-', width - 2) + "+";
    canvas.put(top, column, border);
    for (std::size_t line = 1; line + 1 < height; ++line) {
        std::string text = line - 1 < lines.size() ? lines[line - 1] : "";
        canvas.put(top + line, column, "| " + text + spaces(width - 4 - widthOf(text)) + " |");
    }
    canvas.put(top + height - 1, column, border);
}

struct Placement {
    std::size_t row;
    std::size_t column;
    std::size_t width;
};

struct ChainGeometry {
    std::size_t arrow;    // columns of a link between two items
    std::size_t margin;   // columns left of the first item, for the closing links of a ring
    std::size_t exit;     // columns right of the last item of a ring
};

ChainGeometry geometryOf(const Chain& chain)
{
    if (chain.bothLinks)
        return {4, chain.ring ? std::size_t{4} : 0, 5};
    return {2, chain.ring ? std::size_t{3} : 0, 3};
}

// Items flow left to right and wrap to a new row, which begins with the link that arrives there.
std::vector<Placement> placeItems(const Chain& chain, const ChainGeometry& geometry)
{
    std::vector<Placement> placed;
    std::size_t row = 0;
    std::size_t column = geometry.margin;
    for (std::size_t i = 0; i < chain.items.size(); ++i) {
        std::size_t width = itemWidth(chain.items[i]);
        bool last = i + 1 == chain.items.size();
        std::size_t after = last ? (chain.ring ? geometry.exit : 0) : geometry.arrow;
        if (i > 0 && column + width + after > screenWidth) {
            ++row;
            column = geometry.margin + geometry.arrow;
        }
        placed.push_back({row, column, width});
        column += width + geometry.arrow;
    }
    return placed;
}

// The links from item i to the one after it, drawn from column `from` on the arrow line.
void drawLink(Canvas& canvas, const Chain& chain, std::size_t i, std::size_t line, std::size_t from,
    std::size_t arrow)
{
    canvas.put(line, from, repeatedChar('-', arrow - 1) + ">");
    bool toEnd = i + 1 < chain.items.size() && chain.items[i + 1].kind == Item::Kind::end;
    if (chain.bothLinks && chain.items[i].linkedBack && !toEnd)
        canvas.put(line + 1, from, "<" + repeatedChar('-', arrow - 1));
}

std::string chainText(const Chain& chain)
{
    Canvas canvas;
    ChainGeometry geometry = geometryOf(chain);
    std::vector<Placement> placed = placeItems(chain, geometry);
    std::size_t rows = placed.empty() ? 0 : placed.back().row + 1;
    std::size_t line = 0;
    std::size_t firstArrowLine = 0;
    std::size_t lastArrowLine = 0;
    std::size_t i = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        std::size_t first = i;
        std::vector<Label> labels;
        bool hasBox = false;
        std::size_t height = chain.bothLinks ? 2 : 1;
        for (; i < placed.size() && placed[i].row == row; ++i) {
            if (!chain.items[i].label.empty())
                labels.push_back(labelAt(chain.items[i].label, placed[i].column));
            if (chain.items[i].kind == Item::Kind::node) {
                hasBox = true;
                height = std::max(height, boxHeight(chain, chain.items[i]));
            }
        }
        line = drawLabels(canvas, line, labels);
        std::size_t arrowLine = line + (hasBox ? 1 : 0);
        if (row == 0)
            firstArrowLine = arrowLine;
        lastArrowLine = arrowLine;
        for (std::size_t k = first; k < i; ++k) {
            const Item& item = chain.items[k];
            if (item.kind == Item::Kind::node)
                drawBox(canvas, line, placed[k].column, placed[k].width, boxHeight(chain, item), item.lines);
            else
                canvas.put(arrowLine, placed[k].column,
                    item.kind == Item::Kind::hidden ? hiddenText(item.hidden) : " NULL");
            if (k + 1 < placed.size())
                drawLink(canvas, chain, k, arrowLine, placed[k].column + placed[k].width, geometry.arrow);
        }
        if (row > 0)
            drawLink(canvas, chain, first - 1, arrowLine, geometry.margin, geometry.arrow);
        line += height;
        // An empty line keeps the canvas as long as the row even where nothing reaches its bottom.
        canvas.at(line - 1, 0);
    }
    if (chain.ring && !placed.empty()) {
        // The closing links: from the last node out to the right, under the rows, and up the left
        // margin into the first node. Both links: the right link outside, the left one inside it.
        std::size_t end = placed.back().column + placed.back().width;
        bool left = chain.bothLinks && chain.ringLeftLink;
        std::size_t outerRight = end + geometry.exit - 1;
        std::size_t outerLine = line + (left ? 1 : 0);
        canvas.put(firstArrowLine, 0, "+" + repeatedChar('-', geometry.margin - 2) + ">");
        canvas.vertical(0, firstArrowLine + 1, outerLine, '|');
        canvas.put(lastArrowLine, end, repeatedChar('-', outerRight - end) + "+");
        canvas.vertical(outerRight, lastArrowLine + 1, outerLine, '|');
        canvas.put(outerLine, 0, "+" + repeatedChar('-', outerRight - 1) + "+");
        if (left) {
            std::size_t innerRight = outerRight - 1;
            canvas.put(firstArrowLine + 1, 1, "+" + repeatedChar('-', geometry.margin - 2));
            canvas.vertical(1, firstArrowLine + 2, line, '|');
            canvas.put(lastArrowLine + 1, end, "<" + repeatedChar('-', innerRight - end - 1) + "+");
            canvas.vertical(innerRight, lastArrowLine + 2, line, '|');
            canvas.put(line, 1, "+" + repeatedChar('-', innerRight - 2) + "+");
        }
        line = outerLine + 1;
    }
    for (const auto& note : chain.notes)
        canvas.put(line++, 0, note);
    if (chain.bothLinks)
        canvas.put(line, 0, "--> right (next)    <-- left (previous)");
    return canvas.text();
}

// ---- DOT ----

// A string for a DOT label: quotes and backslashes escaped, and in a record label also the
// characters that divide fields.
std::string dotQuoted(std::string_view text, bool record = false)
{
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\' || (record && std::string_view("{}|<>").find(c) != std::string_view::npos))
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

std::string graphStart(const char* kind, const char* direction)
{
    return "digraph " + std::string(kind) + "_" + std::to_string(++graphsWritten) + " {\n  rankdir=" + direction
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

// ---- Trees ----

using picture::Tree;
using picture::TreeLine;

std::string treeText(const Tree& tree)
{
    Canvas canvas;
    std::size_t line = drawLabels(canvas, 0, {Label{tree.label, 0, 0}});
    if (tree.lines.empty())
        canvas.put(line++, 0, "NULL");
    // Whether the ancestor at each depth is the last child of its parent: below a last child
    // its parent's connector does not go on.
    std::vector<bool> lastAt;
    for (const TreeLine& node : tree.lines) {
        lastAt.resize(node.depth + 1);
        lastAt[node.depth] = node.lastChild;
        std::string text;
        for (std::size_t depth = 1; depth < node.depth; ++depth)
            text += lastAt[depth] ? "    " : "|   ";
        if (node.depth > 0)
            text += node.lastChild ? "`-- " : "|-- ";
        if (node.side == TreeLine::Side::left)
            text += "left:  ";
        else if (node.side == TreeLine::Side::right)
            text += "right: ";
        canvas.put(line++, 0, text + node.value);
    }
    if (tree.hidden > 0)
        canvas.put(line, 0, "... " + std::to_string(tree.hidden) + " more ...");
    return canvas.text();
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

// ---- Person records and name buffers ----

using picture::NameBuffer;
using picture::PersonRecord;
using picture::Persons;

// What a name buffer holds, quoted: the text up to its terminating zero.
std::string bufferText(const NameBuffer& buffer)
{
    std::size_t length = strnlen(buffer.start, buffer.capacity);
    std::string text = "\"" + shownText(std::string_view(buffer.start, length)) + "\"";
    return length == buffer.capacity ? text + " (no end)" : text;
}

struct BufferUse {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t records = 0;
    std::size_t bus = 0;  // which of the columns that join several arrows
};

// For each buffer: the first and last record referring to it, and for buffers shared by several
// records a column of its own wherever their rows overlap.
std::vector<BufferUse> bufferUses(const Persons& persons, std::size_t& buses)
{
    std::vector<BufferUse> uses(persons.buffers.size());
    for (std::size_t r = 0; r < persons.records.size(); ++r) {
        int buffer = persons.records[r].buffer;
        if (buffer < 0)
            continue;
        BufferUse& use = uses[static_cast<std::size_t>(buffer)];
        if (use.records++ == 0)
            use.first = r;
        use.last = r;
    }
    buses = 0;
    std::vector<std::size_t> busFreeFrom;
    for (BufferUse& use : uses) {
        if (use.records < 2)
            continue;
        use.bus = 0;
        while (use.bus < busFreeFrom.size() && busFreeFrom[use.bus] > use.first)
            ++use.bus;
        if (use.bus == busFreeFrom.size())
            busFreeFrom.push_back(0);
        busFreeFrom[use.bus] = use.last + 1;
        buses = std::max(buses, use.bus + 1);
    }
    return uses;
}

std::string personsText(const Persons& persons)
{
    Canvas canvas;
    std::size_t labelWidth = 0;
    std::size_t ageWidth = 3;
    for (const PersonRecord& record : persons.records) {
        labelWidth = std::max(labelWidth, record.label.size());
        ageWidth = std::max(ageWidth, std::to_string(record.age).size());
    }
    const std::size_t ageColumn = labelWidth + 1;
    const std::size_t nameColumn = ageColumn + ageWidth + 3;
    const std::size_t right = nameColumn + 7;  // the record's right border
    std::size_t buses = 0;
    std::vector<BufferUse> uses = bufferUses(persons, buses);
    const std::size_t boxColumn = right + 4 + 3 * std::max<std::size_t>(buses, 1);
    std::size_t boxWidth = 0;
    for (std::size_t b = 0; b < uses.size(); ++b)
        if (uses[b].records > 0)
            boxWidth = std::max(boxWidth, widthOf(bufferText(persons.buffers[b])) + 4);

    canvas.put(0, ageColumn + 1, spaces(ageWidth - 3) + "age");
    canvas.put(0, nameColumn + 2, "name");
    std::string border = "+" + repeatedChar('-', ageWidth + 2) + "+------+";
    canvas.put(1, ageColumn, border);
    std::vector<std::size_t> joinedAt(uses.size());  // the line where a buffer's bus was last joined
    for (std::size_t r = 0; r < persons.records.size(); ++r) {
        const PersonRecord& record = persons.records[r];
        std::size_t line = 2 + 2 * r;
        std::string age = std::to_string(record.age);
        canvas.put(line, 0, record.label);
        canvas.put(line, ageColumn, "| " + spaces(ageWidth - age.size()) + age + " |");
        canvas.put(line + 1, ageColumn, border);
        if (record.buffer == -1) {
            canvas.put(line, nameColumn, "| NULL |");
            continue;
        }
        canvas.put(line, nameColumn, "|   *--+");
        if (record.buffer < 0) {
            canvas.put(line, right + 1, "--> (not one of the name buffers)");
            continue;
        }
        const BufferUse& use = uses[static_cast<std::size_t>(record.buffer)];
        std::size_t bus = right + 3 + 3 * use.bus;
        bool joins = use.records > 1;
        bool arrives = r == use.last;
        std::size_t arrowEnd = arrives ? boxColumn - 1 : bus;
        canvas.put(line, right + 1, repeatedChar('-', arrowEnd - right - 1));
        if (joins && r != use.first)
            canvas.vertical(bus, joinedAt[static_cast<std::size_t>(record.buffer)] + 1, line, '|');
        if (joins)
            canvas.put(line, bus, "+");
        joinedAt[static_cast<std::size_t>(record.buffer)] = line;
        if (!arrives)
            continue;
        canvas.put(line, boxColumn - 1, ">");
        const NameBuffer& buffer = persons.buffers[static_cast<std::size_t>(record.buffer)];
        std::string text = bufferText(buffer);
        canvas.put(line - 1, boxColumn, "+" + repeatedChar('-', boxWidth - 2) + "+");
        canvas.put(line, boxColumn, "| " + text + spaces(boxWidth - 4 - widthOf(text)) + " | " + buffer.label);
        canvas.put(line + 1, boxColumn, "+" + repeatedChar('-', boxWidth - 2) + "+");
    }
    return canvas.text();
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

}  // namespace

// ---- The state set by the command line ----

void drawAsText(bool on)
{
    textPictures = on;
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
    return textPictures || dotFile != nullptr;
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

// ---- What the templates of draw.h call ----

namespace picture {

void addNode(Chain& chain, std::vector<std::string> lines)
{
    chain.items.push_back({Item::Kind::node, std::move(lines), 0, {}, true});
}

void addHidden(Chain& chain, std::size_t count)
{
    chain.items.push_back({Item::Kind::hidden, {}, count, {}, true});
}

void addEnd(Chain& chain)
{
    chain.items.push_back({Item::Kind::end, {}, 0, {}, true});
}

void addLabel(Chain& chain, std::size_t item, const char* name)
{
    std::string& label = chain.items[item].label;
    label += (label.empty() ? "" : ", ") + shownText(name);
}

void showChain(const Chain& chain)
{
    emit(textPictures ? chainText(chain) : "", dotFile != nullptr ? chainDot(chain) : "");
}

std::vector<std::string> valueLines(int value)
{
    return {std::to_string(value)};
}

std::vector<std::string> recordLines(int number, const char* name, std::size_t nameCapacity,
    const char* designation, std::size_t designationCapacity)
{
    return {std::to_string(number), shownText(std::string_view(name, strnlen(name, nameCapacity))),
        shownText(std::string_view(designation, strnlen(designation, designationCapacity)))};
}

std::vector<Range> shownRanges(std::size_t count, const std::vector<std::size_t>& marked)
{
    if (count <= firstShown + lastShown + minHidden)
        return {{0, count}};
    std::vector<Range> wanted{{0, firstShown}, {count - lastShown, count}};
    for (std::size_t at : marked)
        if (at < count)
            wanted.push_back({at == 0 ? 0 : at - 1, std::min(count, at + 2)});
    std::sort(wanted.begin(), wanted.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    // Runs that overlap, touch, or would leave too few nodes between them to be worth hiding,
    // are merged.
    std::vector<Range> ranges;
    for (const Range& range : wanted) {
        if (!ranges.empty() && range.begin <= ranges.back().end + minHidden)
            ranges.back().end = std::max(ranges.back().end, range.end);
        else
            ranges.push_back(range);
    }
    return ranges;
}

void showTree(const Tree& tree)
{
    emit(textPictures ? treeText(tree) : "", dotFile != nullptr ? treeDot(tree) : "");
}

int bufferHolding(const std::vector<NameBuffer>& buffers, const char* name)
{
    if (name == nullptr)
        return -1;
    // The buffers are separate objects, so only std::less orders pointers into them soundly.
    std::less<const char*> before;
    for (std::size_t b = 0; b < buffers.size(); ++b)
        if (!before(name, buffers[b].start) && before(name, buffers[b].start + buffers[b].capacity))
            return static_cast<int>(b);
    return -2;
}

void showPersons(const Persons& persons)
{
    emit(textPictures ? personsText(persons) : "", dotFile != nullptr ? personsDot(persons) : "");
}

}  // namespace picture

// ---- Arrays and pointers (no node types: plain functions) ----

void drawArray(const char* name, const int* values, int size, int key)
{
    if (!drawingOn())
        return;
    std::string label = shownText(name);
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (count == 0) {
        std::string dot = graphStart("array", "LR") + "  item0 [shape=plaintext, label=\"" + dotQuoted(label)
            + " (no elements)\"];\n}\n";
        emit(label + " (no elements)\n", dot);
        return;
    }
    std::size_t width = std::to_string(count - 1).size();
    for (std::size_t i = 0; i < count; ++i)
        width = std::max(width, std::to_string(values[i]).size());
    std::size_t labelWidth = std::max<std::size_t>(widthOf(label), 5) + 1;
    std::size_t cell = width + 3;
    std::size_t fits = std::max<std::size_t>((screenWidth - labelWidth - 1) / cell, 1);
    std::size_t rows = (count + fits - 1) / fits;
    std::size_t perRow = (count + rows - 1) / rows;

    Canvas canvas;
    std::size_t line = 0;
    bool anyMatch = false;
    for (std::size_t start = 0; start < count; start += perRow) {
        std::size_t end = std::min(count, start + perRow);
        canvas.put(line, 0, "index");
        canvas.put(line + 2, 0, label);
        std::string border = "+";
        for (std::size_t i = start; i < end; ++i) {
            std::size_t column = labelWidth + (i - start) * cell;
            std::string index = std::to_string(i);
            std::string value = std::to_string(values[i]);
            canvas.put(line, column + 2 + width - index.size(), index);
            canvas.put(line + 2, column, "| " + spaces(width - value.size()) + value + " ");
            border += repeatedChar('-', cell - 1) + "+";
            if (values[i] == key) {
                canvas.put(line + 4, column + 2, repeatedChar('^', width));
                anyMatch = true;
            }
        }
        canvas.put(line + 1, labelWidth, border);
        canvas.put(line + 2, labelWidth + (end - start) * cell, "|");
        canvas.put(line + 3, labelWidth, border);
        line += 5;
        // Keeps the marks' line even where no element matches.
        canvas.at(line - 1, 0);
    }
    canvas.put(line, 0, anyMatch ? "^ equal to the key " + std::to_string(key)
                                 : "no element equals the key " + std::to_string(key));

    std::string dot = graphStart("array", "LR") + "  item0 [shape=plaintext, label=<<table border=\"0\" "
        "cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><td border=\"0\"></td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += "<td border=\"0\">" + std::to_string(i) + "</td>";
    dot += "</tr><tr><td border=\"0\">" + label + "</td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += values[i] == key ? "<td bgcolor=\"lightgrey\"><b>" + std::to_string(values[i]) + "</b></td>"
                                : "<td>" + std::to_string(values[i]) + "</td>";
    dot += "</tr></table>>];\n  label=\"shaded: equal to the key " + std::to_string(key) + "\";\n}\n";
    emit(canvas.text(), dot);
}

void drawPointer(const char* pointerName, const int* pointer, const char* variableName)
{
    if (!drawingOn())
        return;
    std::string held = addressText(pointer).digits;
    std::string pointerLabel = shownText(pointerName);
    std::string variableLabel = shownText(variableName);
    Canvas canvas;
    std::size_t target = held.size() + 4 + 6;
    canvas.put(0, 0, pointerLabel);
    canvas.put(1, 0, "+" + repeatedChar('-', held.size() + 2) + "+");
    canvas.put(2, 0, "| " + held + " |");
    canvas.put(3, 0, "+" + repeatedChar('-', held.size() + 2) + "+");
    std::string dot = graphStart("pointer", "LR") + "  item0 [label=\"{" + dotQuoted(pointerLabel, true)
        + "|<next>" + held + "}\"];\n";
    if (pointer == nullptr) {
        canvas.put(2, held.size() + 4, "--> NULL");
        dot += "  item1 [shape=plaintext, label=\"NULL\"];\n";
    } else {
        std::string value = std::to_string(*pointer);
        std::string border = "+" + repeatedChar('-', value.size() + 2) + "+";
        canvas.put(0, target, variableLabel);
        canvas.put(1, target, border);
        canvas.put(2, held.size() + 4, "----->| " + value + " |");
        canvas.put(3, target, border);
        canvas.put(4, target, "at " + held);
        dot += "  item1 [label=\"{" + dotQuoted(variableLabel, true) + "|" + value + "}\", xlabel=\"at " + held
            + "\"];\n";
    }
    emit(canvas.text(), dot + "  item0:next -> item1;\n}\n");
}
