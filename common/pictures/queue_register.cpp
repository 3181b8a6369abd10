// The queue of linkqueue and the register of staffroll, both drawn as chains (lists.cpp), each
// picture ending with the keys of its menu as the program gives them, for by then the menu has
// scrolled out of sight.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/shapes.h"

using picture::Chain;
using picture::Item;
using picture::nowhere;

namespace {

// ---- The queue ----

// One picture of the queue, with what it needs to be drawn later: the last picture of a long run
// is drawn at the end of the program, when the node dequeued is gone but its value is kept here.
struct QueueScene {
    const char* caption = nullptr;
    LinkedNodes nodes{};
    const void* rear = nullptr;
    long long count = 0;
    const void* added = nullptr;
    bool removed = false;
    int removedValue = 0;
    const char* keys = nullptr;
};

QueueScene queueLeftOut;

// Front, the first nodes, "... N more ...", rear and NULL: only the nodes shown are visited, so a
// picture costs the same at any length. A node just dequeued stands in front of them, unlinked.
void showQueue(const QueueScene& scene)
{
    Chain chain;
    chain.kind = "queue";
    chain.caption = scene.caption;
    if (scene.added != nullptr)
        chain.caption += " " + std::to_string(scene.nodes.value(scene.added));
    if (scene.removed)
        chain.caption += " " + std::to_string(scene.removedValue);
    // The first nodes of a list and its last, the rear, reached straight from the queue's record.
    std::size_t length = scene.count > 0 ? static_cast<std::size_t>(scene.count) : 0;
    picture::Shortening shortening{picture::listShortening.first, 1,
        picture::listShortening.last + picture::listShortening.minHidden - 1};
    picture::addShownNodes(chain, scene.nodes.first, scene.nodes.next, picture::shownRanges(length, {}, shortening),
        scene.added, [&](const void* node) { return picture::valueLines(scene.nodes.value(node)); },
        [&](const void*, std::size_t, std::size_t) { return scene.rear; });
    picture::addEnd(chain);
    // The node dequeued still leads to the node that followed it, now the front.
    if (scene.removed)
        picture::addUnlinked(chain, picture::valueLines(scene.removedValue), picture::itemOf(chain, scene.nodes.first));
    picture::labelNode(chain, "front", scene.nodes.first, "");
    picture::labelNode(chain, "rear", scene.rear, ": not among the nodes shown");
    for (std::string& note : leftOutNotes("the queue", chain.caption))
        chain.notes.push_back(std::move(note));
    chain.footer = scene.keys != nullptr ? scene.keys : "";
    picture::showChain(chain);
}

void showQueueLeftOut()
{
    showQueue(queueLeftOut);
}

// ---- The register ----

struct RegisterLabel {
    const char* name;
    const void* record;
};

// One picture of the register, kept the same way as the queue's: the record just unlinked as the
// lines of its box.
struct RegisterScene {
    const char* caption = nullptr;
    const char* name = nullptr;
    LinkedRecords records{};
    RegisterLabel labels[2]{};
    std::size_t labelCount = 0;
    const void* added = nullptr;
    const void* unlinkedNext = nullptr;  // where the record just unlinked led
    bool removed = false;
    std::vector<std::string> removedLines;
    int removedNumber = 0;
    std::string removedLabel;  // the pointers that still hold the record just unlinked
    const char* keys = nullptr;
};

RegisterScene registerLeftOut;

// A register record's box: its number, name and designation, one a line.
std::vector<std::string> recordLines(const RecordFields& record)
{
    return {std::to_string(record.number),
        maskedText(std::string_view(record.name, strnlen(record.name, record.nameCapacity))),
        maskedText(std::string_view(record.designation, strnlen(record.designation, record.designationCapacity)))};
}

// The register shortened like a list: its first and last records, and the records around each
// that matters (the labels', the one just added, and the one the record just unlinked led to, in
// front of which its gap is shown), with "... N more ..." between.
void showRegister(const RegisterScene& scene)
{
    std::vector<const void*> marks{scene.added, scene.unlinkedNext};
    for (std::size_t i = 0; i < scene.labelCount; ++i)
        marks.push_back(scene.labels[i].record);
    picture::ChainCount counted = picture::countChain(scene.records.first, scene.records.next, marks, picture::recordShortening.last);
    if (scene.removed && scene.unlinkedNext == nullptr)
        counted.marked[1] = counted.count;
    Chain chain;
    chain.kind = "register";
    chain.caption = scene.caption;
    if (scene.added != nullptr)
        chain.caption += " " + std::to_string(scene.records.fields(scene.added).number);
    if (scene.removed)
        chain.caption += " " + std::to_string(scene.removedNumber);
    picture::addShownNodes(chain, scene.records.first, scene.records.next,
        picture::shownRanges(counted.count, counted.marked, picture::recordShortening), scene.added,
        [&](const void* record) { return recordLines(scene.records.fields(record)); },
        picture::alongAnchors(scene.records.next, counted));
    picture::addEnd(chain);
    if (scene.removed)
        picture::addUnlinked(chain, scene.removedLines, picture::itemOf(chain, scene.unlinkedNext));
    chain.unlinked.label = scene.removedLabel;
    picture::labelNode(chain, scene.name, scene.records.first, "");
    for (std::size_t i = 0; i < scene.labelCount; ++i)
        picture::labelNode(chain, scene.labels[i].name, scene.labels[i].record, ": not a node of this register");
    for (std::string& note : leftOutNotes("the register", chain.caption))
        chain.notes.push_back(std::move(note));
    chain.footer = scene.keys != nullptr ? scene.keys : "";
    picture::showChain(chain);
}

void showRegisterLeftOut()
{
    showRegister(registerLeftOut);
}

}  // namespace

void drawLinkedQueue(
    const char* moment, LinkedNodes nodes, const void* rear, long long count, Change change, const char* keys)
{
    QueueScene scene{moment, nodes, rear, count, change.added, change.unlinked != nullptr,
        change.unlinked != nullptr ? nodes.value(change.unlinked) : 0, keys};
    if (pictureKept(moment)) {
        showQueue(scene);
        return;
    }
    rememberAdded(change.added);
    queueLeftOut = scene;
    drawAtTheEnd(showQueueLeftOut);
}

void drawLinkedRegister(const char* moment, const char* name, LinkedRecords records, const PointerLabel* labels,
    std::size_t labelCount, Change change, const char* keys)
{
    RegisterScene scene;
    scene.keys = keys;
    scene.caption = moment;
    scene.name = name;
    scene.records = records;
    // A pointer that still holds the record just unlinked labels it apart from the register.
    for (std::size_t i = 0; i < labelCount && i < 2; ++i) {
        if (labels[i].node != nullptr && labels[i].node == change.unlinked)
            scene.removedLabel += (scene.removedLabel.empty() ? "" : ", ") + std::string(labels[i].name);
        else
            scene.labels[scene.labelCount++] = {labels[i].name, labels[i].node};
    }
    scene.added = change.added;
    if (change.unlinked != nullptr) {
        RecordFields fields = records.fields(change.unlinked);
        scene.removed = true;
        scene.removedLines = recordLines(fields);
        scene.removedNumber = fields.number;
        scene.unlinkedNext = records.next(change.unlinked);
    }
    if (pictureKept(moment)) {
        showRegister(scene);
        return;
    }
    rememberAdded(change.added);
    registerLeftOut = std::move(scene);
    drawAtTheEnd(showRegisterLeftOut);
}
