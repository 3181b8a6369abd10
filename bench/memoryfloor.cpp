// memoryfloor: the memory work of the forward-and-reverse list program for n entries, with no
// input or output: n nodes allocated one by one, then (unless "nodes" is given) a recursion one
// call deep per node, then the release. What it costs is the least any such program can cost
// on the machine, whatever its reads and prints.
//   memoryfloor N [nodes]
#include <charconv>
#include <cstdio>
#include <cstring>

#include "list.h"
#include "platform.h"

namespace {

long long total = 0;

// One pending call per node, as the reverse print keeps; the work after the call keeps it from
// becoming a loop.
void visitBackward(const ListNode* node)
{
    if (node == nullptr)
        return;
    visitBackward(node->next);
    total += node->value;
}

void visitTask(void* first)
{
    visitBackward(static_cast<const ListNode*>(first));
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 0;
    if (argc < 2 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), count).ec != std::errc{} || count < 0) {
        std::fprintf(stderr, "usage: memoryfloor N [nodes]\n");
        return 125;
    }
    bool recurse = argc < 3 || std::strcmp(argv[2], "nodes") != 0;
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    for (int i = 0; i < count; ++i) {
        ListNode* node = newListNode(i, nullptr);
        (tail == nullptr ? head : tail->next) = node;
        tail = node;
    }
    if (recurse)
        runWithStack(static_cast<std::size_t>(count) * 256 + (std::size_t{256} << 10), visitTask, head);
    freeList(head);
    return total == -1 ? 1 : 0;
}
