// Pictures of the structures the programs build: boxes for nodes and records, arrows for links,
// the program's pointer names as labels above them, and what just changed marked. With --draw a
// picture goes to standard output as plain text, in order with the dialogue; with --dot=FILE the
// same picture goes into FILE as a Graphviz graph, captioned with the moment it shows. With neither
// option a call does nothing and prints nothing, at the cost of one test (pictureWanted).
//
// This header holds the calls the programs make, nothing else. A program makes one call at the
// moment a picture shows, and the call says which moment: either its name does
// (drawPairCompared, drawPendingCalls), or its first argument, `moment`, does ("list entered",
// "after enqueue"), which captions the picture, in text as in DOT. Where pictures of one moment
// differ by a number the program holds, the moment carries it: {"person {} entered", number}.
// Calls named ...Step are drawn only with --draw=steps; the others at the key moments --draw
// shows too. What changed is said with
// justAdded(node), justUnlinked(node) or noChange, and other pointers as {"name", node} labels
// (picture.h).
//
// The node types stay in the programs. The calls below are thin: each hands the layer under it
// (picture.h) a way to read the program's nodes: a node has `value` (an int) and `next`; a
// register record has `number`, `name`, `designation` and `next`; a tree node has `value`, `left`
// and `right`; a person has `age` and `name`.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "pictures/picture.h"

// A singly linked list from head, with the pointer name above its first node, and the labels of
// other pointers above the nodes they point to. A list whose last node links back to its first
// node is drawn as the ring it is, closing link and all. A long list shows its first and last
// nodes and those around each label, with "... N more ..." between. A link just re-pointed
// (justRelinked(node): the next link of that node) is marked as re-pointed.
template <typename Node>
void drawList(Moment moment, const char* name, const Node* head, std::initializer_list<PointerLabel> labels = {},
    Change change = noChange)
{
    if (pictureWanted(When::keyMoment))
        drawLinkedList(moment, name, linkedNodes(head), labels.begin(), labels.size(), change);
}

// The same after a step of an algorithm, drawn only with --draw=steps: a node just added is
// marked "new", and the link that now leads to it drawn as re-pointed. The caption is followed by
// the value added.
template <typename Node>
void drawListStep(Moment moment, const char* name, const Node* head, Change change,
    std::initializer_list<PointerLabel> labels = {})
{
    if (pictureWanted(When::everyStep))
        drawLinkedList(moment, name, linkedNodes(head), labels.begin(), labels.size(), change);
}

// listmirror's moment: the list from its first node with the two positions compared, their values,
// and the lesson's verdict on the pair under them. In a long run a pair that `settles` the answer
// is always drawn.
template <typename Node>
void drawPairCompared(
    const char* name, const Node* first, PointerLabel left, PointerLabel right, const char* verdict, bool settles)
{
    if (pictureWanted(When::keyMoment))
        drawComparedPair(name, linkedNodes(first), left, right, verdict, settles);
}

// listcompare's moment: both lists, one above the other with their nodes in step, each pair the
// comparison looked at marked "==" or "!=", up to where its walk stopped: firstStop and
// secondStop, the nodes of the two lists it stopped at (nullptr where a list ended).
template <typename Node>
void drawListsCompared(const char* firstName, const Node* first, const char* secondName, const Node* second,
    const Node* firstStop, const Node* secondStop)
{
    if (pictureWanted(When::keyMoment))
        drawComparedLists({firstName, linkedNodes(first), firstStop}, {secondName, linkedNodes(second), secondStop});
}

// A queue kept as a list from front to rear with its length, after the change given: the node
// just enqueued marked "new" (the caption is followed by its value), or the node just dequeued,
// still allocated, shown unlinked apart under the queue, its next as the code left it. Only the nodes shown are visited, so a
// picture costs the same at any length. The queue's nodes must last as long as the program: the
// last picture of a long run is drawn when the program ends. The picture ends with `keys`, the
// keys of the menu in one line.
template <typename Node>
void drawQueue(const char* moment, const Node* front, const Node* rear, long long count, Change change, const char* keys)
{
    if (pictureWanted(When::keyMoment))
        drawLinkedQueue(moment, linkedNodes(front), rear, count, change, keys);
}

// A list of register records from head, newest first, after the change given (a record just
// inserted, or one just unlinked and not yet freed), with the labels of other pointers. A long
// register shows its first and last records and those around the labels and the change. Its
// records must last as long as the program, as the queue's nodes. The picture ends with `keys`,
// as the queue's.
template <typename Record>
void drawRegister(const char* moment, const char* name, const Record* head, Change change, const char* keys,
    std::initializer_list<PointerLabel> labels = {})
{
    if (pictureWanted(When::keyMoment))
        drawLinkedRegister(moment, name, linkedRecords(head), labels.begin(), labels.size(), change, keys);
}

// An ordered tree from root, as an outline: each node under its parent with the link it hangs
// from (left or right). A large tree shows its top levels whole, and each child below them as
// the number of nodes it stands for.
template <typename Node>
void drawTree(const char* moment, const char* name, const Node* root)
{
    if (pictureWanted(When::keyMoment))
        drawTwoLinkTree(moment, name, twoLinkNodes(root), noChange);
}

// The same after a step, drawn only with --draw=steps: the node just inserted marked "new".
template <typename Node>
void drawTreeStep(const char* moment, const char* name, const Node* root, Change change)
{
    if (pictureWanted(When::everyStep))
        drawTwoLinkTree(moment, name, twoLinkNodes(root), change);
}

// A circular doubly linked list from head (right: next, left: previous): both links between
// neighbours and both closing links, with the labels of other pointers. In text the last tree
// drawn stands above it when both fit a screen.
template <typename Node>
void drawDoubleRing(
    const char* moment, const char* name, const Node* head, std::initializer_list<PointerLabel> labels = {})
{
    if (pictureWanted(When::keyMoment))
        drawTwoLinkRing(moment, name, twoLinkNodes(head), labels.begin(), labels.size());
}

// treering's tree becoming a ring, drawn only with --draw=steps, each picture captioned with the
// moment, the code just run: every node in the order the ring will have, with its left and right
// link as they are at that moment, and the labels of the program's pointers. The first picture,
// before any link changes, is of the tree from root: it fixes that order for those that follow.
template <typename Node>
void drawTreeToRingStart(const char* moment, const char* name, const Node* root)
{
    PointerLabel label{name, root};
    if (pictureWanted(When::everyStep))
        drawTwoLinkConversion(moment, twoLinkNodes(root), true, nullptr, nullptr, &label, 1);
}

// A picture of the conversion after before->right = after and after->left = before were set
// (after nullptr: no link was just made, before is any node), those two links marked "=>".
template <typename Node>
void drawTreeToRingStep(const char* moment, const Node* before, std::type_identity_t<const Node*> after,
    std::initializer_list<PointerLabel> labels)
{
    if (pictureWanted(When::everyStep))
        drawTwoLinkConversion(moment, twoLinkNodes(before), false, after != nullptr ? before : nullptr, after,
            labels.begin(), labels.size());
}

// A picture of the conversion as the call function(parameter) over node returns, with the calls
// still pending over the node's ancestors in the tree listed under it.
template <typename Node>
void drawTreeToRingReturn(const char* moment, const char* function, const char* parameter, const Node* node)
{
    PointerLabel label{parameter, node};
    if (pictureWanted(When::everyStep))
        drawTwoLinkConversion(moment, twoLinkNodes(node), false, nullptr, nullptr, &label, 1, function);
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
    if (pictureWanted(When::keyMoment))
        drawPendingListCalls(function, parameter, linkedNodes(first));
}

template <typename Node>
    requires requires(const Node* node) { node->left; }
void drawPendingCalls(const char* function, const char* parameter, const Node* root)
{
    if (pictureWanted(When::keyMoment))
        drawPendingTreeCalls(function, parameter, twoLinkNodes(root));
}

inline void drawPendingCalls(const char* function, const char* parameter, const char* line)
{
    if (pictureWanted(When::keyMoment))
        drawPendingCharacterCalls(function, parameter, line);
}

inline void drawPendingCalls(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int key)
{
    if (pictureWanted(When::keyMoment))
        drawPendingIndexCalls(function, parameter, arrayName, values, size, key);
}

// With --draw=steps, a call of the recursion whose pending calls were drawn last (above) as it
// returns: the call, what it printed on its way out, and the calls still pending, shortened as
// those are. Over a list: `node` the call's node, which printed its value followed by afterValue,
// or nothing where afterValue is nullptr.
template <typename Node>
    requires requires(const Node* node) { node->next; }
void drawReturnStep(const char* function, const char* parameter, const Node* node, const char* afterValue)
{
    if (pictureWanted(When::everyStep))
        drawReturningListCall(function, parameter, linkedNodes(node), afterValue);
}

// Over the characters of a line: `character` the call's character (the terminating zero for the
// last call), which printed `printed`.
inline void drawReturnStep(const char* function, const char* parameter, const char& character, std::string_view printed)
{
    if (pictureWanted(When::everyStep))
        drawReturningCharacterCall(function, parameter, &character, printed);
}

// Over the elements of an array: `index` the call's index (size for the last call), and `count`
// what the recursion has counted when the call returns.
inline void drawReturnStep(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int index, int key, int count)
{
    if (pictureWanted(When::everyStep))
        drawReturningIndexCall(function, parameter, arrayName, values, size, index, key, count);
}

// Records of an age and a name reference, and the name buffers they refer to: records that refer
// into the same buffer point at one shared box. A record not yet filled shows what it holds.
// One record and one buffer:
template <typename Person, std::size_t Capacity>
void drawPersons(Moment moment, const char* recordName, const Person& record, const char* bufferName,
    const char (&buffer)[Capacity])
{
    if (!pictureWanted(When::keyMoment))
        return;
    PersonFields fields{record.age, record.name};
    drawPersonRecords(moment, recordName, &fields, 1, false, bufferName, buffer, 1, Capacity, false);
}

// An array of records and one buffer.
template <typename Person, std::size_t Records, std::size_t Capacity>
void drawPersons(Moment moment, const char* recordsName, const Person (&records)[Records], const char* bufferName,
    const char (&buffer)[Capacity])
{
    if (!pictureWanted(When::keyMoment))
        return;
    PersonFields fields[Records];
    for (std::size_t i = 0; i < Records; ++i)
        fields[i] = {records[i].age, records[i].name};
    drawPersonRecords(moment, recordsName, fields, Records, true, bufferName, buffer, 1, Capacity, false);
}

// An array of records and an array of buffers.
template <typename Person, std::size_t Records, std::size_t Buffers, std::size_t Capacity>
void drawPersons(Moment moment, const char* recordsName, const Person (&records)[Records],
    const char* buffersName, const char (&buffers)[Buffers][Capacity])
{
    if (!pictureWanted(When::keyMoment))
        return;
    PersonFields fields[Records];
    for (std::size_t i = 0; i < Records; ++i)
        fields[i] = {records[i].age, records[i].name};
    drawPersonRecords(moment, recordsName, fields, Records, true, buffersName, buffers[0], Buffers, Capacity, true);
}

// The values of an array, by index, with the elements equal to key marked.
inline void drawArray(const char* moment, const char* name, const int* values, int size, int key)
{
    if (pictureWanted(When::keyMoment))
        drawIntArray(moment, name, values, size, key);
}

// A pointer to an int: the address it holds, and the variable at that address with its value.
inline void drawPointer(const char* moment, const char* pointerName, const int* pointer, const char* variableName)
{
    if (pictureWanted(When::keyMoment))
        drawIntPointer(moment, pointerName, pointer, variableName);
}
