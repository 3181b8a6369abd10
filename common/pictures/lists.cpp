// Lists and chains: boxes in a row joined by arrows, wrapped to the screen's width, with NULL at
// the end of a list or the closing links of a ring, and what just changed marked. The queue, the
// register and treering's ring are drawn as chains too (queue_register.cpp, trees.cpp).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/shapes.h"

using picture::Chain;
using picture::Item;
using picture::nowhere;

namespace {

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

// Lines a box takes, borders included; a doubly linked node has a second line for the left link.
std::size_t boxHeight(const Chain& chain, const Item& item)
{
    std::size_t content = std::max<std::size_t>(item.lines.size(), chain.bothLinks ? 2 : 1);
    return content + 2;
}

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

struct Placement {
    std::size_t row;
    std::size_t column;
};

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

// The links from item i to the one after it, drawn from column `from` on the arrow line. A link
// just re-pointed is drawn with '=', and runs on through the gap of an unlinked node to the node
// beyond it; a gap at the front of the chain has no link at all.
void drawLink(Canvas& canvas, const Chain& chain, std::size_t i, std::size_t line, std::size_t from,
    std::size_t arrow)
{
    const Item& to = chain.items[i + 1];
    if (chain.items[i].kind == Item::Kind::unlinked && i == 0)
        return;
    bool changed = picture::linkChanged(chain, i + 1);
    char shaft = changed ? '=' : '-';
    bool throughGap = to.kind == Item::Kind::unlinked;
    canvas.put(line, from, repeatedChar(shaft, arrow - 1) + (throughGap ? shaft : '>'),
        changed ? Tone::changed : Tone::plain);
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
    return outerLine + 1;
}

// What goes under a row of boxes: "new" under a node just added, and each node just unlinked,
// with "unlinked" under it, below the gap it left. Returns the line below them.
std::size_t drawUnderRow(Canvas& canvas, const Chain& chain, const std::vector<Placement>& placed, std::size_t first,
    std::size_t last, std::size_t line)
{
    bool anyAdded = false;
    std::size_t unlinkedHeight = 0;
    for (std::size_t k = first; k < last; ++k) {
        const Item& item = chain.items[k];
        if (item.added) {
            canvas.put(line, placed[k].column + 1, "new", Tone::added);
            anyAdded = true;
        }
        if (item.kind == Item::Kind::unlinked)
            unlinkedHeight = std::max(unlinkedHeight, boxHeight(chain, item));
    }
    line += anyAdded ? 1 : 0;
    for (std::size_t k = first; k < last && unlinkedHeight > 0; ++k) {
        const Item& item = chain.items[k];
        if (item.kind != Item::Kind::unlinked)
            continue;
        std::size_t height = boxHeight(chain, item);
        drawBox(canvas, line, placed[k].column, itemWidth(item), height, item.lines, Tone::removed);
        canvas.put(line + height, placed[k].column, "unlinked", Tone::removed);
    }
    line += unlinkedHeight > 0 ? unlinkedHeight + 1 : 0;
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
        else if (item.kind == Item::Kind::unlinked && k > 0)
            canvas.put(arrowLine, placed[k].column, repeatedChar('=', width), Tone::changed);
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
    for (const auto& note : chain.notes)
        canvas.put(line++, 0, note);
    if (chain.bothLinks)
        canvas.put(line++, 0, "--> right (next)    <-- left (previous)");
    if (!chain.footer.empty())
        canvas.put(line, 0, chain.footer);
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

void addUnlinked(Chain& chain, std::vector<std::string> lines)
{
    Item item;
    item.kind = Item::Kind::unlinked;
    item.lines = std::move(lines);
    chain.items.push_back(std::move(item));
}

bool linkChanged(const Chain& chain, std::size_t to)
{
    return chain.items[to].linkChanged || chain.items[to].kind == Item::Kind::unlinked
        || (to > 0 && chain.items[to - 1].kind == Item::Kind::unlinked);
}

ChainCount countChain(const void* first, NextNode next, const std::vector<const void*>& marks)
{
    ChainCount counted;
    counted.marked.assign(marks.size(), nowhere);
    for (const void* node = first; node != nullptr; node = next(node)) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i] == node && counted.marked[i] == nowhere)
                counted.marked[i] = counted.count;
        counted.last = node;
        ++counted.count;
        if (next(node) == first)
            break;
    }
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
    show([&] { return chainText(chain); }, [&] { return chainDot(chain); });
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

namespace {

// A list from its first node as a chain: the walk stops at the end of a list, or where it comes
// back to the first node of a ring. Shows the nodes the labels point to and the node just added,
// with their neighbours, however long the list.
Chain listChain(const char* name, LinkedNodes nodes, const PointerLabel* labels, std::size_t labelCount,
    const void* added)
{
    std::vector<const void*> marks;
    for (std::size_t i = 0; i < labelCount; ++i)
        marks.push_back(labels[i].node);
    marks.push_back(added);
    picture::ChainCount counted = picture::countChain(nodes.first, nodes.next, marks);
    Chain chain;
    chain.ring = counted.last != nullptr && nodes.next(counted.last) == nodes.first;
    chain.kind = chain.ring ? "ring" : "list";
    picture::addShownNodes(chain, nodes.first, nodes.next, picture::shownRanges(counted.count, counted.marked), added,
        [&](const void* node) { return picture::valueLines(nodes.value(node)); }, picture::alongNext(nodes.next));
    if (!chain.ring)
        picture::addEnd(chain);
    picture::labelNode(chain, name, nodes.first, "");
    for (std::size_t i = 0; i < labelCount; ++i)
        picture::labelNode(chain, labels[i].name, labels[i].node, ": not a node of this list");
    return chain;
}

}  // namespace

void drawLinkedList(const char* moment, const char* name, LinkedNodes nodes, const PointerLabel* labels,
    std::size_t labelCount, Change change)
{
    if (!pictureKept(moment))
        return;
    Chain chain = listChain(name, nodes, labels, labelCount, change.added);
    chain.caption = moment;
    if (change.added != nullptr)
        chain.caption += " " + std::to_string(nodes.value(change.added));
    picture::showChain(chain);
}

void drawComparedPair(
    const char* name, LinkedNodes nodes, PointerLabel left, PointerLabel right, const char* verdict, bool settles)
{
    if (!pictureKept("left and right compared", settles))
        return;
    int leftValue = nodes.value(left.node);
    int rightValue = nodes.value(right.node);
    PointerLabel labels[] = {left, right};
    Chain chain = listChain(name, nodes, labels, 2, nullptr);
    std::string pair = std::to_string(leftValue) + " and " + std::to_string(rightValue);
    chain.caption = "left and right compared: " + pair;
    std::string names = maskedText(left.name) + " and " + maskedText(right.name);
    chain.notes.push_back(names + " hold " + pair + ": " + verdict);
    picture::showChain(chain);
}

// ---- Two lists compared node by node (listcompare) ----

namespace {

// One list of a comparison across the slots [first, last) of a row: its boxes, the texts of its
// hidden runs and NULL, and its links, each as long as the slots make it. Returns the line below.
std::size_t drawComparedRow(Canvas& canvas, const std::vector<Item>& items, const std::vector<Placement>& placed,
    const std::vector<std::size_t>& widths, std::size_t first, std::size_t last, std::size_t line)
{
    bool hasBox = false;
    for (std::size_t k = first; k < last; ++k)
        hasBox = hasBox || items[k].kind == Item::Kind::node;
    std::size_t arrowLine = line + (hasBox ? 1 : 0);
    auto links = [&](std::size_t k) {
        return (items[k].kind == Item::Kind::node || items[k].kind == Item::Kind::hidden) && k + 1 < items.size()
            && items[k + 1].kind != Item::Kind::none;
    };
    if (first > 0 && links(first - 1))
        canvas.put(arrowLine, 0, "->");
    for (std::size_t k = first; k < last; ++k) {
        const Item& item = items[k];
        std::size_t width = itemWidth(item);
        std::size_t column = placed[k].column;
        if (item.kind == Item::Kind::node)
            drawBox(canvas, line, column, width, 3, item.lines, Tone::plain);
        else if (item.kind == Item::Kind::hidden || item.kind == Item::Kind::end)
            canvas.put(arrowLine, column, item.kind == Item::Kind::hidden ? hiddenText(item.hidden) : " NULL");
        if (!links(k))
            continue;
        std::size_t to = k + 1 < last ? placed[k + 1].column : column + widths[k] + 2;
        canvas.put(arrowLine, column + width, repeatedChar('-', to - column - width - 1) + ">");
    }
    line += hasBox ? 3 : 1;
    canvas.reach(line);
    return line;
}

// The two rows of a comparison, one slot a position: each slot as wide as the wider of its two
// items, so that each pair compared stands one above the other.
std::string comparisonText(const picture::Comparison& comparison)
{
    const std::vector<Item>& top = comparison.first.items;
    const std::vector<Item>& bottom = comparison.second.items;
    std::vector<std::size_t> widths;
    for (std::size_t k = 0; k < top.size(); ++k)
        widths.push_back(std::max(itemWidth(top[k]), itemWidth(bottom[k])));
    const ChainGeometry geometry{2, 0, 0};
    std::vector<Placement> placed = placeInRows(widths, geometry);
    Canvas canvas;
    std::size_t line = 0;
    for (std::size_t first = 0; first < placed.size();) {
        std::size_t last = first;
        while (last < placed.size() && placed[last].row == placed[first].row)
            ++last;
        std::vector<Label> labels;
        for (std::size_t k = first; k < last; ++k)
            if (!top[k].label.empty())
                labels.push_back(labelAt(top[k].label, placed[k].column));
        line = drawLabels(canvas, line, labels);
        line = drawComparedRow(canvas, top, placed, widths, first, last, line);
        for (std::size_t k = first; k < last; ++k)
            canvas.put(line, placed[k].column + (widths[k] - 2) / 2, comparison.marks[k],
                k == comparison.stop ? Tone::changed : Tone::plain);
        line = drawComparedRow(canvas, bottom, placed, widths, first, last, line + 1);
        // The second list's name goes under it, pointing up.
        for (std::size_t k = first; k < last; ++k) {
            if (bottom[k].label.empty())
                continue;
            Label label = labelAt(bottom[k].label, placed[k].column);
            canvas.put(line, label.stem, "^");
            canvas.put(line + 1, label.stem, "|");
            canvas.put(line + 2, label.start, label.text);
        }
        bool named = std::any_of(bottom.begin() + static_cast<std::ptrdiff_t>(first),
            bottom.begin() + static_cast<std::ptrdiff_t>(last), [](const Item& item) { return !item.label.empty(); });
        line += named ? 3 : 0;
        canvas.reach(line);
        first = last;
    }
    for (const auto& note : comparison.first.notes)
        canvas.put(line++, 0, note);
    return canvas.text(pictureSettings().color);
}

}  // namespace

namespace {

void addNothing(Chain& row)
{
    Item item;
    item.kind = Item::Kind::none;
    row.items.push_back(item);
}

// One list of a comparison, slot by slot over the positions shown: a node, its NULL, nothing past
// its NULL, and for each run left out "... N more ..." or nothing, as the list reaches into it.
// The list's NULL is always among the positions shown.
void fillComparedRow(Chain& row, LinkedNodes nodes, std::size_t length, const std::vector<picture::Range>& ranges)
{
    const void* node = nodes.first;
    std::size_t end = 0;
    for (const picture::Range& range : ranges) {
        if (range.begin > end) {
            if (end < length) {
                picture::addHidden(row, range.begin - end);
                for (std::size_t at = end; at < range.begin; ++at)
                    node = nodes.next(node);
            } else {
                addNothing(row);
            }
        }
        for (std::size_t at = range.begin; at < range.end; ++at) {
            if (at < length) {
                picture::addNode(row, picture::valueLines(nodes.value(node)));
                node = nodes.next(node);
            } else if (at == length) {
                picture::addEnd(row);
            } else {
                addNothing(row);
            }
        }
        end = range.end;
    }
}

// What stands where the comparison stopped, at position `stop`.
std::string comparisonVerdict(const ComparedList& first, const ComparedList& second, std::size_t stop)
{
    const void* a = first.stop;
    const void* b = second.stop;
    if (a == nullptr && b == nullptr)
        return maskedText(first.name) + " and " + maskedText(second.name) + " end together, every pair the same: equal";
    if (a == nullptr || b == nullptr)
        return maskedText(a == nullptr ? first.name : second.name) + " ends before "
            + maskedText(a == nullptr ? second.name : first.name) + ": unequal";
    return "node " + std::to_string(stop + 1) + " differs, " + std::to_string(first.nodes.value(a)) + " != "
        + std::to_string(second.nodes.value(b)) + ": unequal";
}

}  // namespace

void drawComparedLists(ComparedList first, ComparedList second)
{
    if (!pictureKept("lists compared"))
        return;
    // Where the comparison stopped, as the lesson's walk found it, the two lists in step: the
    // position of the first pair that differs, or where a list ended.
    const void* a = first.stop;
    const void* b = second.stop;
    std::size_t stop = 0;
    for (const void* node = first.nodes.first; node != a; node = first.nodes.next(node))
        ++stop;
    std::size_t lengths[2] = {stop, stop};
    for (const void* node = a; node != nullptr; node = first.nodes.next(node))
        ++lengths[0];
    for (const void* node = b; node != nullptr; node = second.nodes.next(node))
        ++lengths[1];
    // Positions up to the longer list's NULL; the stop and both NULLs are always shown.
    std::size_t count = std::max(lengths[0], lengths[1]) + 1;
    std::vector<picture::Range> ranges = picture::shownRanges(count, {stop, lengths[0], lengths[1]});
    picture::Comparison comparison;
    comparison.stop = nowhere;
    fillComparedRow(comparison.first, first.nodes, lengths[0], ranges);
    fillComparedRow(comparison.second, second.nodes, lengths[1], ranges);
    for (std::size_t end = 0, slot = 0; const picture::Range& range : ranges) {
        if (range.begin > end)
            comparison.marks.push_back(range.begin <= stop ? "==" : ""), ++slot;
        for (std::size_t at = range.begin; at < range.end; ++at, ++slot) {
            bool same = at < stop || (at == stop && a == nullptr && b == nullptr);
            comparison.marks.push_back(same ? "==" : at == stop ? "!=" : "");
            if (at == stop)
                comparison.stop = slot;
        }
        end = range.end;
    }
    picture::addLabel(comparison.first, 0, first.name);
    picture::addLabel(comparison.second, 0, second.name);
    comparison.first.notes.push_back(comparisonVerdict(first, second, stop));
    comparison.first.caption = "lists compared";
    show([&] { return comparisonText(comparison); }, [&] { return picture::comparisonDot(comparison); });
}
