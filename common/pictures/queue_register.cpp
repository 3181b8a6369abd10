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

// A node just unlinked, as the picture shows it after the node itself is gone.
void addUnlinked(Chain& chain, std::vector<std::string> lines)
{
    Item item;
    item.kind = Item::Kind::unlinked;
    item.lines = std::move(lines);
    chain.items.push_back(std::move(item));
}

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

// Up to `limit` nodes from `first` along next, into the chain; returns the last one taken.
const void* takeNodes(Chain& chain, const QueueScene& scene, std::size_t limit)
{
    const void* last = nullptr;
    for (const void* node = scene.nodes.first; node != nullptr && limit > 0; node = scene.nodes.next(node), --limit) {
        picture::addNode(chain, picture::valueLines(scene.nodes.value(node)));
        chain.items.back().added = node == scene.added;
        chain.items.back().linkChanged = node == scene.added && node != scene.nodes.first;
        last = node;
    }
    return last;
}

// Front, the first nodes, "... N more ...", rear and NULL: only the nodes shown are visited, so a
// picture costs the same at any length. A node just dequeued stands in front of them, unlinked.
void showQueue(const QueueScene& scene)
{
    using picture::listShortening;
    Chain chain;
    chain.kind = "queue";
    chain.caption = scene.caption;
    if (scene.added != nullptr)
        chain.caption += " " + std::to_string(scene.nodes.value(scene.added));
    if (scene.removed) {
        chain.caption += " " + std::to_string(scene.removedValue);
        addUnlinked(chain, picture::valueLines(scene.removedValue));
    }
    std::size_t firstItem = chain.items.size();
    std::size_t length = scene.count > 0 ? static_cast<std::size_t>(scene.count) : 0;
    bool whole = length <= listShortening.first + listShortening.last + listShortening.minHidden;
    const void* last = takeNodes(chain, scene, whole ? length : listShortening.first);
    if (!whole && scene.rear != nullptr && scene.rear != last) {
        picture::addHidden(chain, length - listShortening.first - 1);
        picture::addNode(chain, picture::valueLines(scene.nodes.value(scene.rear)));
        chain.items.back().added = scene.rear == scene.added;
        chain.items.back().linkChanged = scene.rear == scene.added;
        last = scene.rear;
    }
    picture::addEnd(chain);
    picture::addLabel(chain, firstItem, "front");
    if (last == scene.rear)
        picture::addLabel(chain, scene.rear == nullptr ? firstItem : chain.items.size() - 2, "rear");
    else
        chain.notes.push_back("rear: not among the nodes shown");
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

// Where each record that matters is in the register: the labels' records, the one just added, and
// the one the record just unlinked led to (the gap it left is in front of that one, or of NULL).
std::vector<std::size_t> registerPositions(const RegisterScene& scene, std::size_t& count)
{
    std::vector<std::size_t> at(scene.labelCount + 2, nowhere);
    count = 0;
    for (const void* record = scene.records.first; record != nullptr; record = scene.records.next(record), ++count) {
        for (std::size_t i = 0; i < scene.labelCount; ++i)
            if (scene.labels[i].record == record && at[i] == nowhere)
                at[i] = count;
        if (record == scene.added)
            at[scene.labelCount] = count;
        if (record == scene.unlinkedNext)
            at[scene.labelCount + 1] = count;
    }
    if (scene.removed && scene.unlinkedNext == nullptr)
        at[scene.labelCount + 1] = count;
    return at;
}

// The register shortened like a list: its first and last records, and the records around each
// that matters, with "... N more ..." between.
void showRegister(const RegisterScene& scene)
{
    std::size_t count = 0;
    std::vector<std::size_t> at = registerPositions(scene, count);
    std::vector<picture::Range> ranges = picture::shownRanges(count, at, picture::recordShortening);
    Chain chain;
    chain.kind = "register";
    chain.caption = scene.caption;
    std::vector<std::size_t> labelItem(scene.labelCount, nowhere);
    std::size_t gapAt = scene.removed ? at[scene.labelCount + 1] : nowhere;
    std::size_t index = 0;
    auto range = ranges.begin();
    for (const void* record = scene.records.first; record != nullptr && range != ranges.end();
         record = scene.records.next(record), ++index) {
        if (index < range->begin)
            continue;
        if (index == gapAt)
            addUnlinked(chain, scene.removedLines);
        for (std::size_t i = 0; i < scene.labelCount; ++i)
            if (at[i] == index)
                labelItem[i] = chain.items.size();
        picture::addNode(chain, recordLines(scene.records.fields(record)));
        chain.items.back().added = record == scene.added;
        if (record == scene.added)
            chain.caption += " " + std::to_string(scene.records.fields(record).number);
        if (index + 1 == range->end && ++range != ranges.end())
            picture::addHidden(chain, range->begin - index - 1);
    }
    if (gapAt == count)
        addUnlinked(chain, scene.removedLines);
    if (scene.removed)
        chain.caption += " " + std::to_string(scene.removedNumber);
    picture::addEnd(chain);
    picture::addLabel(chain, chain.items[0].kind == Item::Kind::unlinked ? 1 : 0, scene.name);
    for (std::size_t i = 0; i < scene.labelCount; ++i)
        if (labelItem[i] != nowhere)
            picture::addLabel(chain, labelItem[i], scene.labels[i].name);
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
    for (std::size_t i = 0; i < labelCount && i < 2; ++i)
        scene.labels[scene.labelCount++] = {labels[i].name, labels[i].node};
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
    registerLeftOut = std::move(scene);
    drawAtTheEnd(showRegisterLeftOut);
}
