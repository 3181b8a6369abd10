// The lists' own pictures: a list or a ring from its first node (drawList, drawListStep),
// listmirror's compared pair, and listcompare's two lists side by side, in text and in DOT.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/dot.h"
#include "pictures/shapes.h"

using picture::Chain;
using picture::Comparison;
using picture::Item;
using picture::nowhere;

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
        [&](const void* node) { return picture::valueLines(nodes.value(node)); }, picture::alongAnchors(nodes.next, counted));
    if (!chain.ring)
        picture::addEnd(chain);
    picture::labelNode(chain, name, nodes.first, "");
    for (std::size_t i = 0; i < labelCount; ++i)
        picture::labelNode(chain, labels[i].name, labels[i].node, ": not a node of this list");
    return chain;
}

}  // namespace

void drawLinkedList(Moment moment, const char* name, LinkedNodes nodes, const PointerLabel* labels,
    std::size_t labelCount, Change change)
{
    if (!pictureKept(moment.text)) {
        rememberAdded(change.added);
        return;
    }
    Chain chain = listChain(name, nodes, labels, labelCount, change.added);
    chain.caption = momentCaption(moment);
    if (change.added != nullptr)
        chain.caption += " " + std::to_string(nodes.value(change.added));
    if (change.relinked != nullptr) {
        std::size_t from = picture::itemOf(chain, change.relinked);
        if (from != nowhere)
            chain.items[from].relinked = true;
    }
    for (std::string& note : leftOutNotes("the list", chain.caption))
        chain.notes.push_back(std::move(note));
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
    for (std::string& note : leftOutNotes("the list", chain.caption))
        chain.notes.push_back(std::move(note));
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
        // A row the lists wrapped to says which list each of its halves belongs to.
        const bool continued = first > 0;
        if (continued) {
            canvas.put(line + 1, 0, top[0].label + " (continued)");
            line += 2;
        }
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
        if (continued)
            canvas.put(line++, 0, bottom[0].label + " (continued)");
        canvas.reach(line);
        first = last;
    }
    for (const auto& note : comparison.first.notes)
        canvas.put(line++, 0, note);
    return canvas.text(pictureSettings().color);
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
    show(comparison.first.caption, [&] { return comparisonText(comparison); },
        [&] { return comparisonDot(comparison); });
}
