// Pictures of the structures the programs build: boxes for nodes and records, arrows for links,
// the program's pointer names as labels above them. With --draw a picture goes to standard
// output as plain text, in order with the dialogue; with --dot=FILE the same picture goes into
// FILE as a Graphviz graph. Each program makes one call per step that changes its structure;
// with neither option that call does nothing and prints nothing.
//
// A long structure is shown by its first and last nodes with "... N more ..." between, and a
// deep or large tree by its top, so a picture stays about a screen and the work per picture is
// bounded, except where the whole list must be walked to find its last nodes (drawList).
//
// The calls are templates over the program's own node types, which stay in the programs: a node
// has `value` (an int) and `next`, a register record has `number`, `name`, `designation` and
// `next`, a tree node has `value`, `left` and `right`, a person has `age` and `name`.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "node_pool.h"

// ---- Where pictures go (set once by the command line) ----

// Text pictures on standard output.
void drawAsText(bool on);
// Graphviz graphs into this file (nullptr: none). The file stays open until finishDot().
void drawAsDot(std::FILE* file);
// Whether any picture is wanted; every call below returns at once when not.
bool drawingOn();
// Closes the DOT file: false when a write to it failed (then errno says why).
bool finishDot();

// liveNodes<Node>() (node_pool.h): in a program where every allocated node of a type is in the
// one structure (staffroll's register, treering's tree), it is also the size of that structure,
// which drawRegister and drawTree rely on.

// ---- The pictures' content, filled by the templates below and drawn in draw.cpp ----

namespace picture {

// How many nodes a long chain shows: its first and last ones, and the neighbours of a marked
// node. A run of minHidden nodes or fewer is shown rather than hidden.
constexpr std::size_t firstShown = 8;
constexpr std::size_t lastShown = 4;
constexpr std::size_t minHidden = 3;
// Register records are large boxes: fewer of them.
constexpr std::size_t recordsShown = 6;
// A position that is not in the list (a null mark, or one that points elsewhere).
constexpr std::size_t nowhere = static_cast<std::size_t>(-1);

// One place in a chain: a node's box, a run of hidden nodes, or the NULL that ends a list.
struct Item {
    enum class Kind : unsigned char { node, hidden, end };
    Kind kind = Kind::node;
    std::vector<std::string> lines;  // node: the box's text, one entry a line
    std::size_t hidden = 0;          // hidden: how many nodes this stands for
    std::string label;               // the pointer names that point here, joined
    bool linkedBack = true;          // both links: the next item's left link points here
};

struct Chain {
    const char* kind = "list";    // names the graph in the DOT file
    std::vector<Item> items;
    bool bothLinks = false;       // doubly linked: right (next) and left (previous)
    bool ring = false;            // the last item links back to the first
    bool ringLeftLink = false;    // both links: the first item's left link goes to the last
    std::vector<std::string> notes;  // lines under the picture ("leading: not in the list")
};

void addNode(Chain& chain, std::vector<std::string> lines);
void addHidden(Chain& chain, std::size_t count);
void addEnd(Chain& chain);
void addLabel(Chain& chain, std::size_t item, const char* name);
void showChain(const Chain& chain);

std::vector<std::string> valueLines(int value);
std::vector<std::string> recordLines(int number, const char* name, std::size_t nameCapacity,
    const char* designation, std::size_t designationCapacity);

// Which node positions [begin, end) a chain of `count` nodes shows: the first and last nodes
// and the neighbours of each marked position (a position of count or more marks nothing).
struct Range {
    std::size_t begin;
    std::size_t end;
};
std::vector<Range> shownRanges(std::size_t count, const std::vector<std::size_t>& marked);

struct TreeLine {
    enum class Side : unsigned char { root, left, right, cut };
    Side side = Side::root;  // cut: the subtree below goes deeper than the picture
    std::size_t depth = 0;
    bool lastChild = true;   // no sibling follows below it
    std::string value;
};

struct Tree {
    std::string label;
    std::vector<TreeLine> lines;
    std::size_t hidden = 0;  // nodes of the tree not shown
};

constexpr std::size_t treeDepthShown = 12;
constexpr std::size_t treeLinesShown = 24;
void showTree(const Tree& tree);

struct PersonRecord {
    std::string label;  // "persons[2]"
    int age = 0;
    int buffer = -1;    // the name buffer it refers to; -1: NULL; -2: none of the buffers
};

struct NameBuffer {
    std::string label;  // "name", "names[2]"
    const char* start = nullptr;
    std::size_t capacity = 0;
};

struct Persons {
    std::vector<PersonRecord> records;
    std::vector<NameBuffer> buffers;
};

int bufferHolding(const std::vector<NameBuffer>& buffers, const char* name);
void showPersons(const Persons& persons);

template <typename Node>
std::vector<std::string> boxLines(const Node& node)
{
    if constexpr (requires { node.number; node.name; node.designation; })
        return recordLines(node.number, node.name, sizeof node.name, node.designation, sizeof node.designation);
    else
        return valueLines(node.value);
}

// The next node along the chain, or nullptr at its end or where it comes back to the start.
template <typename Node>
const Node* following(const Node* node, const Node* start)
{
    return node->next == start ? nullptr : node->next;
}

// Up to `limit` nodes from `first` along next, into the chain; returns the last one taken.
template <typename Node>
const Node* takeNodes(Chain& chain, const Node* first, std::size_t limit)
{
    const Node* last = nullptr;
    for (const Node* node = first; node != nullptr && limit > 0; node = node->next, --limit) {
        addNode(chain, boxLines(*node));
        last = node;
    }
    return last;
}

template <typename Node>
struct Mark {
    const char* name;
    const Node* node;
};

template <typename Person>
void addPersons(Persons& picture, const char* name, const Person* records, std::size_t count, bool indexed)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::string label = indexed ? std::string(name) + "[" + std::to_string(i) + "]" : name;
        picture.records.push_back({label, records[i].age, bufferHolding(picture.buffers, records[i].name)});
    }
}

}  // namespace picture

// ---- The calls the programs make ----

// A singly linked list from head, with the pointer name above its first node, and optional marks
// (pointer names above the nodes they point to; a null mark points at the list's NULL). A list
// whose last node links back to its first node is drawn as the ring it is, closing link and all.
// The whole list is walked (twice) to find its length, its last nodes and the marks.
template <typename Node>
void drawList(const char* name, const Node* head,
    std::initializer_list<picture::Mark<std::type_identity_t<Node>>> marks = {})
{
    if (!drawingOn())
        return;
    std::size_t count = 0;
    const Node* last = nullptr;
    std::vector<std::size_t> marked(marks.size(), picture::nowhere);
    for (const Node* node = head; node != nullptr; node = picture::following(node, head)) {
        std::size_t mark = 0;
        for (const auto& each : marks) {
            if (each.node == node && marked[mark] == picture::nowhere)
                marked[mark] = count;
            ++mark;
        }
        last = node;
        ++count;
    }
    picture::Chain chain;
    chain.ring = last != nullptr && last->next == head;
    chain.kind = chain.ring ? "ring" : "list";
    std::vector<picture::Range> ranges = picture::shownRanges(count, marked);
    std::vector<std::size_t> markItem(marks.size(), picture::nowhere);
    std::size_t index = 0;
    auto range = ranges.begin();
    for (const Node* node = head; node != nullptr && range != ranges.end();
         node = picture::following(node, head), ++index) {
        if (index < range->begin)
            continue;
        for (std::size_t mark = 0; mark < marked.size(); ++mark)
            if (marked[mark] == index)
                markItem[mark] = chain.items.size();
        picture::addNode(chain, picture::boxLines(*node));
        if (index + 1 == range->end && ++range != ranges.end())
            picture::addHidden(chain, range->begin - index - 1);
    }
    if (!chain.ring)
        picture::addEnd(chain);
    picture::addLabel(chain, 0, name);
    std::size_t mark = 0;
    for (const auto& each : marks) {
        if (each.node == nullptr && !chain.ring)
            picture::addLabel(chain, chain.items.size() - 1, each.name);
        else if (markItem[mark] != picture::nowhere)
            picture::addLabel(chain, markItem[mark], each.name);
        else
            chain.notes.push_back(std::string(each.name) + ": not a node of this list");
        ++mark;
    }
    picture::showChain(chain);
}

// A queue kept as a list from front to rear with its length: front, the first nodes, "... N
// more ...", rear and NULL. Only the nodes shown are visited, so a picture costs the same at any
// length.
template <typename Node>
void drawQueue(const Node* front, const Node* rear, long long count)
{
    if (!drawingOn())
        return;
    using picture::firstShown;
    picture::Chain chain;
    chain.kind = "queue";
    std::size_t length = count > 0 ? static_cast<std::size_t>(count) : 0;
    bool whole = length <= firstShown + picture::lastShown + picture::minHidden;
    const Node* last = picture::takeNodes(chain, front, whole ? length : firstShown);
    if (!whole && rear != nullptr && rear != last) {
        picture::addHidden(chain, length - firstShown - 1);
        picture::addNode(chain, picture::boxLines(*rear));
        last = rear;
    }
    picture::addEnd(chain);
    picture::addLabel(chain, 0, "front");
    if (last == rear)
        picture::addLabel(chain, rear == nullptr ? 0 : chain.items.size() - 2, "rear");
    else
        chain.notes.push_back("rear: not among the nodes shown");
    picture::showChain(chain);
}

// A list of records from head, newest first: the first records, "... N more ..." and NULL, with
// the number of records taken from liveNodes<Node>(), so a picture costs the same at any length.
template <typename Node>
void drawRegister(const char* name, const Node* head)
{
    if (!drawingOn())
        return;
    picture::Chain chain;
    chain.kind = "register";
    std::size_t length = liveNodes<Node>();
    bool whole = length <= picture::recordsShown + picture::minHidden;
    const Node* last = picture::takeNodes(chain, head, whole ? length : picture::recordsShown);
    if (last != nullptr && last->next != nullptr)
        picture::addHidden(chain, length > chain.items.size() ? length - chain.items.size() : 0);
    picture::addEnd(chain);
    picture::addLabel(chain, 0, name);
    picture::showChain(chain);
}

// A circular doubly linked list from head (right: next, left: previous): both links between
// neighbours and both closing links. The ring is walked once along right to count it; the last
// nodes are reached along left.
template <typename Node>
void drawDoubleRing(const char* name, const Node* head)
{
    if (!drawingOn())
        return;
    picture::Chain chain;
    chain.kind = "ring";
    chain.bothLinks = true;
    std::size_t count = 0;
    const Node* last = nullptr;
    for (const Node* node = head; node != nullptr && (count == 0 || node != head); node = node->right) {
        last = node;
        ++count;
    }
    chain.ring = last != nullptr && last->right == head;
    chain.ringLeftLink = chain.ring && head->left == last;
    bool whole = count <= picture::firstShown + picture::lastShown + picture::minHidden;
    const Node* previous = nullptr;
    std::size_t index = 0;
    for (const Node* node = head; index < (whole ? count : picture::firstShown); node = node->right, ++index) {
        if (previous != nullptr)
            chain.items.back().linkedBack = node->left == previous;
        picture::addNode(chain, picture::valueLines(node->value));
        previous = node;
    }
    if (!whole) {
        picture::addHidden(chain, count - picture::firstShown - picture::lastShown);
        std::vector<const Node*> tail;
        for (const Node* node = last; tail.size() < picture::lastShown; node = node->left)
            tail.insert(tail.begin(), node);
        previous = nullptr;
        for (const Node* node : tail) {
            if (previous != nullptr)
                chain.items.back().linkedBack = node->left == previous;
            picture::addNode(chain, picture::valueLines(node->value));
            previous = node;
        }
    }
    if (!chain.ring)
        picture::addEnd(chain);
    picture::addLabel(chain, 0, name);
    picture::showChain(chain);
}

// An ordered tree from root, as an outline: each node under its parent with the link it hangs
// from (left or right). Deep branches are cut at a depth and the outline at a number of lines, so
// only the nodes shown are visited; how many are not shown comes from liveNodes<Node>(), every
// node of the type being in the tree (as in treering).
template <typename Node>
void drawTree(const char* name, const Node* root)
{
    if (!drawingOn())
        return;
    using Side = picture::TreeLine::Side;
    struct Pending {
        const Node* node;
        std::size_t depth;
        Side side;
        bool lastChild;
    };
    picture::Tree tree{name, {}, 0};
    std::size_t shown = 0;
    std::vector<Pending> pending;
    if (root != nullptr)
        pending.push_back({root, 0, Side::root, true});
    while (!pending.empty() && tree.lines.size() < picture::treeLinesShown) {
        Pending at = pending.back();
        pending.pop_back();
        tree.lines.push_back({at.side, at.depth, at.lastChild, std::to_string(at.node->value)});
        ++shown;
        const Node* left = at.node->left;
        const Node* right = at.node->right;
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
    std::size_t count = liveNodes<Node>();
    tree.hidden = count > shown ? count - shown : 0;
    picture::showTree(tree);
}

// Records of an age and a name reference, and the name buffers they refer to: records that refer
// into the same buffer point at one shared box. A record not yet filled shows what it holds.
// One record and one buffer:
template <typename Person, std::size_t Capacity>
    requires requires(const Person& person) { person.age; person.name; }
void drawPersons(const char* recordName, const Person& record, const char* bufferName, const char (&buffer)[Capacity])
{
    if (!drawingOn())
        return;
    picture::Persons persons{{}, {{bufferName, buffer, Capacity}}};
    picture::addPersons(persons, recordName, &record, 1, false);
    picture::showPersons(persons);
}

// An array of records and one buffer.
template <typename Person, std::size_t Records, std::size_t Capacity>
void drawPersons(const char* recordsName, const Person (&records)[Records], const char* bufferName,
    const char (&buffer)[Capacity])
{
    if (!drawingOn())
        return;
    picture::Persons persons{{}, {{bufferName, buffer, Capacity}}};
    picture::addPersons(persons, recordsName, records, Records, true);
    picture::showPersons(persons);
}

// An array of records and an array of buffers.
template <typename Person, std::size_t Records, std::size_t Buffers, std::size_t Capacity>
void drawPersons(const char* recordsName, const Person (&records)[Records], const char* buffersName,
    const char (&buffers)[Buffers][Capacity])
{
    if (!drawingOn())
        return;
    picture::Persons persons;
    for (std::size_t i = 0; i < Buffers; ++i)
        persons.buffers.push_back({std::string(buffersName) + "[" + std::to_string(i) + "]", buffers[i], Capacity});
    picture::addPersons(persons, recordsName, records, Records, true);
    picture::showPersons(persons);
}

// The values of an array, by index, with the elements equal to key marked.
void drawArray(const char* name, const int* values, int size, int key);

// A pointer to an int: the address it holds, and the variable at that address with its value.
void drawPointer(const char* pointerName, const int* pointer, const char* variableName);
