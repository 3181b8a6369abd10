// listfromend: reads a list in entry order and a distance n, and finds the node n places before
// the last one with two positions that move n nodes apart, without counting the list first.
#include <cstdio>

#include "pictures/draw.h"
#include "console/input.h"
#include "list/list.h"

static void printNthFromEnd(const ListNode* first, int n)
{
    const ListNode* leading = first;
    const ListNode* trailing = first;
    int steps = 0;
    // For n of 0 or less no step is taken and the answer is the last node.
    while (steps < n && leading != nullptr) {
        leading = leading->next;
        ++steps;
    }
    drawList({"leading n = {} nodes ahead", n}, "first", first, {{"trailing", trailing}, {"leading", leading}});
    // Past the end: the list has n nodes or fewer, and steps is their number.
    if (leading == nullptr) {
        std::printf("Entered n = %d is larger than the number of elements = %d in list. Please try again.\n", n, steps);
        return;
    }
    while (leading->next != nullptr) {
        leading = leading->next;
        trailing = trailing->next;
    }
    drawList("leading at the last node", "first", first, {{"trailing", trailing}, {"leading", leading}});
    std::printf("%d is %d nodes from the last node.\n", trailing->value, n);
}

int main()
{
    ListNode* head = nullptr;
    std::printf("Enter data into the list\n");
    buildListAtTail(head);
    drawList("list entered", "head", head);
    std::printf("Enter the value n to find nth position from the last node: ");
    int n = readInt();
    printNthFromEnd(head, n);
    freeList(head);
    return 0;
}
