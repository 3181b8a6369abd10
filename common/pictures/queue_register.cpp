// The queue of linkqueue and the register of staffroll, both drawn as chains (lists.cpp).
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/canvas.h"
#include "pictures/draw.h"
#include "pictures/picture.h"

namespace {

// Up to `limit` nodes from `first` along next, into the chain; returns the last one taken.
template <typename Lines>
const void* takeNodes(picture::Chain& chain, const void* first, const void* (*next)(const void*), std::size_t limit,
    Lines lines)
{
    const void* last = nullptr;
    for (const void* node = first; node != nullptr && limit > 0; node = next(node), --limit) {
        picture::addNode(chain, lines(node));
        last = node;
    }
    return last;
}

// A register record's box: its number, name and designation, one a line.
std::vector<std::string> recordLines(const RecordFields& record)
{
    return {std::to_string(record.number),
        shownText(std::string_view(record.name, strnlen(record.name, record.nameCapacity))),
        shownText(std::string_view(record.designation, strnlen(record.designation, record.designationCapacity)))};
}

}  // namespace

void drawLinkedQueue(LinkedNodes nodes, const void* rear, long long count)
{
    using picture::firstShown;
    picture::Chain chain;
    chain.kind = "queue";
    std::size_t length = count > 0 ? static_cast<std::size_t>(count) : 0;
    bool whole = length <= firstShown + picture::lastShown + picture::minHidden;
    auto valueBox = [&](const void* node) { return picture::valueLines(nodes.value(node)); };
    const void* last = takeNodes(chain, nodes.first, nodes.next, whole ? length : firstShown, valueBox);
    if (!whole && rear != nullptr && rear != last) {
        picture::addHidden(chain, length - firstShown - 1);
        picture::addNode(chain, valueBox(rear));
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

void drawLinkedRegister(const char* name, LinkedRecords records)
{
    picture::Chain chain;
    chain.kind = "register";
    std::size_t length = 0;
    for (const void* record = records.first; record != nullptr; record = records.next(record))
        ++length;
    bool whole = length <= picture::recordsShown + picture::minHidden;
    auto recordBox = [&](const void* record) { return recordLines(records.fields(record)); };
    takeNodes(chain, records.first, records.next, whole ? length : picture::recordsShown, recordBox);
    if (chain.items.size() < length)
        picture::addHidden(chain, length - chain.items.size());
    picture::addEnd(chain);
    picture::addLabel(chain, 0, name);
    picture::showChain(chain);
}
