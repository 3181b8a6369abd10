// Pictures of the structures the programs build: boxes for nodes and records, arrows for links,
// the program's pointer names as labels above them, and what just changed marked. With --draw a
// picture goes to standard output as plain text, in order with the dialogue; with --dot=FILE the
// same picture goes into FILE as a Graphviz graph, captioned with the moment it shows. With neither
// option a call does nothing and prints nothing, at the cost of one test.
//
// A program makes one call at the moment a picture shows, and the call says which moment: either
// its name does (drawPairCompared, drawPendingCalls), or its first argument, the caption, does
// ("list entered", "after enqueue"). Calls named ...Step are drawn only with --draw=steps; the
// others at the key moments --draw shows too.
//
// The node types stay in the programs. The calls below are thin: each hands the picture code
// (lists.cpp, queue_register.cpp, trees.cpp, calls.cpp, records.cpp) a way to read the program's
// nodes: a node has `value` (an int) and `next`; a register record has `number`, `name`,
// `designation` and `next`; a tree node has `value`, `left` and `right`; a person has `age` and
// `name`.
#pragma once

#include <cstddef>
#include <initializer_list>

// Whether pictures are drawn at key moments (--draw, --draw=steps or --dot), and at every step
// (--draw=steps).
bool drawingOn();
bool drawingEveryStep();

// A pointer of the program, shown by its name above the node it points to. A null pointer points
// at the NULL that ends a list.
struct PointerLabel {
    const char* name;
    const void* node;
};

// What changed in a structure since the last picture of it: the node just added, or the node just
// unlinked, still allocated, which the picture shows apart from the structure it left.
struct Change {
    const void* added = nullptr;
    const void* unlinked = nullptr;
};
inline Change justAdded(const void* node)
{
    return {node, nullptr};
}
inline Change justUnlinked(const void* node)
{
    return {nullptr, node};
}
constexpr Change noChange{};

// How the picture code reads a program's nodes: the first node, and functions that give a node's
// fields.
struct LinkedNodes {
    const void* first;
    const void* (*next)(const void* node);
    int (*value)(const void* node);
};

struct RecordFields {
    int number;
    const char* name;
    std::size_t nameCapacity;
    const char* designation;
    std::size_t designationCapacity;
};

struct LinkedRecords {
    const void* first;
    const void* (*next)(const void* record);
    RecordFields (*fields)(const void* record);
};

// Nodes with two links: a tree (left, right), or a doubly linked ring (left: previous, right: next).
struct TwoLinkNodes {
    const void* first;
    const void* (*left)(const void* node);
    const void* (*right)(const void* node);
    int (*value)(const void* node);
};

struct PersonFields {
    int age;
    const char* name;
};

// ---- The pictures, drawn by the non-template code ----

// When a picture is drawn: at a key moment, which --draw, --draw=steps and --dot all show, or at
// a step, which only --draw=steps shows.
enum class When : unsigned char { keyMoment, everyStep };

void drawLinkedList(const char* caption, When when, const char* name, LinkedNodes nodes, const PointerLabel* labels,
    std::size_t labelCount, Change change);
void drawComparedPair(const char* name, LinkedNodes nodes, PointerLabel left, PointerLabel right);
void drawComparedLists(const char* firstName, LinkedNodes first, const char* secondName, LinkedNodes second);
void drawLinkedQueue(const char* caption, LinkedNodes nodes, const void* rear, long long count, Change change);
void drawLinkedRegister(const char* caption, const char* name, LinkedRecords records, const PointerLabel* labels,
    std::size_t labelCount, Change change);
void drawTwoLinkTree(const char* caption, When when, const char* name, TwoLinkNodes nodes, Change change);
void drawTwoLinkRing(const char* caption, const char* name, TwoLinkNodes nodes, const PointerLabel* labels,
    std::size_t labelCount);
void drawPendingListCalls(const char* function, const char* parameter, LinkedNodes nodes);
void drawPendingCharacterCalls(const char* function, const char* parameter, const char* text);
void drawPendingIndexCalls(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int key);
void drawPendingTreeCalls(const char* function, const char* parameter, TwoLinkNodes nodes);
// Records, each as `recordsName` (one record) or `recordsName[i]`, and the name buffers they may
// refer to: `buffers` holds bufferCount buffers of `capacity` bytes one after the other, named
// `buffersName` (one buffer) or `buffersName[i]`.
void drawPersonRecords(const char* caption, const char* recordsName, const PersonFields* records,
    std::size_t recordCount, bool indexed, const char* buffersName, const char* buffers, std::size_t bufferCount,
    std::size_t capacity, bool buffersIndexed);

template <typename Node>
LinkedNodes linkedNodes(const Node* first)
{
    return {first, [](const void* node) -> const void* { return static_cast<const Node*>(node)->next; },
        [](const void* node) { return static_cast<const Node*>(node)->value; }};
}

template <typename Node>
TwoLinkNodes twoLinkNodes(const Node* first)
{
    return {first, [](const void* node) -> const void* { return static_cast<const Node*>(node)->left; },
        [](const void* node) -> const void* { return static_cast<const Node*>(node)->right; },
        [](const void* node) { return static_cast<const Node*>(node)->value; }};
}

template <typename Record>
LinkedRecords linkedRecords(const Record* first)
{
    return {first, [](const void* record) -> const void* { return static_cast<const Record*>(record)->next; },
        [](const void* record) {
            const auto* held = static_cast<const Record*>(record);
            return RecordFields{
                held->number, held->name, sizeof held->name, held->designation, sizeof held->designation};
        }};
}

// ---- The calls the programs make ----

// A singly linked list from head, with the pointer name above its first node, and the labels of
// other pointers above the nodes they point to. A list whose last node links back to its first
// node is drawn as the ring it is, closing link and all. A long list shows its first and last
// nodes and those around each label, with "... N more ..." between.
template <typename Node>
void drawList(const char* moment, const char* name, const Node* head, std::initializer_list<PointerLabel> labels = {})
{
    if (drawingOn())
        drawLinkedList(moment, When::keyMoment, name, linkedNodes(head), labels.begin(), labels.size(), noChange);
}

// The same after a step of an algorithm, drawn only with --draw=steps: a node just added is
// marked "new", and the link that now leads to it drawn as re-pointed. The caption is followed by
// the value added.
template <typename Node>
void drawListStep(const char* moment, const char* name, const Node* head, Change change,
    std::initializer_list<PointerLabel> labels = {})
{
    if (drawingEveryStep())
        drawLinkedList(moment, When::everyStep, name, linkedNodes(head), labels.begin(), labels.size(), change);
}

// listmirror's moment: the list from its first node with the two positions compared, and whether
// their values are the same. In a long run the pair that settles the answer is always drawn.
template <typename Node>
void drawPairCompared(const char* name, const Node* first, PointerLabel left, PointerLabel right)
{
    if (drawingOn())
        drawComparedPair(name, linkedNodes(first), left, right);
}

// listcompare's moment: both lists, one above the other with their nodes in step, each pair the
// comparison looks at marked "==" or "!=", up to the pair where it stops.
template <typename Node>
void drawListsCompared(const char* firstName, const Node* first, const char* secondName, const Node* second)
{
    if (drawingOn())
        drawComparedLists(firstName, linkedNodes(first), secondName, linkedNodes(second));
}

// A queue kept as a list from front to rear with its length, after the change given: the node
// just enqueued marked "new" (the caption is followed by its value), or the node just dequeued,
// still allocated, shown unlinked in front of the queue. Only the nodes shown are visited, so a
// picture costs the same at any length. The queue's nodes must last as long as the program: the
// last picture of a long run is drawn when the program ends.
template <typename Node>
void drawQueue(const char* moment, const Node* front, const Node* rear, long long count, Change change)
{
    if (drawingOn())
        drawLinkedQueue(moment, linkedNodes(front), rear, count, change);
}

// A list of register records from head, newest first, after the change given (a record just
// inserted, or one just unlinked and not yet freed), with the labels of other pointers. A long
// register shows its first and last records and those around the labels and the change. Its
// records must last as long as the program, as the queue's nodes.
template <typename Record>
void drawRegister(const char* moment, const char* name, const Record* head, Change change,
    std::initializer_list<PointerLabel> labels = {})
{
    if (drawingOn())
        drawLinkedRegister(moment, name, linkedRecords(head), labels.begin(), labels.size(), change);
}

// An ordered tree from root, as an outline: each node under its parent with the link it hangs
// from (left or right). A large tree shows its top levels whole, and each child below them as
// the number of nodes it stands for.
template <typename Node>
void drawTree(const char* moment, const char* name, const Node* root)
{
    if (drawingOn())
        drawTwoLinkTree(moment, When::keyMoment, name, twoLinkNodes(root), noChange);
}

// The same after a step, drawn only with --draw=steps: the node just inserted marked "new".
template <typename Node>
void drawTreeStep(const char* moment, const char* name, const Node* root, Change change)
{
    if (drawingEveryStep())
        drawTwoLinkTree(moment, When::everyStep, name, twoLinkNodes(root), change);
}

// A circular doubly linked list from head (right: next, left: previous): both links between
// neighbours and both closing links, with the labels of other pointers. In text the last tree
// drawn stands above it when both fit a screen.
template <typename Node>
void drawDoubleRing(
    const char* moment, const char* name, const Node* head, std::initializer_list<PointerLabel> labels = {})
{
    if (drawingOn())
        drawTwoLinkRing(moment, name, twoLinkNodes(head), labels.begin(), labels.size());
}

// The calls a recursion has pending at its deepest point, the first at the top, each with what it
// holds: function(parameter -> value) for a recursion over a list from its first node, or over a
// tree from its root along its deepest branch; function(parameter = 'c') over the characters of a
// line; function(parameter = i) over the elements of an array. A long chain of calls shows its
// first and last calls, with "... N more calls ..." between.
template <typename Node>
    requires requires(const Node* node) { node->next; }
void drawPendingCalls(const char* function, const char* parameter, const Node* first)
{
    if (drawingOn())
        drawPendingListCalls(function, parameter, linkedNodes(first));
}

template <typename Node>
    requires requires(const Node* node) { node->left; }
void drawPendingCalls(const char* function, const char* parameter, const Node* root)
{
    if (drawingOn())
        drawPendingTreeCalls(function, parameter, twoLinkNodes(root));
}

inline void drawPendingCalls(const char* function, const char* parameter, const char* line)
{
    if (drawingOn())
        drawPendingCharacterCalls(function, parameter, line);
}

inline void drawPendingCalls(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int key)
{
    if (drawingOn())
        drawPendingIndexCalls(function, parameter, arrayName, values, size, key);
}

// Records of an age and a name reference, and the name buffers they refer to: records that refer
// into the same buffer point at one shared box. A record not yet filled shows what it holds.
// One record and one buffer:
template <typename Person, std::size_t Capacity>
void drawPersons(const char* moment, const char* recordName, const Person& record, const char* bufferName,
    const char (&buffer)[Capacity])
{
    if (!drawingOn())
        return;
    PersonFields fields{record.age, record.name};
    drawPersonRecords(moment, recordName, &fields, 1, false, bufferName, buffer, 1, Capacity, false);
}

// An array of records and one buffer.
template <typename Person, std::size_t Records, std::size_t Capacity>
void drawPersons(const char* moment, const char* recordsName, const Person (&records)[Records], const char* bufferName,
    const char (&buffer)[Capacity])
{
    if (!drawingOn())
        return;
    PersonFields fields[Records];
    for (std::size_t i = 0; i < Records; ++i)
        fields[i] = {records[i].age, records[i].name};
    drawPersonRecords(moment, recordsName, fields, Records, true, bufferName, buffer, 1, Capacity, false);
}

// An array of records and an array of buffers.
template <typename Person, std::size_t Records, std::size_t Buffers, std::size_t Capacity>
void drawPersons(const char* moment, const char* recordsName, const Person (&records)[Records],
    const char* buffersName, const char (&buffers)[Buffers][Capacity])
{
    if (!drawingOn())
        return;
    PersonFields fields[Records];
    for (std::size_t i = 0; i < Records; ++i)
        fields[i] = {records[i].age, records[i].name};
    drawPersonRecords(moment, recordsName, fields, Records, true, buffersName, buffers[0], Buffers, Capacity, true);
}

// The values of an array, by index, with the elements equal to key marked.
void drawArray(const char* moment, const char* name, const int* values, int size, int key);

// A pointer to an int: the address it holds, and the variable at that address with its value.
void drawPointer(const char* moment, const char* pointerName, const int* pointer, const char* variableName);
