// A chain: how it is built from a program's nodes, and both its drawings. In text, boxes in a row
// joined by arrows, wrapped to the screen's width, with NULL at the end of a list or the closing
// links of a ring, and what just changed marked; in DOT, one straight row of boxes. The lists,
// the queue, the register and treering's ring are chains (lists.cpp, queue_register.cpp,
// trees.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/dot.h"
#include "pictures/shapes.h"

using picture::Chain;
using picture::Item;
using picture::nowhere;


std::string hiddenText(std::size_t count)
{
    return " ... " + std::to_string(count) + " more ... ";
}

std::size_t itemWidth(const Item& item)
{
    switch (item.kind) {
    case Item::Kind::node:
    case Item::Kind::unlinked: {
        std::size_t widest = 0;
        for (const auto& line : item.lines)
            widest = std::max(widest, widthOf(line));
        return widest + 4;
    }
    case Item::Kind::hidden:
        return hiddenText(item.hidden).size();
    case Item::Kind::none:
        return 0;
    case Item::Kind::end:
        break;
    }
    return 5;  // " NULL"
}

namespace {

// Lines a box takes, borders included; a doubly linked node has a second line for the left link.
std::size_t boxHeight(const Chain& chain, const Item& item)
{
    std::size_t content = std::max<std::size_t>(item.lines.size(), chain.bothLinks ? 2 : 1);
    return content + 2;
}

}  // namespace

void drawBox(Canvas& canvas, std::size_t top, std::size_t column, std::size_t width, std::size_t height,
    const std::vector<std::string>& lines, Tone tone)
{
    std::string border = "+" + repeatedChar('-', width - 2) + "+";
    canvas.put(top, column, border, tone);
    for (std::size_t line = 1; line + 1 < height; ++line) {
        std::string text = line - 1 < lines.size() ? lines[line - 1] : "";
        canvas.put(top + line, column, "| " + text + spaces(width - 4 - widthOf(text)) + " |", tone);
    }
    canvas.put(top + height - 1, column, border, tone);
}


namespace {

// A menu's keys ("1 Enque  2 Deque  ..."), in lines that fit the picture: broken only between
// two keys, where the menu puts two blanks.
std::vector<std::string> fittedKeys(const std::string& keys)
{
    std::vector<std::string> lines{""};
    for (std::size_t at = 0; at < keys.size();) {
        std::size_t end = std::min(keys.find("  ", at), keys.size());
        std::string key = keys.substr(at, end - at);
        if (!lines.back().empty() && widthOf(lines.back()) + 2 + widthOf(key) > pictureWidth)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : "  ") + key;
        at = keys.find_first_not_of(' ', end);
        at = at == std::string::npos ? keys.size() : at;
    }
    return lines;
}

ChainGeometry geometryOf(const Chain& chain)
{
    if (chain.bothLinks)
        return {4, chain.ring ? std::size_t{4} : 0, 5};
    return {2, chain.ring ? std::size_t{3} : 0, 3};
}

}  // namespace


// Places of things `widths` wide that flow left to right `arrow` columns apart and wrap to a new
// row, which begins with the link that arrives there; `exit` columns stay free after the last.
std::vector<Placement> placeInRows(const std::vector<std::size_t>& widths, const ChainGeometry& geometry)
{
    std::vector<Placement> placed;
    std::size_t row = 0;
    std::size_t column = geometry.margin;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        std::size_t after = i + 1 == widths.size() ? geometry.exit : geometry.arrow;
        if (i > 0 && column + widths[i] + after > pictureWidth) {
            ++row;
            column = geometry.margin + geometry.arrow;
        }
        placed.push_back({row, column});
        column += widths[i] + geometry.arrow;
    }
    return placed;
}

namespace {

// The links from item i to the one after it, drawn from column `from` on the arrow line. A link
// just re-pointed is drawn with '='.
void drawLink(Canvas& canvas, const Chain& chain, std::size_t i, std::size_t line, std::size_t from,
    std::size_t arrow)
{
    const Item& to = chain.items[i + 1];
    bool changed = picture::linkChanged(chain, i + 1);
    canvas.put(line, from, repeatedChar(changed ? '=' : '-', arrow - 1) + ">", changed ? Tone::changed : Tone::plain);
    if (chain.bothLinks && chain.items[i].linkedBack && to.kind != Item::Kind::end)
        canvas.put(line + 1, from, "<" + repeatedChar('-', arrow - 1));
}

// The closing links of a ring: from the last node out to the right, under the rows, and up the
// left margin into the first node. Both links: the right link outside, the left one inside it.
// Returns the line below them.
std::size_t drawClosingLinks(Canvas& canvas, const Chain& chain, const ChainGeometry& geometry, std::size_t end,
    std::size_t firstArrowLine, std::size_t lastArrowLine, std::size_t line)
{
    bool left = chain.bothLinks && chain.ringLeftLink;
    std::size_t outerRight = end + geometry.exit - 1;
    std::size_t outerLine = line + (left ? 1 : 0);
    // The closing link just made is drawn as any link just re-pointed.
    bool changed = chain.items.back().relinked;
    char shaft = changed ? '=' : '-';
    Tone tone = changed ? Tone::changed : Tone::plain;
    canvas.put(firstArrowLine, 0, "+" + repeatedChar(shaft, geometry.margin - 2) + ">", tone);
    canvas.vertical(0, firstArrowLine + 1, outerLine, '|', tone);
    canvas.put(lastArrowLine, end, repeatedChar(shaft, outerRight - end) + "+", tone);
    canvas.vertical(outerRight, lastArrowLine + 1, outerLine, '|', tone);
    canvas.put(outerLine, 0, "+" + repeatedChar(shaft, outerRight - 1) + "+", tone);
    if (left) {
        std::size_t innerRight = outerRight - 1;
        canvas.put(firstArrowLine + 1, 1, "+" + repeatedChar('-', geometry.margin - 2));
        canvas.vertical(1, firstArrowLine + 2, line, '|');
        canvas.put(lastArrowLine + 1, end, "<" + repeatedChar('-', innerRight - end - 1) + "+");
        canvas.vertical(innerRight, lastArrowLine + 2, line, '|');
        canvas.put(line, 1, "+" + repeatedChar('-', innerRight - 2) + "+");
    }
    return outerLine + 1;
}

// What goes under a row of boxes: "new" under a node just added. Returns the line below.
std::size_t drawUnderRow(Canvas& canvas, const Chain& chain, const std::vector<Placement>& placed, std::size_t first,
    std::size_t last, std::size_t line)
{
    bool anyAdded = false;
    for (std::size_t k = first; k < last; ++k) {
        if (chain.items[k].added) {
            canvas.put(line, placed[k].column + 1, "new", Tone::added);
            anyAdded = true;
        }
    }
    line += anyAdded ? 1 : 0;
    canvas.reach(line);
    return line;
}

// The node just unlinked, apart under the chain, "unlinked" under it, and its next still leading
// where the code left it: to the node shown by its value (or its first line), or to NULL. Returns
// the line below.
std::size_t drawUnlinked(Canvas& canvas, const Chain& chain, std::size_t line)
{
    const Item& item = chain.unlinked;
    std::size_t width = itemWidth(item);
    std::size_t height = boxHeight(chain, item);
    // The pointers that still hold it, above it as over any node.
    if (!item.label.empty()) {
        canvas.put(line, 0, item.label);
        canvas.put(line + 1, 2, "|");
        canvas.put(line + 2, 2, "v");
        line += 3;
    }
    drawBox(canvas, line, 0, width, height, item.lines, Tone::removed);
    std::string target = "?";
    if (chain.unlinkedNext < chain.items.size()) {
        const Item& next = chain.items[chain.unlinkedNext];
        target = next.kind == Item::Kind::end ? "NULL" : next.lines.empty() ? "" : next.lines[0];
    }
    canvas.put(line + 1, width, "-> " + target + "  (its next, as the code left it)", Tone::removed);
    canvas.put(line + height, 0, "unlinked", Tone::removed);
    line += height + 1;
    canvas.reach(line);
    return line;
}

// The items of one row: their boxes, texts and links, the link that arrives at the row, and what
// goes under it. Returns the line below the row; arrowLine is set to the row's line of links.
std::size_t drawRow(Canvas& canvas, const Chain& chain, const std::vector<Placement>& placed, std::size_t first,
    std::size_t last, std::size_t line, std::size_t& arrowLine)
{
    const ChainGeometry geometry = geometryOf(chain);
    std::vector<Label> labels;
    bool hasBox = false;
    std::size_t height = chain.bothLinks ? 2 : 1;
    for (std::size_t k = first; k < last; ++k) {
        const Item& item = chain.items[k];
        if (!item.label.empty())
            labels.push_back(labelAt(item.label, placed[k].column));
        if (item.kind == Item::Kind::node) {
            hasBox = true;
            height = std::max(height, boxHeight(chain, item));
        }
    }
    line = drawLabels(canvas, line, labels);
    arrowLine = line + (hasBox ? 1 : 0);
    for (std::size_t k = first; k < last; ++k) {
        const Item& item = chain.items[k];
        std::size_t width = itemWidth(item);
        if (item.kind == Item::Kind::node)
            drawBox(canvas, line, placed[k].column, width, boxHeight(chain, item), item.lines,
                item.added ? Tone::added : Tone::plain);
        else if (item.kind == Item::Kind::hidden)
            canvas.put(arrowLine, placed[k].column, hiddenText(item.hidden));
        else if (item.kind == Item::Kind::end)
            canvas.put(arrowLine, placed[k].column, " NULL");
        if (k + 1 < placed.size())
            drawLink(canvas, chain, k, arrowLine, placed[k].column + width, geometry.arrow);
    }
    if (first > 0)
        drawLink(canvas, chain, first - 1, arrowLine, geometry.margin, geometry.arrow);
    line += height;
    canvas.reach(line);
    return drawUnderRow(canvas, chain, placed, first, last, line);
}

}  // namespace

namespace picture {

std::string chainText(const Chain& chain)
{
    Canvas canvas;
    const ChainGeometry geometry = geometryOf(chain);
    std::vector<std::size_t> widths;
    for (const Item& item : chain.items)
        widths.push_back(itemWidth(item));
    std::vector<Placement> placed = placeInRows(widths, geometry);
    std::size_t line = 0;
    std::size_t firstArrowLine = 0;
    std::size_t lastArrowLine = 0;
    for (std::size_t first = 0; first < placed.size();) {
        std::size_t last = first;
        while (last < placed.size() && placed[last].row == placed[first].row)
            ++last;
        line = drawRow(canvas, chain, placed, first, last, line, lastArrowLine);
        if (first == 0)
            firstArrowLine = lastArrowLine;
        first = last;
    }
    if (chain.ring && !placed.empty())
        line = drawClosingLinks(canvas, chain, geometry, placed.back().column + widths.back(), firstArrowLine,
            lastArrowLine, line);
    // An empty line sets the node just unlinked apart from the chain.
    if (chain.unlinked.kind == Item::Kind::unlinked)
        line = drawUnlinked(canvas, chain, line + 1);
    for (const auto& note : chain.notes)
        canvas.put(line++, 0, note);
    if (chain.bothLinks)
        canvas.put(line++, 0, "--> right (next)    <-- left (previous)");
    if (!chain.footer.empty())
        for (const std::string& part : fittedKeys(chain.footer))
            canvas.put(line++, 0, part);
    return canvas.text(pictureSettings().color);
}

void addNode(Chain& chain, std::vector<std::string> lines)
{
    Item item;
    item.lines = std::move(lines);
    chain.items.push_back(std::move(item));
}

void addHidden(Chain& chain, std::size_t count)
{
    Item item;
    item.kind = Item::Kind::hidden;
    item.hidden = count;
    chain.items.push_back(item);
}

void addEnd(Chain& chain)
{
    Item item;
    item.kind = Item::Kind::end;
    chain.items.push_back(item);
}

void addLabel(Chain& chain, std::size_t item, const char* name)
{
    std::string& label = chain.items[item].label;
    label += (label.empty() ? "" : ", ") + maskedText(name);
}

void addUnlinked(Chain& chain, std::vector<std::string> lines, std::size_t next)
{
    chain.unlinked.kind = Item::Kind::unlinked;
    chain.unlinked.lines = std::move(lines);
    chain.unlinkedNext = next;
    if (next != nowhere && next > 0)
        chain.items[next].linkChanged = true;
}

bool linkChanged(const Chain& chain, std::size_t to)
{
    return chain.items[to].linkChanged || (to > 0 && chain.items[to - 1].relinked);
}

ChainCount countChain(const void* first, NextNode next, const std::vector<const void*>& marks, std::size_t tail)
{
    ChainCount counted;
    counted.marked.assign(marks.size(), nowhere);
    // The last `tail` nodes met, kept in turn: the first of them begins the range at the end.
    std::vector<const void*> recent(std::max<std::size_t>(tail, 1), nullptr);
    const void* before = nullptr;
    for (const void* node = first; node != nullptr;) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i] == node && counted.marked[i] == nowhere) {
                counted.marked[i] = counted.count;
                if (counted.count > 0)
                    counted.anchors.push_back({counted.count - 1, before});
            }
        recent[counted.count % recent.size()] = node;
        counted.last = node;
        ++counted.count;
        before = node;
        node = next(node);
        if (node == first)
            break;
    }
    if (counted.count >= recent.size())
        counted.anchors.push_back({counted.count - recent.size(), recent[counted.count % recent.size()]});
    return counted;
}

std::size_t itemOf(const Chain& chain, const void* node)
{
    for (std::size_t i = 0; i < chain.items.size(); ++i) {
        const Item& item = chain.items[i];
        if (node != nullptr ? item.kind == Item::Kind::node && item.node == node : item.kind == Item::Kind::end)
            return i;
    }
    return nowhere;
}

void labelNode(Chain& chain, const char* name, const void* node, const char* notShown)
{
    std::size_t item = itemOf(chain, node);
    if (item != nowhere)
        addLabel(chain, item, name);
    else
        chain.notes.push_back(maskedText(name) + notShown);
}

void showChain(const Chain& chain)
{
    show(chain.caption, [&] { return chainText(chain); }, [&] { return chainDot(chain); });
}

std::vector<std::string> valueLines(int value)
{
    return {std::to_string(value)};
}

std::vector<Range> shownRanges(std::size_t count, const std::vector<std::size_t>& marked, Shortening shortening)
{
    if (count <= shortening.first + shortening.last + shortening.minHidden)
        return {{0, count}};
    std::vector<Range> wanted{{0, shortening.first}, {count - shortening.last, count}};
    for (std::size_t at : marked)
        if (at < count)
            wanted.push_back({at == 0 ? 0 : at - 1, std::min(count, at + 2)});
    std::sort(wanted.begin(), wanted.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    // Runs that overlap, touch, or would leave too few nodes between them to be worth hiding,
    // are merged.
    std::vector<Range> ranges;
    for (const Range& range : wanted) {
        if (!ranges.empty() && range.begin <= ranges.back().end + shortening.minHidden)
            ranges.back().end = std::max(ranges.back().end, range.end);
        else
            ranges.push_back(range);
    }
    return ranges;
}

}  // namespace picture

// ---- The chain in DOT ----

namespace picture {

void keepForSlide(std::vector<bool>& kept, std::size_t most)
{
    const std::size_t count = kept.size();
    // Each place kept takes a place, and so does each run of the others.
    auto places = [&] {
        std::size_t total = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (kept[i] || i == 0 || kept[i - 1])
                ++total;
        return total;
    };
    // From the front two for each one from the back.
    for (std::size_t front = 1, back = count - 1, turn = 0; count > 0 && front < back; ++turn) {
        std::size_t candidate = turn % 3 == 2 ? back-- : front++;
        if (kept[candidate])
            continue;
        kept[candidate] = true;
        if (places() > most) {
            kept[candidate] = false;
            break;
        }
    }
}

}  // namespace picture

namespace {

bool isBox(const Item& item)
{
    return item.kind == Item::Kind::node || item.kind == Item::Kind::unlinked;
}

// Every place of a row is one width in inches, boxes, NULL and runs left out alike (what is
// narrower stands in the middle of its place), so that the columns stand where they stood on the
// slide before: the widest box of one value, or of two links and a value, and a run of some
// thousands; wider where a box holds a longer line of text (the register's records).
double slotInches(const Chain& chain)
{
    std::size_t longest = 0;
    for (const Item& item : chain.items)
        for (const std::string& line : item.lines)
            longest = std::max(longest, widthOf(line));
    for (const std::string& line : chain.unlinked.lines)
        longest = std::max(longest, widthOf(line));
    // A character of the boxes' font is 8.4 points wide; the fields of the links and the padding
    // take 40 points more; 72 points to the inch.
    double boxes = static_cast<double>(longest) * 8.4 / 72 + 40.0 / 72;
    for (const Item& item : chain.items)
        if (item.kind == Item::Kind::hidden)
            boxes = std::max(boxes, leftOutInches(item.hidden));
    return std::max(chain.bothLinks ? 1.6 : 1.35, boxes);
}

std::string slotWidth(const Chain& chain)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", slotInches(chain));
    return text;
}

// As many places as a slide's width holds, at most dotRowLength (dotRowLengthBothLinks).
std::size_t rowLength(const Chain& chain)
{
    constexpr double slideWidth = 6.3;
    constexpr double between = 0.2;  // the graph's nodesep
    std::size_t most = chain.bothLinks ? picture::dotRowLengthBothLinks : picture::dotRowLength;
    auto fitting = static_cast<std::size_t>((slideWidth + between) / (slotInches(chain) + between));
    return std::clamp<std::size_t>(fitting, 1, most);
}

// How many rows of the chain a slide holds: three rows of boxes of one line, two of taller
// boxes (the register's records), and a row fewer where a node just unlinked takes one of its own.
std::size_t slideRows(const Chain& chain)
{
    bool tall = std::any_of(chain.items.begin(), chain.items.end(), [](const Item& item) { return item.lines.size() > 1; });
    std::size_t rows = tall ? 2 : 3;
    return chain.unlinked.kind == Item::Kind::unlinked ? rows - 1 : rows;
}

// A chain as its slide shows it: at most slideRows full rows, so that they fit a slide's height
// at the scale of every other slide. The items that tell the moment are kept (the first,
// those a pointer names, what just changed and the items at both ends of a changed link, the
// NULL, a ring's last item and where a node just unlinked leads), then the first items and the
// last ones in turn while there is room; each run of the others becomes one run left out.
Chain fittedToSlide(const Chain& chain)
{
    const std::size_t count = chain.items.size();
    const std::size_t most = slideRows(chain) * rowLength(chain);
    if (count <= most)
        return chain;
    std::vector<bool> kept(count, false);
    auto keep = [&](std::size_t i) {
        if (i < count)
            kept[i] = true;
    };
    keep(0);
    keep(chain.unlinkedNext);
    if (chain.ring)
        keep(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = chain.items[i];
        if (!item.label.empty() || item.added || item.kind == Item::Kind::end || item.kind == Item::Kind::none)
            keep(i);
        if (item.linkChanged && i > 0) {
            keep(i - 1);
            keep(i);
        }
        if (item.relinked) {
            keep(i);
            keep(i + 1);
        }
    }
    picture::keepForSlide(kept, most);
    Chain fitted = chain;
    fitted.items.clear();
    fitted.unlinkedNext = nowhere;
    for (std::size_t i = 0; i < count;) {
        if (kept[i]) {
            if (i == chain.unlinkedNext)
                fitted.unlinkedNext = fitted.items.size();
            fitted.items.push_back(chain.items[i++]);
            continue;
        }
        std::size_t hidden = 0;
        for (; i < count && !kept[i]; ++i)
            hidden += chain.items[i].kind == Item::Kind::hidden ? chain.items[i].hidden : 1;
        Item run;
        run.kind = Item::Kind::hidden;
        run.hidden = hidden;
        fitted.items.push_back(run);
    }
    return fitted;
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
    case Item::Kind::hidden:
        label = inRowLabel(leftOutText(item.hidden), true, markLine);
        break;
    case Item::Kind::end:
    case Item::Kind::none:
    case Item::Kind::unlinked:
        label = inRowLabel("NULL", false, markLine);
        break;
    }
    return "  " + itemName(i) + " [label=" + label + ", margin=0, width=" + slotWidth(chain) + ", height=0.3];\n";
}

// The items of a chain in its graph's rows (a node just unlinked aside), dotRowLength to a row:
// an item keeps its row and column from slide to slide while the chain grows.
struct DotRows {
    std::vector<std::size_t> inRow;
    std::size_t perRow = picture::dotRowLength;
};

DotRows dotRowsOf(const Chain& chain)
{
    DotRows rows;
    rows.perRow = rowLength(chain);
    for (std::size_t i = 0; i < chain.items.size(); ++i)
        if (chain.items[i].kind != Item::Kind::unlinked)
            rows.inRow.push_back(i);
    return rows;
}


// Whether item `to` begins a row of the graph after the first: the link into it wraps, and pulls
// no box out of its column.
bool startsDotRow(const Chain& chain, std::size_t to)
{
    DotRows rows = dotRowsOf(chain);
    for (std::size_t start = rows.perRow; start < rows.inRow.size(); start += rows.perRow)
        if (rows.inRow[start] == to)
            return true;
    return false;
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
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t to = i + 1;
        bool changed = picture::linkChanged(chain, to);
        std::string style = clip(i);
        if (changed)
            style += std::string(", color=") + changedColour + ", penwidth=2";
        if (startsDotRow(chain, to))
            style += ", weight=0";
        bool toBox = isBox(chain.items[to]);
        const char* port = chain.bothLinks && toBox ? ":left:n" : markLine || toBox ? ":value:w" : ":w";
        dot += "  " + from(i, "next") + " -> " + itemName(to) + port + " [" + style + "];\n";
        if (chain.bothLinks && chain.items[i].linkedBack && chain.items[to].kind != Item::Kind::end)
            dot += "  " + from(to, "left") + " -> " + itemName(i) + (isBox(chain.items[i]) ? ":next:s" : ":s") + " ["
                + clip(to) + ", style=dashed];\n";
    }
    // The closing links of a ring take no part in the layout, which keeps every row in its columns.
    if (chain.ring && count > 0) {
        std::size_t last = count - 1;
        std::string style = std::string(clip(last)) + ", constraint=false";
        if (chain.items[last].relinked)
            style += std::string(", color=") + changedColour + ", penwidth=2";
        if (chain.bothLinks) {
            dot += "  " + from(last, "next") + " -> item0:left:n [" + style + "];\n";
            if (chain.ringLeftLink)
                dot += "  item0:left:c -> " + itemName(last) + ":next:s [tailclip=false, constraint=false, style=dashed];\n";
        } else {
            dot += "  " + from(last, "next") + " -> item0:s [" + style + "];\n";
        }
    }
    return dot;
}

// Each row in one rank, a full row's width (dotRows), the pointer names of each row's first item
// in the rank above it.
std::string chainRows(const Chain& chain)
{
    DotRows rows = dotRowsOf(chain);
    std::vector<std::string> names;
    std::vector<std::string> labelsAbove;
    std::size_t labelled = 0;
    for (std::size_t i : rows.inRow) {
        names.push_back(itemName(i));
        labelsAbove.push_back(chain.items[i].label.empty() ? std::string() : itemName(labelled, "label"));
        labelled += chain.items[i].label.empty() ? 0U : 1U;
    }
    return dotRows(names, labelsAbove, rows.perRow, slotWidth(chain).c_str());
}

}  // namespace

namespace picture {

std::string chainDot(const Chain& whole)
{
    Chain chain = fittedToSlide(whole);
    std::vector<std::string> notes = chain.notes;
    if (chain.bothLinks)
        notes.push_back("solid arrows: right (next); dashed arrows: left (previous)");
    // Rows close together, so that a wrapped chain keeps to a slide's height.
    std::string dot = graphStart(chain.kind, chain.caption, notes) + "  ranksep=0.1; nodesep=0.2;\n";
    std::string row;
    std::vector<std::pair<std::string, std::string>> labels;
    bool hasUnlinked = chain.unlinked.kind == Item::Kind::unlinked;
    bool markLine = hasUnlinked
        || std::any_of(chain.items.begin(), chain.items.end(), [](const Item& item) { return item.added; });
    for (std::size_t i = 0; i < chain.items.size(); ++i) {
        dot += itemNode(chain, i, markLine);
        row += " " + itemName(i) + ";";
        if (!chain.items[i].label.empty())
            labels.push_back({chain.items[i].label, itemName(i)});
    }
    // The row in ranks of at most dotRowLength items, each a straight line under the one before,
    // so that a slide keeps the scale of the others however long its chain is; a node just
    // unlinked in the rank below its row, under the gap it left.
    dot += chainRows(chain);
    dot += chainLinks(chain, markLine);
    // A node just unlinked apart from the rows, with its next as the code left it: in the rank
    // under the last row, in the column of the item it leads to, so that no row is pushed aside;
    // tall boxes (the register's), for which a slide has no room for another row, in a free place
    // at the end of the last row, a place apart.
    if (hasUnlinked && chain.unlinkedNext < chain.items.size()) {
        std::string next = itemName(chain.unlinkedNext);
        dot += "  unlinked [label=" + boxLabel(chain.unlinked.lines, chain.bothLinks, true, "unlinked", removedColour)
            + "];\n";
        const std::size_t perRow = rowLength(chain);
        std::size_t lastRow = (chain.items.size() - 1) / perRow * perRow;
        std::size_t last = chain.items.size() - 1;
        if (slideRows(chain) < 2 && last - lastRow + 1 < perRow) {
            dot += "  { rank=same; " + itemName(last) + "; unlinked; }\n  " + itemName(last)
                + " -> unlinked [style=invis, minlen=2];\n";
        } else {
            std::size_t under = std::min(lastRow + chain.unlinkedNext % perRow, last);
            dot += "  " + itemName(under) + " -> unlinked [style=invis];\n";
        }
        dot += "  unlinked:next:c -> " + next + (isBox(chain.items[chain.unlinkedNext]) ? ":value:s" : ":s")
            + " [tailclip=false, constraint=false, color=" + removedColour + "];\n";
    }
    if (hasUnlinked && !chain.unlinked.label.empty())
        labels.push_back({chain.unlinked.label, "unlinked"});
    dot += dotLabels(labels);
    return dot + "}\n";
}

}  // namespace picture
