// listshow: builds the ten-node countdown list and prints its values with a loop.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

static void printList(const ListNode* node)
{
    for (; node != nullptr; node = node->next)
        std::printf("%d   ", node->value);
    std::printf("\n");
}

int main()
{
    ListNode* head = nullptr;
    buildCountdownList(head);
    drawList("list built", "head", head);
    printList(head);
    freeList(head);
    return 0;
}
