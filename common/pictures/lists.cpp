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

// The positions of a comparison a slide shows: at most two blocks of dotRowLength pairs. The
// first pair, the pair where the comparison stopped and the one before it, and both NULLs are
// kept, then the first and the last positions in turn while there is room; each run of the others
// becomes one position, "... N more" in a list that reaches into it, compared "==" where every
// pair of it was.
Comparison comparisonOnASlide(const Comparison& comparison)
{
    const std::size_t count = comparison.marks.size();
    const std::size_t most = 2 * picture::dotRowLength;
    if (count <= most)
        return comparison;
    std::vector<bool> kept(count, false);
    kept[0] = true;
    for (std::size_t i = 0; i < count; ++i) {
        bool ends = comparison.first.items[i].kind == Item::Kind::end || comparison.second.items[i].kind == Item::Kind::end;
        bool atStop = comparison.stop != nowhere && (i == comparison.stop || i + 1 == comparison.stop);
        kept[i] = kept[i] || ends || atStop;
    }
    picture::keepForSlide(kept, most);
    Comparison fitted = comparison;
    fitted.first.items.clear();
    fitted.second.items.clear();
    fitted.marks.clear();
    fitted.stop = nowhere;
    for (std::size_t i = 0; i < count;) {
        if (kept[i]) {
            if (i == comparison.stop)
                fitted.stop = fitted.marks.size();
            fitted.first.items.push_back(comparison.first.items[i]);
            fitted.second.items.push_back(comparison.second.items[i]);
            fitted.marks.push_back(comparison.marks[i++]);
            continue;
        }
        std::size_t hidden[2] = {0, 0};
        bool same = true;
        for (; i < count && !kept[i]; ++i) {
            const Item* pair[2] = {&comparison.first.items[i], &comparison.second.items[i]};
            for (int r = 0; r < 2; ++r)
                hidden[r] += pair[r]->kind == Item::Kind::hidden ? pair[r]->hidden : pair[r]->kind == Item::Kind::node ? 1 : 0;
            same = same && comparison.marks[i] == "==";
        }
        Chain* rows[2] = {&fitted.first, &fitted.second};
        for (int r = 0; r < 2; ++r) {
            Item run;
            run.kind = hidden[r] > 0 ? Item::Kind::hidden : Item::Kind::none;
            run.hidden = hidden[r];
            rows[r]->items.push_back(run);
        }
        fitted.marks.push_back(same ? "==" : "");
    }
    return fitted;
}

// One list of a comparison in DOT: its boxes, NULL and runs left out, each linked to the next.
std::string comparedRowDot(const Chain& chain, const char* prefix)
{
    std::string dot;
    for (std::size_t i = 0; i < chain.items.size(); ++i) {
        const Item& item = chain.items[i];
        if (item.kind == Item::Kind::none)
            continue;
        std::string name = itemName(i, prefix);
        std::string label = item.kind == Item::Kind::node ? boxLabel(item.lines, false, false)
            : item.kind == Item::Kind::hidden ? hiddenLabel(leftOutText(item.hidden))
                                              : "\"NULL\"";
        dot += "  " + name + " [label=" + label + ", margin=0, width=1.35, height=0.3];\n";
        bool linked = i + 1 < chain.items.size() && chain.items[i + 1].kind != Item::Kind::none;
        if (linked && item.kind != Item::Kind::end)
            dot += "  " + name + (item.kind == Item::Kind::node ? ":next:c" : "") + " -> " + itemName(i + 1, prefix)
                + (chain.items[i + 1].kind == Item::Kind::node ? ":value:w" : ":w")
                + " [tailclip=" + (item.kind == Item::Kind::node ? "false" : "true")
                + (i % picture::dotRowLength == picture::dotRowLength - 1 ? ", weight=0" : "") + "];\n";
    }
    return dot;
}

// The two lists in blocks of dotRowLength pairs, each pair one above the other, compared by a
// dashed line marked "==" or "!="; each block under the one before, a rank between them for the
// second list's name, which goes under it, pointing up; the first list's name above it.
std::string comparisonDot(const Comparison& whole)
{
    Comparison comparison = comparisonOnASlide(whole);
    std::string dot = graphStart("lists", comparison.first.caption, comparison.first.notes)
        + "  ranksep=0.2; nodesep=0.2;\n";
    dot += comparedRowDot(comparison.first, "first") + comparedRowDot(comparison.second, "second");
    const std::size_t count = comparison.marks.size();
    const std::size_t perRow = picture::dotRowLength;
    // A row's place, for a list that has ended before it: an empty point.
    auto place = [&](const Chain& chain, const char* prefix, std::size_t i) {
        if (chain.items[i].kind != Item::Kind::none)
            return itemName(i, prefix);
        std::string name = itemName(i, prefix) + "_none";
        dot += "  " + name + " [label=\"\", width=1.35, height=0.3, margin=0];\n";
        return name;
    };
    for (std::size_t start = 0; start < count; start += perRow) {
        std::string ranks[2] = {"  { rank=same;", "  { rank=same;"};
        for (std::size_t i = start; i < std::min(count, start + perRow); ++i) {
            std::string top = place(comparison.first, "first", i);
            std::string bottom = place(comparison.second, "second", i);
            ranks[0] += " " + top + ";";
            ranks[1] += " " + bottom + ";";
            bool compared = !comparison.marks[i].empty() && comparison.first.items[i].kind != Item::Kind::none
                && comparison.second.items[i].kind != Item::Kind::none;
            std::string look = compared ? "style=dashed, xlabel=\" " + comparison.marks[i] + "\"" : "style=invis";
            if (compared && i == comparison.stop)
                look += std::string(", color=") + changedColour + ", fontcolor=" + changedColour;
            dot += "  " + top + " -> " + bottom + " [dir=none, weight=10, " + look + "];\n";
        }
        dot += ranks[0] + " }\n" + ranks[1] + " }\n";
        if (start > 0) {
            std::string above = place(comparison.second, "second", start - perRow);
            std::string gap = itemName(start, "gap");
            dot += "  " + gap + " [label=\"\", width=0, height=0.2, margin=0];\n  " + above + " -> " + gap
                + " [style=invis, weight=10];\n  " + gap + " -> " + place(comparison.first, "first", start)
                + " [style=invis, weight=10];\n";
        }
    }
    dot += dotLabels({{comparison.first.items[0].label, "first0"}});
    dot += "  label1 [label=\"" + dotQuoted(comparison.second.items[0].label) + "\", margin=\"0.05,0.02\", height=0.2];\n";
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
