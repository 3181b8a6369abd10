// The ordered tree of treering as an outline, the circular doubly linked list its nodes are
// turned into, drawn as a chain with both links (lists.cpp) under the tree it was made of, and
// with --draw=steps the conversion between them link by link.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/dot.h"
#include "pictures/shapes.h"

using picture::Tree;
using picture::TreeLine;

namespace {

// The text of the last tree drawn, without colour: the ring is drawn under it when both fit a
// screen, since by then the tree itself has scrolled away.
std::string lastTreeText;

std::string cutText(std::size_t count)
{
    return "... " + std::to_string(count) + " more ...";
}

std::string treeText(const Tree& tree, bool colour)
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
        // The link to a node just inserted is drawn as every link just re-pointed, with '='.
        if (node.depth > 0)
            text += std::string(node.lastChild ? "`" : "|") + (node.added ? "== " : "-- ");
        if (node.side == TreeLine::Side::left)
            text += "left:  ";
        else if (node.side == TreeLine::Side::right)
            text += "right: ";
        std::size_t column = canvas.put(line, 0, text);
        if (node.cut > 0)
            canvas.put(line, column, cutText(node.cut));
        else if (node.added)
            canvas.put(line, canvas.put(line, column, node.value + "  ", Tone::added), "<- new", Tone::added);
        else
            canvas.put(line, column, node.value);
        ++line;
    }
    return canvas.text(colour);
}

// How many nodes the tree holds at each depth, down to one level below the deepest that can be
// shown: the walk goes no deeper, so it visits a few thousand nodes at most.
std::vector<std::size_t> nodesByDepth(const TwoLinkNodes& nodes)
{
    std::vector<std::size_t> counts;
    std::vector<std::pair<const void*, std::size_t>> pending;
    if (nodes.first != nullptr)
        pending.push_back({nodes.first, 0});
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        counts.resize(std::max(counts.size(), depth + 1));
        ++counts[depth];
        if (depth > picture::treeDepthShown)
            continue;
        for (const void* child : {nodes.left(node), nodes.right(node)})
            if (child != nullptr)
                pending.push_back({child, depth + 1});
    }
    return counts;
}

std::size_t subtreeSize(const TwoLinkNodes& nodes, const void* root)
{
    std::size_t count = 0;
    std::vector<const void*> pending{root};
    while (!pending.empty()) {
        const void* node = pending.back();
        pending.pop_back();
        ++count;
        for (const void* child : {nodes.left(node), nodes.right(node)})
            if (child != nullptr)
                pending.push_back(child);
    }
    return count;
}

// The deepest level shown whole: the top levels and one line for each child cut below them must
// fit treeLinesShown lines, and the outline no wider than treeDepthShown levels.
std::size_t deepestShown(const std::vector<std::size_t>& counts)
{
    std::size_t deepest = 0;
    std::size_t lines = counts.empty() ? 0 : counts[0];
    for (std::size_t depth = 0; depth < counts.size() && depth <= picture::treeDepthShown; ++depth) {
        std::size_t cut = depth + 1 < counts.size() ? counts[depth + 1] : 0;
        if (depth > 0 && lines + cut > picture::treeLinesShown)
            break;
        deepest = depth;
        lines += cut;
    }
    return deepest;
}

// The deepest level a slide shows of a tree whose levels hold `counts` nodes: at most
// slideTreeLevels levels of boxes, the runs left out below the last among them, and at most
// slideTreeWidth boxes in a level, so that the tree keeps the scale of the other slides.
std::size_t deepestOnASlide(const std::vector<std::size_t>& counts)
{
    constexpr std::size_t slideTreeLevels = 5;
    constexpr std::size_t slideTreeWidth = 6;
    std::size_t deepest = 0;
    for (std::size_t depth = 0; depth < counts.size(); ++depth) {
        bool cuts = depth + 1 < counts.size();
        std::size_t below = cuts ? counts[depth + 1] : 0;
        if (depth > 0 && (counts[depth] > slideTreeWidth || below > slideTreeWidth || depth + (cuts ? 2 : 1) > slideTreeLevels))
            break;
        deepest = depth;
    }
    return deepest;
}

// The outline in pre-order, the greater (left) side first, down to `deepest`; each child below it
// is a line that stands for its whole subtree.
std::vector<TreeLine> outline(const TwoLinkNodes& nodes, std::size_t deepest, const void* added)
{
    using Side = TreeLine::Side;
    struct Pending {
        const void* node;
        std::size_t depth;
        Side side;
        bool lastChild;
    };
    std::vector<TreeLine> lines;
    std::vector<Pending> pending;
    if (nodes.first != nullptr)
        pending.push_back({nodes.first, 0, Side::root, true});
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        if (at.depth > deepest) {
            lines.push_back({at.side, at.depth, at.lastChild, "", subtreeSize(nodes, at.node), false});
            continue;
        }
        lines.push_back({at.side, at.depth, at.lastChild, std::to_string(nodes.value(at.node)), 0, at.node == added});
        const void* left = nodes.left(at.node);
        const void* right = nodes.right(at.node);
        if (right != nullptr)
            pending.push_back({right, at.depth + 1, Side::right, true});
        if (left != nullptr)
            pending.push_back({left, at.depth + 1, Side::left, right == nullptr});
    }
    return lines;
}

// ---- In DOT ----

std::string treeDot(const Tree& tree)
{
    // Small boxes close together, so that a tree of some levels keeps to a slide at the scale of
    // the chains.
    std::string dot = graphStart("tree", tree.caption) + "  ordering=out; ranksep=0.2; nodesep=0.15;\n"
        + "  node [margin=0, height=0.3];\n";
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
                mark = "<tr><td border=\"0\" cellpadding=\"1\" colspan=\"3\">" + markText("new", addedColour) + "</td></tr>";
            dot += "  " + name + " [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"3\"" + colour
                + "><tr><td port=\"left\" width=\"16\"></td><td>" + node.value
                + "</td><td port=\"right\" width=\"16\"></td></tr>" + mark + "</table>>];\n";
        }
        parentAt.resize(node.depth + 1);
        parentAt[node.depth] = i;
        if (node.depth == 0)
            continue;
        std::string parent = itemName(parentAt[node.depth - 1]);
        dot += "  " + parent + (node.side == TreeLine::Side::left ? ":left:c" : ":right:c") + " -> " + name
            + " [tailclip=false" + (node.added ? std::string(", color=") + changedColour + ", penwidth=2" : "") + "];\n";
    }
    dot += dotLabels({{tree.label, "item0"}});
    return dot + "}\n";
}

}  // namespace

void drawTwoLinkTree(const char* moment, const char* name, TwoLinkNodes nodes, Change change)
{
    if (!pictureKept(moment))
        return;
    Tree tree{name, moment, {}};
    if (change.added != nullptr)
        tree.caption += " " + std::to_string(nodes.value(change.added));
    std::vector<std::size_t> counts = nodesByDepth(nodes);
    tree.lines = outline(nodes, deepestShown(counts), change.added);
    show(tree.caption,
        [&] {
            lastTreeText = treeText(tree, false);
            return pictureSettings().color ? treeText(tree, true) : lastTreeText;
        },
        [&] {
            Tree slide = tree;
            slide.lines = outline(nodes, deepestOnASlide(counts), change.added);
            return treeDot(slide);
        });
}

namespace {

// The ring from head along the right links, shortened like a list around the labels' nodes; each
// node's box with whether the node before it is linked back from it.
picture::Chain ringChain(const char* name, TwoLinkNodes nodes, const PointerLabel* labels, std::size_t labelCount)
{
    std::vector<const void*> marks;
    for (std::size_t i = 0; i < labelCount; ++i)
        marks.push_back(labels[i].node);
    picture::ChainCount counted = picture::countChain(nodes.first, nodes.right, marks);
    picture::Chain chain;
    chain.kind = "ring";
    chain.bothLinks = true;
    chain.ring = counted.last != nullptr && nodes.right(counted.last) == nodes.first;
    chain.ringLeftLink = chain.ring && nodes.left(nodes.first) == counted.last;
    picture::addShownNodes(chain, nodes.first, nodes.right, picture::shownRanges(counted.count, counted.marked),
        nullptr, [&](const void* node) { return picture::valueLines(nodes.value(node)); },
        picture::alongNext(nodes.right));
    for (std::size_t i = 0; i + 1 < chain.items.size(); ++i) {
        const picture::Item& next = chain.items[i + 1];
        if (chain.items[i].node != nullptr && next.node != nullptr)
            chain.items[i].linkedBack = nodes.left(next.node) == chain.items[i].node;
    }
    if (!chain.ring)
        picture::addEnd(chain);
    picture::labelNode(chain, name, nodes.first, "");
    for (std::size_t i = 0; i < labelCount; ++i)
        picture::labelNode(chain, labels[i].name, labels[i].node, ": not a node of this ring");
    return chain;
}

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

void drawTwoLinkRing(const char* moment, const char* name, TwoLinkNodes nodes, const PointerLabel* labels,
    std::size_t labelCount)
{
    if (!pictureKept(moment))
        return;
    picture::Chain chain = ringChain(name, nodes, labels, labelCount);
    chain.caption = moment;
    show(chain.caption,
        [&] {
            std::string text = picture::chainText(chain);
            // The tree above the ring, an empty line between, when both fit a screen of 24 lines
            // with the empty lines around the picture and a line of the dialogue.
            if (!lastTreeText.empty() && lineCount(lastTreeText) + 1 + lineCount(text) + 3 <= 24)
                text = lastTreeText + "\n" + text;
            return text;
        },
        [&] { return picture::chainDot(chain); });
}

// ---- The tree becoming a ring, link by link ----
//
// Halfway through, the nodes form neither a tree nor a ring, so each picture lists them in the
// order the ring will have (the tree's in-order, recorded before any link changed) and gives each
// node's left and right link as it is at that moment, the two just made marked.

namespace {

struct Conversion {
    std::vector<const void*> order;                                // the nodes in order
    std::vector<std::pair<const void*, std::size_t>> positions;   // sorted by node
    std::vector<const void*> parents;                              // each node's parent in the tree, in order
};
Conversion conversion;

// The tree's nodes in order, the greater (left) side first.
void recordOrder(const TwoLinkNodes& nodes)
{
    conversion = {};
    std::vector<const void*> pending;
    for (const void* node = nodes.first; node != nullptr || !pending.empty();) {
        for (; node != nullptr; node = nodes.left(node))
            pending.push_back(node);
        node = pending.back();
        pending.pop_back();
        conversion.positions.push_back({node, conversion.order.size()});
        conversion.order.push_back(node);
        node = nodes.right(node);
    }
    std::sort(conversion.positions.begin(), conversion.positions.end());
}


std::size_t positionOf(const void* node)
{
    auto found = std::lower_bound(conversion.positions.begin(), conversion.positions.end(),
        std::pair<const void*, std::size_t>{node, 0});
    if (node == nullptr || found == conversion.positions.end() || found->first != node)
        return picture::nowhere;
    return found->second;
}

// Each node's parent in the tree as it was, by its position in order.
void recordParents(const TwoLinkNodes& nodes)
{
    conversion.parents.assign(conversion.order.size(), nullptr);
    for (const void* node : conversion.order)
        for (const void* child : {nodes.left(node), nodes.right(node)})
            if (std::size_t at = positionOf(child); at != picture::nowhere)
                conversion.parents[at] = node;
}

// One row of the picture: a node, or the rows left out ("... N more ...").
struct LinkRow {
    std::string label;  // the program's pointers that point at the node
    std::string left;
    std::string value;
    std::string right;
    bool leftChanged = false;
    bool rightChanged = false;
    std::size_t hidden = 0;
};

struct LinkTable {
    std::string caption;
    std::vector<LinkRow> rows;
    std::vector<std::string> notes;
    std::vector<std::string> pending;  // a call returning: the calls still pending, the first at the top
};

// The calls of a recursion over the tree still pending as the call over `node` returns: one over
// each of its ancestors, the root's first, the middle ones left out of a deep branch.
std::vector<std::string> pendingCalls(const TwoLinkNodes& nodes, const char* function, const char* parameter,
    const void* node, picture::Shortening shortening = picture::listShortening)
{
    std::vector<const void*> branch;
    for (std::size_t at = positionOf(node); at != picture::nowhere;) {
        const void* parent = conversion.parents[at];
        if (parent == nullptr)
            break;
        branch.insert(branch.begin(), parent);
        at = positionOf(parent);
    }
    std::vector<std::string> lines;
    if (branch.empty()) {
        lines.push_back("No call is pending: the recursion is over.");
        return lines;
    }
    lines.push_back("The calls still pending, the first at the top:");
    std::size_t at = 0;
    for (const picture::Range& range : picture::shownRanges(branch.size(), {}, shortening)) {
        if (range.begin > at)
            lines.push_back(std::string(2 * (lines.size() - 1), ' ') + "... " + std::to_string(range.begin - at)
                + " more calls ...");
        for (at = range.begin; at < range.end; ++at)
            lines.push_back(std::string(std::min<std::size_t>(2 * (lines.size() - 1), 40), ' ') + maskedText(function)
                + "(" + maskedText(parameter) + " -> " + std::to_string(nodes.value(branch[at])) + ")");
    }
    return lines;
}

std::string linkTarget(const TwoLinkNodes& nodes, const void* target)
{
    return target == nullptr ? "NULL" : std::to_string(nodes.value(target));
}

LinkTable linkTable(const char* moment, const TwoLinkNodes& nodes, const void* before, const void* after,
    const PointerLabel* labels, std::size_t labelCount)
{
    LinkTable table{moment, {}, {}, {}};
    std::vector<std::size_t> marked{positionOf(before), positionOf(after)};
    for (std::size_t i = 0; i < labelCount; ++i) {
        marked.push_back(positionOf(labels[i].node));
        if (marked.back() == picture::nowhere)
            table.notes.push_back(maskedText(labels[i].name) + ": not one of the tree's nodes");
    }
    std::size_t at = 0;
    for (const picture::Range& range : picture::shownRanges(conversion.order.size(), marked)) {
        if (range.begin > at)
            table.rows.push_back({"", "", "", "", false, false, range.begin - at});
        for (at = range.begin; at < range.end; ++at) {
            const void* node = conversion.order[at];
            LinkRow row{"", linkTarget(nodes, nodes.left(node)), std::to_string(nodes.value(node)),
                linkTarget(nodes, nodes.right(node)), node == after && before != nullptr,
                node == before && after != nullptr, 0};
            for (std::size_t i = 0; i < labelCount; ++i)
                if (labels[i].node == node)
                    row.label += (row.label.empty() ? "" : ", ") + maskedText(labels[i].name);
            table.rows.push_back(row);
        }
    }
    return table;
}

std::string linkText(const std::string& target, bool changed)
{
    return (changed ? "=> " : "-> ") + target;
}

std::string linkTableText(const LinkTable& table, bool colour)
{
    std::size_t labelWidth = 0;
    std::size_t leftWidth = std::string("left").size();
    std::size_t valueWidth = std::string("value").size();
    bool changed = false;
    for (const LinkRow& row : table.rows) {
        changed = changed || row.leftChanged || row.rightChanged;
        labelWidth = std::max(labelWidth, row.label.empty() ? 0 : widthOf(row.label) + 4);
        leftWidth = std::max(leftWidth, widthOf(linkText(row.left, false)));
        valueWidth = std::max(valueWidth, widthOf(row.value));
    }
    Canvas canvas;
    std::size_t line = 0;
    std::size_t leftColumn = labelWidth;
    std::size_t valueColumn = leftColumn + leftWidth + 3;
    std::size_t rightColumn = valueColumn + valueWidth + 3;
    canvas.put(line, leftColumn, "left");
    canvas.put(line, valueColumn, "value");
    canvas.put(line++, rightColumn, "right");
    for (const LinkRow& row : table.rows) {
        if (row.hidden > 0) {
            canvas.put(line++, valueColumn, cutText(row.hidden));
            continue;
        }
        if (!row.label.empty())
            canvas.put(line, 0, row.label + " ->");
        canvas.put(line, leftColumn, linkText(row.left, row.leftChanged), row.leftChanged ? Tone::changed : Tone::plain);
        canvas.put(line, valueColumn + valueWidth - widthOf(row.value), row.value);
        canvas.put(line++, rightColumn, linkText(row.right, row.rightChanged),
            row.rightChanged ? Tone::changed : Tone::plain);
    }
    if (changed)
        canvas.put(line++, 0, "=> the links just made", Tone::changed);
    for (const std::string& note : table.notes)
        canvas.put(line++, 0, note);
    if (!table.pending.empty())
        ++line;
    for (const std::string& call : table.pending)
        canvas.put(line++, 0, call);
    return canvas.text(colour);
}

// In DOT: the nodes in order in rows of conversionRow, each box with its left link, its value and
// its right link; the right links curve above the row, the left links below it, dashed; the two
// links just made coloured.
// The conversion's rows as a slide shows them: at most two rows of boxes. The rows that tell the
// moment are kept (the first, those a pointer names, those whose links were just made), then the
// first and the last rows in turn while there is room; each run of the others becomes one run
// left out.
LinkTable conversionOnASlide(const LinkTable& table, std::size_t most)
{
    const std::size_t count = table.rows.size();
    if (count <= most)
        return table;
    std::vector<bool> kept(count, false);
    kept[0] = true;
    for (std::size_t i = 0; i < count; ++i) {
        const LinkRow& row = table.rows[i];
        kept[i] = kept[i] || (row.hidden == 0 && (!row.label.empty() || row.leftChanged || row.rightChanged));
    }
    picture::keepForSlide(kept, most);
    LinkTable fitted = table;
    fitted.rows.clear();
    for (std::size_t i = 0; i < count;) {
        if (kept[i]) {
            fitted.rows.push_back(table.rows[i++]);
            continue;
        }
        LinkRow run;
        for (; i < count && !kept[i]; ++i)
            run.hidden += table.rows[i].hidden > 0 ? table.rows[i].hidden : 1;
        fitted.rows.push_back(run);
    }
    return fitted;
}

// The conversion's rows: places one width, that of the box of the widest value, and as many to a
// row as a slide's width holds, at most five, so that ten nodes of small values take two rows.
struct ConversionRows {
    std::string slot;  // inches
    std::size_t perRow = 5;
};

ConversionRows conversionRows(const LinkTable& table)
{
    std::size_t widest = 0;
    for (const LinkRow& row : table.rows)
        widest = std::max(widest, widthOf(row.value));
    // The two links' fields take 48 points, the value's field 8.4 points a character and 6 of
    // padding (28 at least), the borders 4 more; 72 points to the inch.
    double inches = (48.0 + std::max(28.0, static_cast<double>(widest) * 8.4 + 6) + 4) / 72;
    for (const LinkRow& row : table.rows)
        if (row.hidden > 0)
            inches = std::max(inches, leftOutInches(row.hidden));
    constexpr double slideWidth = 6.1;
    constexpr double between = 0.1;  // the graph's nodesep
    ConversionRows rows;
    rows.perRow = std::clamp<std::size_t>(static_cast<std::size_t>((slideWidth + between) / (inches + between)), 1, 5);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", inches);
    rows.slot = text;
    return rows;
}

std::string linkTableDot(const LinkTable& table, const ConversionRows& geometry)
{
    const std::size_t conversionRow = geometry.perRow;
    const char* const conversionSlot = geometry.slot.c_str();
    std::vector<std::string> notes = table.notes;
    notes.push_back("solid arrows: right; dashed arrows: left");
    notes.insert(notes.end(), table.pending.begin(), table.pending.end());
    std::string dot = graphStart("conversion", table.caption, notes) + "  ranksep=0.15; nodesep=0.1;\n";
    std::vector<std::string> names;
    std::vector<std::string> labelsAbove;
    std::vector<std::pair<std::string, std::string>> labels;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const LinkRow& row = table.rows[i];
        std::string name = itemName(i);
        if (row.hidden > 0) {
            dot += "  " + name + " [label=" + hiddenLabel(leftOutText(row.hidden)) + "];\n";
        } else {
            auto cell = [](const char* port, const std::string& target) {
                std::string text = target == "NULL" ? "<font point-size=\"8\">NULL</font>" : "";
                return std::string("<td port=\"") + port + "\" width=\"24\" cellpadding=\"2\">" + text + "</td>";
            };
            dot += "  " + name + " [label=<" + tableStart + "><tr>" + cell("left", row.left) + "<td port=\"value\" width=\"28\">"
                + htmlEscaped(row.value) + "</td>" + cell("right", row.right) + "</tr></table>>, margin=0, width="
                + conversionSlot + "];\n";
        }
        names.push_back(name);
        labelsAbove.push_back(row.label.empty() ? std::string() : itemName(labels.size(), "label"));
        if (row.hidden == 0 && !row.label.empty())
            labels.push_back({row.label, name});
        if (i > 0 && i % conversionRow != 0)
            dot += "  " + itemName(i - 1) + " -> " + name + " [style=invis];\n";
    }
    return dot + dotRows(names, labelsAbove, conversionRow, conversionSlot) + dotLabels(labels);
}

void addLinkEdges(std::string& dot, const LinkTable& table, const std::vector<const void*>& shown,
    const TwoLinkNodes& nodes)
{
    auto rowOf = [&](const void* node) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == node && node != nullptr)
                return i;
        return picture::nowhere;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == nullptr)
            continue;
        const LinkRow& row = table.rows[i];
        std::size_t right = rowOf(nodes.right(shown[i]));
        std::size_t left = rowOf(nodes.left(shown[i]));
        std::string changed = std::string(", color=") + changedColour + ", penwidth=2";
        if (right != picture::nowhere)
            dot += "  " + itemName(i) + ":right:n -> " + itemName(right) + ":value:n [tailclip=false, constraint=false"
                + (row.rightChanged ? changed : "") + "];\n";
        if (left != picture::nowhere)
            dot += "  " + itemName(i) + ":left:s -> " + itemName(left) + ":value:s [tailclip=false, constraint=false, "
                + "style=dashed" + (row.leftChanged ? changed : "") + "];\n";
    }
}

}  // namespace

void drawTwoLinkConversion(const char* moment, TwoLinkNodes nodes, bool start, const void* before, const void* after,
    const PointerLabel* labels, std::size_t labelCount, const char* returning)
{
    if (start) {
        recordOrder(nodes);
        recordParents(nodes);
    }
    if (!pictureKept(moment))
        return;
    LinkTable table = linkTable(moment, nodes, before, after, labels, labelCount);
    if (returning != nullptr && labelCount > 0)
        table.pending = pendingCalls(nodes, returning, labels[0].name, labels[0].node);
    show(table.caption, [&] { return linkTableText(table, pictureSettings().color); },
        [&] {
            // The nodes each row shows, for the links between the rows.
            ConversionRows geometry = conversionRows(table);
            LinkTable slide = conversionOnASlide(table, 2 * geometry.perRow);
            // The calls still pending in the caption, fewer of them, for a slide's height.
            if (returning != nullptr && labelCount > 0)
                slide.pending = pendingCalls(nodes, returning, labels[0].name, labels[0].node, {1, 2, 1});
            std::vector<const void*> shown;
            std::size_t at = 0;
            for (const LinkRow& row : slide.rows) {
                shown.push_back(row.hidden > 0 ? nullptr : conversion.order[at]);
                at += row.hidden > 0 ? row.hidden : 1;
            }
            std::string dot = linkTableDot(slide, geometry);
            addLinkEdges(dot, slide, shown, nodes);
            return dot + "}\n";
        });
}
