// listring: reads a list, closes it into a ring by linking the last node back to the first,
// prints one turn of the ring, then opens it again to release every node once.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

// Links the last node back to the first; the list must have at least one node.
static void closeRing(ListNode*& head)
{
    ListNode* last = head;
    while (last->next != nullptr)
        last = last->next;
    drawList("last found", "head", head, {{"last", last}});
    last->next = head;
    drawList("ring closed", "head", head, {}, justRelinked(last));
}

// One turn, from the first node until the walk meets that same node again (by identity, so
// equal values elsewhere do not end the turn early), then the two values the walk comes back to.
static void printRing(const ListNode* first)
{
    std::printf("Displaying the list elements\n");
    const ListNode* node = first;
    do {
        std::printf("%d\t", node->value);
        node = node->next;
    } while (node != first);
    std::printf("and back to %d\t%d ..\n", first->value, first->next->value);
}

// Opens the ring after the first node, so the nodes form a list from the second node round to
// the first, and releases that list; the head is left empty.
static void freeRing(ListNode*& head)
{
    ListNode* node = head->next;
    head->next = nullptr;
    while (node != nullptr) {
        ListNode* following = node->next;
        delete node;
        node = following;
    }
    head = nullptr;
}

int main()
{
    ListNode* head = nullptr;
    std::printf("Enter data into the list\n");
    buildListAtHead(head);
    drawList("list entered", "head", head);
    closeRing(head);
    std::printf("Circular list generated\n");
    printRing(head);
    freeRing(head);
    return 0;
}
