// The layer under draw.h: a program's nodes read through plain records of functions (LinkedNodes,
// TwoLinkNodes, LinkedRecords), so that the picture code is compiled once, not once per program's
// node type, and the calls that draw each kind of picture. The programs include draw.h; the
// picture code (shapes.h) implements what is declared here.
#pragma once

#include <cstddef>
#include <string_view>

// A pointer of the program, shown by its name above the node it points to. A null pointer points
// at the NULL that ends a list.
struct PointerLabel {
    const char* name;
    const void* node;
};

// The moment a picture shows, which captions it. A number the program knows only as it runs
// stands in the caption where the text has "{}": {"person {} entered", 3} captions the picture
// "person 3 entered". The text alone names the moment, so the pictures of one moment are counted
// together in a long run whatever their numbers.
struct Moment {
    const char* text;
    long long number = 0;
    bool numbered = false;

    Moment(const char* moment) : text(moment) {}  // NOLINT(google-explicit-constructor): a moment is its text
    Moment(const char* moment, long long value) : text(moment), number(value), numbered(true) {}
};

// What changed in a structure since the last picture of it: the node just added, the node just
// unlinked, still allocated, which the picture shows apart from the structure it left, or the
// node whose next link was just re-pointed (the link that closes a ring).
struct Change {
    const void* added = nullptr;
    const void* unlinked = nullptr;
    const void* relinked = nullptr;
};
inline Change justAdded(const void* node)
{
    return {node, nullptr, nullptr};
}
inline Change justUnlinked(const void* node)
{
    return {nullptr, node, nullptr};
}
inline Change justRelinked(const void* node)
{
    return {nullptr, nullptr, node};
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

// ---- Whether a picture is drawn ----

// A picture is taken at a key moment, which --draw, --draw=steps and --dot all show, or at a
// step, which only --draw=steps shows.
enum class When : unsigned char { keyMoment, everyStep };

// Whether a picture of this kind of moment is drawn at all: the one test every call of draw.h
// makes first, so that without a picture option a call costs that test and nothing more. Which
// pictures of a long run are drawn is then decided by the picture code (pictureKept, shapes.h).
bool pictureWanted(When when);

// ---- The pictures, drawn by the code below draw.h: each is called only when pictureWanted ----

void drawLinkedList(Moment moment, const char* name, LinkedNodes nodes, const PointerLabel* labels,
    std::size_t labelCount, Change change);
void drawComparedPair(
    const char* name, LinkedNodes nodes, PointerLabel left, PointerLabel right, const char* verdict, bool settles);
// One of two lists compared node by node, and the node where the comparison's walk stopped.
struct ComparedList {
    const char* name;
    LinkedNodes nodes;
    const void* stop;
};
void drawComparedLists(ComparedList first, ComparedList second);
void drawLinkedQueue(
    const char* moment, LinkedNodes nodes, const void* rear, long long count, Change change, const char* keys);
void drawLinkedRegister(const char* moment, const char* name, LinkedRecords records, const PointerLabel* labels,
    std::size_t labelCount, Change change, const char* keys);
void drawTwoLinkTree(const char* moment, const char* name, TwoLinkNodes nodes, Change change);
void drawTwoLinkRing(const char* moment, const char* name, TwoLinkNodes nodes, const PointerLabel* labels,
    std::size_t labelCount);
// treering's conversion: start records the order of the tree's nodes (from nodes.first, the root)
// that every later picture lists them in; before->right = after and after->left = before are the
// two links just made (nullptr: none). Where `returning` names the recursive function, the call over
// the first label's node returns, and the calls still pending are listed under the picture.
void drawTwoLinkConversion(const char* moment, TwoLinkNodes nodes, bool start, const void* before, const void* after,
    const PointerLabel* labels, std::size_t labelCount, const char* returning = nullptr);
void drawPendingListCalls(const char* function, const char* parameter, LinkedNodes nodes);
void drawPendingCharacterCalls(const char* function, const char* parameter, const char* text);
void drawPendingIndexCalls(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int key);
// A call of the recursion whose pending calls were drawn last, as it returns: over a list (the
// node nodes.first; it printed its value and afterValue, or nothing where afterValue is nullptr),
// or over the characters of a line (at character; it printed `printed`).
void drawReturningListCall(const char* function, const char* parameter, LinkedNodes nodes, const char* afterValue);
void drawReturningCharacterCall(const char* function, const char* parameter, const char* character,
    std::string_view printed);
// Over an array (at index; count is what the recursion has counted when it returns).
void drawReturningIndexCall(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int index, int key, int count);
void drawPendingTreeCalls(const char* function, const char* parameter, TwoLinkNodes nodes);
// Records, each as `recordsName` (one record) or `recordsName[i]`, and the name buffers they may
// refer to: `buffers` holds bufferCount buffers of `capacity` bytes one after the other, named
// `buffersName` (one buffer) or `buffersName[i]`.
void drawPersonRecords(Moment moment, const char* recordsName, const PersonFields* records,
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

void drawIntArray(const char* moment, const char* name, const int* values, int size, int key);
void drawIntPointer(const char* moment, const char* pointerName, const int* pointer, const char* variableName);

