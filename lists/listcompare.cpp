// listcompare: reads two lists and says whether they hold the same values in the same places.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

// 1 when both lists have the same length and the same value at every position, else 0.
static int compareLists(const ListNode* first, const ListNode* second)
{
    for (; first != nullptr && second != nullptr; first = first->next, second = second->next)
        if (first->value != second->value)
            return 0;
    return first == nullptr && second == nullptr ? 1 : 0;
}

int main()
{
    ListNode* first = nullptr;
    ListNode* second = nullptr;
    std::printf("Enter data into first list\n");
    buildListAtHead(first);
    drawList("first list entered", "first", first);
    std::printf("Enter data into second list\n");
    buildListAtHead(second);
    drawList("second list entered", "second", second);
    drawListsCompared("first", first, "second", second);
    if (compareLists(first, second) == 1)
        std::printf("The 2 list are equal.\n");
    else
        std::printf("The 2 lists are unequal.\n");
    freeList(first);
    freeList(second);
    return 0;
}
