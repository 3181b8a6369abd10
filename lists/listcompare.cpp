// listcompare: reads two lists and says whether they hold the same values in the same places.
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

// 1 when both lists have the same length and the same value at every position, else 0.
static int compareLists(const ListNode* first, const ListNode* second)
{
    const ListNode* a = first;
    const ListNode* b = second;
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
        if (a->value != b->value)
            break;
    // Where the walk stopped: at a pair that differs, or where a list ended.
    drawListsCompared("first", first, "second", second, a, b);
    return a == nullptr && b == nullptr ? 1 : 0;
}

int main()
{
    ListNode* first = nullptr;
    ListNode* second = nullptr;
    std::printf("Enter data into first list\n");
    buildListAtHead(first, "first");
    drawList("first list entered", "first", first);
    std::printf("Enter data into second list\n");
    buildListAtHead(second, "second");
    drawList("second list entered", "second", second);
    if (compareLists(first, second) == 1)
        std::printf("The 2 list are equal.\n");
    else
        std::printf("The 2 lists are unequal.\n");
    freeList(first);
    freeList(second);
    return 0;
}
