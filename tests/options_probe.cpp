// A stand-in for a program of the collection, built under a program's name: it starts as the
// programs do, then draws a small list, as a drawing program draws its structure, and
// prints one line of dialogue of its own.
#include <cstdio>

#include "draw.h"
#include "list.h"

// The command line has been read before main, as in every program.
int main()
{
    ListNode* head = nullptr;
    for (int value : {1, 2, 3})
        head = newListNode(value, head);
    drawList("head", head);
    std::printf("done\n");
    freeList(head);
    return 0;
}
