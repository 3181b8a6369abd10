// listmirror: reads a list and says whether it reads the same from both ends, reaching every
// position by walking from the first node (no second list, no array, no change to the links).
#include <cstdio>

#include "pictures/draw.h"
#include "list/list.h"

// The node `steps` links after the first.
static const ListNode* nodeAt(const ListNode* first, int steps)
{
    for (int step = 0; step < steps; ++step)
        first = first->next;
    return first;
}

// 1 when the values read the same from both ends, else 0. count must be the list's length: each
// pair's two walks start afresh from the first node, and the middle of an odd list is skipped.
static int isPalindrome(const ListNode* first, int count)
{
    int half = count / 2;
    for (int pair = 0; pair < half; ++pair) {
        const ListNode* left = nodeAt(first, pair);
        const ListNode* right = nodeAt(first, count - (pair + 1));
        bool differ = left->value != right->value;
        bool lastPair = pair + 1 == half;
        drawPairCompared("first", first, {"left", left}, {"right", right},
            differ ? "they differ, not a palindrome"
                   : lastPair ? "the same, and no pair is left: a palindrome" : "the same, on to the next pair",
            differ || lastPair);
        if (differ)
            return 0;
    }
    return 1;
}

int main()
{
    ListNode* head = nullptr;
    std::printf("Enter data into the list\n");
    int count = buildListAtHead(head);
    drawList("list entered", "head", head);
    if (isPalindrome(head, count) == 1)
        std::printf("The linked list is a palindrome.\n");
    else
        std::printf("The linked list is not a palindrome.\n");
    freeList(head);
    return 0;
}
