// The ordered tree of treering as an outline, and the circular doubly linked list its nodes are
// turned into, drawn as a chain with both links (lists.cpp).
#include <cstddef>
#include <string>
#include <vector>

#include "pictures/canvas.h"
#include "pictures/draw.h"
#include "pictures/picture.h"

using picture::Tree;
using picture::TreeLine;

namespace {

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

// How many nodes the tree under root holds, counted by a walk.
std::size_t treeSize(const TwoLinkNodes& nodes)
{
    std::size_t count = 0;
    std::vector<const void*> pending;
    if (nodes.first != nullptr)
        pending.push_back(nodes.first);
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

}  // namespace

void drawTwoLinkTree(const char* name, TwoLinkNodes nodes)
{
    using Side = TreeLine::Side;
    struct Pending {
        const void* node;
        std::size_t depth;
        Side side;
        bool lastChild;
    };
    Tree tree{name, {}, 0};
    std::size_t shown = 0;
    std::vector<Pending> pending;
    if (nodes.first != nullptr)
        pending.push_back({nodes.first, 0, Side::root, true});
    while (!pending.empty() && tree.lines.size() < picture::treeLinesShown) {
        Pending at = pending.back();
        pending.pop_back();
        tree.lines.push_back({at.side, at.depth, at.lastChild, std::to_string(nodes.value(at.node))});
        ++shown;
        const void* left = nodes.left(at.node);
        const void* right = nodes.right(at.node);
        if (left == nullptr && right == nullptr)
            continue;
        if (at.depth == picture::treeDepthShown) {
            tree.lines.push_back({Side::cut, at.depth + 1, true, "..."});
            continue;
        }
        if (right != nullptr)
            pending.push_back({right, at.depth + 1, Side::right, true});
        if (left != nullptr)
            pending.push_back({left, at.depth + 1, Side::left, right == nullptr});
    }
    std::size_t count = treeSize(nodes);
    tree.hidden = count > shown ? count - shown : 0;
    emit(textPicturesOn() ? treeText(tree) : "", dotPicturesOn() ? picture::treeDot(tree) : "");
}

void drawTwoLinkRing(const char* name, TwoLinkNodes nodes)
{
    picture::Chain chain;
    chain.kind = "ring";
    chain.bothLinks = true;
    const void* head = nodes.first;
    std::size_t count = 0;
    const void* last = nullptr;
    for (const void* node = head; node != nullptr && (count == 0 || node != head); node = nodes.right(node)) {
        last = node;
        ++count;
    }
    chain.ring = last != nullptr && nodes.right(last) == head;
    chain.ringLeftLink = chain.ring && nodes.left(head) == last;
    bool whole = count <= picture::firstShown + picture::lastShown + picture::minHidden;
    // Each node's box, with whether the node before it is linked back from it.
    auto addRun = [&](const std::vector<const void*>& run) {
        const void* previous = nullptr;
        for (const void* node : run) {
            if (previous != nullptr)
                chain.items.back().linkedBack = nodes.left(node) == previous;
            picture::addNode(chain, picture::valueLines(nodes.value(node)));
            previous = node;
        }
    };
    std::vector<const void*> front;
    const void* node = head;
    for (std::size_t index = 0; index < (whole ? count : picture::firstShown); ++index, node = nodes.right(node))
        front.push_back(node);
    addRun(front);
    if (!whole) {
        picture::addHidden(chain, count - picture::firstShown - picture::lastShown);
        std::vector<const void*> tail(picture::lastShown);
        node = last;
        for (std::size_t index = picture::lastShown; index > 0; --index, node = nodes.left(node))
            tail[index - 1] = node;
        addRun(tail);
    }
    if (!chain.ring)
        picture::addEnd(chain);
    picture::addLabel(chain, 0, name);
    picture::showChain(chain);
}
