// listrecurse: builds the ten-node countdown list and prints its values by recursion over the
// links, each value before the call for its successor.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

static void printListRecursive(const ListNode* node)
{
    if (node == nullptr)
        return;
    std::printf("%d    ", node->value);
    printListRecursive(node->next);
}

int main()
{
    ListNode* head = nullptr;
    buildCountdownList(head);
    drawList("list built", "head", head);
    printListRecursive(head);
    drawPendingCalls("printListRecursive", "node", head);
    freeList(head);
    return 0;
}
