// listbackward: reads a list in entry order and prints it from the first node to the last, then
// from the last to the first by recursion over the links alone (no second list, no array).
#include <cstddef>
#include <cstdio>
#include <limits>

#include "list.h"
#include "platform.h"
#include "program.h"

static void printListForward(const ListNode* node)
{
    for (; node != nullptr; node = node->next)
        std::printf("%d\t", node->value);
    std::printf("\n");
}

// The rest of the list first, then this node: the last node's value comes out first.
static void printListBackward(const ListNode* node)
{
    if (node == nullptr)
        return;
    printListBackward(node->next);
    std::printf("%d\t", node->value);
}

static void printBackwardTask(void* first)
{
    printListBackward(static_cast<const ListNode*>(first));
}

// The reverse print keeps one call per node, so a long list needs a deeper stack than the
// program starts with; the stack is only reserved address space until the recursion uses it.
static std::size_t stackForBackwardPrint(const ListNode* node)
{
    // A call takes 32 to 64 bytes in debug and sanitizer builds (fewer when optimised); four
    // times that leaves room for other compilers and options.
    constexpr std::size_t bytesPerCall = 256;
    constexpr std::size_t forPrintf = std::size_t{256} << 10;
    std::size_t calls = 1;
    for (; node != nullptr; node = node->next)
        ++calls;
    if (calls > (std::numeric_limits<std::size_t>::max() - forPrintf) / bytesPerCall)
        exitOutOfMemory();
    return calls * bytesPerCall + forPrintf;
}

int main()
{
    ListNode* head = nullptr;
    std::printf("Enter data into the list\n");
    buildListAtTail(head);
    std::printf("Displaying the nodes in the list:\n");
    printListForward(head);
    std::printf("Displaying the list in reverse:\n");
    runWithStack(stackForBackwardPrint(head), printBackwardTask, head);
    freeList(head);
    return 0;
}
