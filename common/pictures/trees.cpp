// The ordered tree of treering as an outline, and the circular doubly linked list its nodes are
// turned into, drawn as a chain with both links (lists.cpp) under the tree it was made of.
#include <algorithm>
#include <cstddef>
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
        if (node.depth > 0)
            text += node.lastChild ? "`-- " : "|-- ";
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

}  // namespace

void drawTwoLinkTree(const char* moment, const char* name, TwoLinkNodes nodes, Change change)
{
    if (!pictureKept(moment))
        return;
    Tree tree{name, moment, {}};
    if (change.added != nullptr)
        tree.caption += " " + std::to_string(nodes.value(change.added));
    tree.lines = outline(nodes, deepestShown(nodesByDepth(nodes)), change.added);
    show(tree.caption,
        [&] {
            lastTreeText = treeText(tree, false);
            return pictureSettings().color ? treeText(tree, true) : lastTreeText;
        },
        [&] { return treeDot(tree); });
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
