// Lists and chains: boxes in a row joined by arrows, wrapped to the screen's width, with NULL at
// the end of a list or the closing links of a ring. The queue, the register and treering's ring
// are drawn as chains too (queue_register.cpp, trees.cpp).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "pictures/canvas.h"
#include "pictures/draw.h"
#include "pictures/picture.h"

using picture::Chain;
using picture::Item;

namespace {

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
        if (i > 0 && column + width + after > pictureWidth) {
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
}  // namespace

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
    emit(textPicturesOn() ? chainText(chain) : "", dotPicturesOn() ? chainDot(chain) : "");
}

std::vector<std::string> valueLines(int value)
{
    return {std::to_string(value)};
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

}  // namespace picture

using picture::nowhere;

void drawLinkedList(const char* name, LinkedNodes nodes, std::initializer_list<PointerLabel> labels)
{
    // The walk stops at the end of a list, or where it comes back to the first node of a ring.
    const void* head = nodes.first;
    auto following = [&](const void* node) {
        const void* next = nodes.next(node);
        return next == head ? nullptr : next;
    };
    std::size_t count = 0;
    const void* last = nullptr;
    std::vector<std::size_t> marked(labels.size(), nowhere);
    for (const void* node = head; node != nullptr; node = following(node)) {
        std::size_t mark = 0;
        for (const PointerLabel& label : labels) {
            if (label.node == node && marked[mark] == nowhere)
                marked[mark] = count;
            ++mark;
        }
        last = node;
        ++count;
    }
    Chain chain;
    chain.ring = last != nullptr && nodes.next(last) == head;
    chain.kind = chain.ring ? "ring" : "list";
    std::vector<picture::Range> ranges = picture::shownRanges(count, marked);
    std::vector<std::size_t> markItem(labels.size(), nowhere);
    std::size_t index = 0;
    auto range = ranges.begin();
    for (const void* node = head; node != nullptr && range != ranges.end(); node = following(node), ++index) {
        if (index < range->begin)
            continue;
        for (std::size_t mark = 0; mark < marked.size(); ++mark)
            if (marked[mark] == index)
                markItem[mark] = chain.items.size();
        picture::addNode(chain, picture::valueLines(nodes.value(node)));
        if (index + 1 == range->end && ++range != ranges.end())
            picture::addHidden(chain, range->begin - index - 1);
    }
    if (!chain.ring)
        picture::addEnd(chain);
    picture::addLabel(chain, 0, name);
    std::size_t mark = 0;
    for (const PointerLabel& label : labels) {
        if (label.node == nullptr && !chain.ring)
            picture::addLabel(chain, chain.items.size() - 1, label.name);
        else if (markItem[mark] != nowhere)
            picture::addLabel(chain, markItem[mark], label.name);
        else
            chain.notes.push_back(std::string(label.name) + ": not a node of this list");
        ++mark;
    }
    picture::showChain(chain);
}
