#include "list/list.h"

#include <cstdio>
#include <new>

#include "console/input.h"
#include "pictures/draw.h"
#include "runtime/program.h"

ListNode* newListNode(int value, ListNode* next)
{
    auto* node = new (std::nothrow) ListNode{value, next};
    if (node == nullptr)
        exitOutOfMemory();
    return node;
}

// The prompts are fixed text, written as it is: printf would scan each for conversions, twice an
// entry.
static void prompt(const char* text)
{
    std::fputs(text, stdout);
}

// Any answer but 0 continues, so 2, 7 or -1 work as 1 does.
static bool askToContinue()
{
    prompt("Do you wish to continue [1/0]: ");
    return readInt() != 0;
}

int buildListAtHead(ListNode*& head, const char* name)
{
    int count = 0;
    do {
        prompt("Enter number: ");
        int value = readInt();
        ++count;
        head = newListNode(value, head);
        drawListStep("after entering", name, head, justAdded(head));
    } while (askToContinue());
    std::printf("\n");
    return count;
}

void buildListAtTail(ListNode*& head)
{
    // Appending through the tail link keeps each entry's cost the same however long the list is.
    ListNode* tail = nullptr;
    do {
        prompt("Enter number: ");
        ListNode* node = newListNode(readInt(), nullptr);
        if (head == nullptr)
            head = node;
        else
            tail->next = node;
        tail = node;
        drawListStep("after entering", "head", head, justAdded(node), {{"tail", tail}});
    } while (askToContinue());
    std::printf("\n");
}

void buildCountdownList(ListNode*& head)
{
    for (int i = 0; i < 10; ++i) {
        head = newListNode(i, head);
        drawListStep("after inserting", "head", head, justAdded(head));
    }
}

void freeList(ListNode*& head)
{
    while (head != nullptr) {
        ListNode* first = head;
        head = first->next;
        delete first;
    }
}
