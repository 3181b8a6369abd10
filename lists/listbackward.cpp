// listbackward: reads a list in entry order and prints it from the first node to the last, then
// from the last to the first by recursion over the links alone (no second list, no array).
#include <cstdio>

#include "runtime/deep_stack.h"
#include "pictures/draw.h"
#include "list/list.h"

static void printListForward(const ListNode* node)
{
    for (; node != nullptr; node = node->next)
        std::printf("%d\t", node->value);
    std::printf("\n");
}

// The rest of the list first, then this node: the last node's value comes out first.
static void printListBackward(const ListNode* node)
{
    if (node == nullptr) {
        drawReturnStep("printListBackward", "node", node, nullptr);
        return;
    }
    printListBackward(node->next);
    std::printf("%d\t", node->value);
    drawReturnStep("printListBackward", "node", node, "\t");
}

int main()
{
    ListNode* head = nullptr;
    std::printf("Enter data into the list\n");
    buildListAtTail(head);
    drawList("list entered", "head", head);
    std::printf("Displaying the nodes in the list:\n");
    printListForward(head);
    std::printf("Displaying the list in reverse:\n");
    drawPendingCalls("printListBackward", "node", head);
    // One pending call per node: a long list needs more stack than a program starts with.
    runOnDeepStack(printListBackward, head);
    freeList(head);
    return 0;
}
