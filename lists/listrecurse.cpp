// listrecurse: builds the ten-node countdown list and prints its values by recursion over the
// links, each value before the call for its successor.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

// The list being printed, for the picture of the calls pending when the recursion reaches its end.
static const ListNode* printedList = nullptr;

// Each value on the way in; the calls print nothing as they return.
static void printListRecursive(const ListNode* node)
{
    if (node == nullptr) {
        drawPendingCalls("printListRecursive", "node", printedList);
        drawReturnStep("printListRecursive", "node", node, nullptr);
        return;
    }
    std::printf("%d    ", node->value);
    printListRecursive(node->next);
    drawReturnStep("printListRecursive", "node", node, nullptr);
}

int main()
{
    ListNode* head = nullptr;
    buildCountdownList(head);
    drawList("list built", "head", head);
    printedList = head;
    printListRecursive(head);
    freeList(head);
    return 0;
}
