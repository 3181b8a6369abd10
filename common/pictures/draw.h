// Pictures of the structures the programs build: boxes for nodes and records, arrows for links,
// the program's pointer names as labels above them. With --draw a picture goes to standard output
// as plain text, in order with the dialogue; with --dot=FILE the same picture goes into FILE as a
// Graphviz graph. A program makes one call where its structure has changed; with neither option
// the call does nothing and prints nothing.
//
// The node types stay in the programs. The calls below are thin: each hands the picture code
// (lists.cpp, queue_register.cpp, trees.cpp, records.cpp) a way to read the program's nodes: a
// node has `value` (an int) and `next`; a register record has `number`, `name`, `designation` and
// `next`; a tree node has `value`, `left` and `right`; a person has `age` and `name`.
#pragma once

#include <cstddef>
#include <initializer_list>

// Whether any picture is wanted; every call below returns at once when not.
bool drawingOn();

// A pointer of the program, shown by its name above the node it points to. A null pointer points
// at the NULL that ends a list.
struct PointerLabel {
    const char* name;
    const void* node;
};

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

// The pictures, drawn by the non-template code.
void drawLinkedList(const char* name, LinkedNodes nodes, std::initializer_list<PointerLabel> labels);
void drawLinkedQueue(LinkedNodes nodes, const void* rear, long long count);
void drawLinkedRegister(const char* name, LinkedRecords records);
void drawTwoLinkRing(const char* name, TwoLinkNodes nodes);
void drawTwoLinkTree(const char* name, TwoLinkNodes nodes);
// Records, each as `recordsName` (one record) or `recordsName[i]`, and the name buffers they may
// refer to: `buffers` holds bufferCount buffers of `capacity` bytes one after the other, named
// `buffersName` (one buffer) or `buffersName[i]`.
void drawPersonRecords(const char* recordsName, const PersonFields* records, std::size_t recordCount, bool indexed,
    const char* buffersName, const char* buffers, std::size_t bufferCount, std::size_t capacity, bool buffersIndexed);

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

// ---- The calls the programs make ----

// A singly linked list from head, with the pointer name above its first node, and the labels of
// other pointers above the nodes they point to. A list whose last node links back to its first
// node is drawn as the ring it is, closing link and all. A long list shows its first and last
// nodes and those around each label, with "... N more ..." between.
template <typename Node>
void drawList(const char* name, const Node* head, std::initializer_list<PointerLabel> labels = {})
{
    if (drawingOn())
        drawLinkedList(name, linkedNodes(head), labels);
}

// A queue kept as a list from front to rear with its length: front, the first nodes, "... N more
// ...", rear and NULL. Only the nodes shown are visited, so a picture costs the same at any length.
template <typename Node>
void drawQueue(const Node* front, const Node* rear, long long count)
{
    if (drawingOn())
        drawLinkedQueue(linkedNodes(front), rear, count);
}

// A list of register records from head, newest first.
template <typename Record>
void drawRegister(const char* name, const Record* head)
{
    if (!drawingOn())
        return;
    drawLinkedRegister(name, {head, [](const void* record) -> const void* { return static_cast<const Record*>(record)->next; },
        [](const void* record) {
            const auto* held = static_cast<const Record*>(record);
            return RecordFields{held->number, held->name, sizeof held->name, held->designation, sizeof held->designation};
        }});
}

// A circular doubly linked list from head (right: next, left: previous): both links between
// neighbours and both closing links.
template <typename Node>
void drawDoubleRing(const char* name, const Node* head)
{
    if (drawingOn())
        drawTwoLinkRing(name, twoLinkNodes(head));
}

// An ordered tree from root, as an outline: each node under its parent with the link it hangs
// from (left or right). A deep or large tree shows its top.
template <typename Node>
void drawTree(const char* name, const Node* root)
{
    if (drawingOn())
        drawTwoLinkTree(name, twoLinkNodes(root));
}

// Records of an age and a name reference, and the name buffers they refer to: records that refer
// into the same buffer point at one shared box. A record not yet filled shows what it holds.
// One record and one buffer:
template <typename Person, std::size_t Capacity>
void drawPersons(const char* recordName, const Person& record, const char* bufferName, const char (&buffer)[Capacity])
{
    if (!drawingOn())
        return;
    PersonFields fields{record.age, record.name};
    drawPersonRecords(recordName, &fields, 1, false, bufferName, buffer, 1, Capacity, false);
}

// An array of records and one buffer.
template <typename Person, std::size_t Records, std::size_t Capacity>
void drawPersons(const char* recordsName, const Person (&records)[Records], const char* bufferName,
    const char (&buffer)[Capacity])
{
    if (!drawingOn())
        return;
    PersonFields fields[Records];
    for (std::size_t i = 0; i < Records; ++i)
        fields[i] = {records[i].age, records[i].name};
    drawPersonRecords(recordsName, fields, Records, true, bufferName, buffer, 1, Capacity, false);
}

// An array of records and an array of buffers.
template <typename Person, std::size_t Records, std::size_t Buffers, std::size_t Capacity>
void drawPersons(const char* recordsName, const Person (&records)[Records], const char* buffersName,
    const char (&buffers)[Buffers][Capacity])
{
    if (!drawingOn())
        return;
    PersonFields fields[Records];
    for (std::size_t i = 0; i < Records; ++i)
        fields[i] = {records[i].age, records[i].name};
    drawPersonRecords(recordsName, fields, Records, true, buffersName, buffers[0], Buffers, Capacity, true);
}

// The values of an array, by index, with the elements equal to key marked.
void drawArray(const char* name, const int* values, int size, int key);

// A pointer to an int: the address it holds, and the variable at that address with its value.
void drawPointer(const char* pointerName, const int* pointer, const char* variableName);
