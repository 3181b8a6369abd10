// listcount: builds the ten-node countdown list and counts its nodes with a loop.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

static int countNodes(const ListNode* node)
{
    int count = 0;
    for (; node != nullptr; node = node->next)
        ++count;
    return count;
}

int main()
{
    ListNode* head = nullptr;
    buildCountdownList(head);
    drawList("list built", "head", head);
    std::printf("The number of nodes are: %d\n", countNodes(head));
    freeList(head);
    return 0;
}
