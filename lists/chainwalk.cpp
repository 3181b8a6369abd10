// chainwalk: builds a fixed chain of eleven nodes (777, then 1 to 10) by hand, prints every node
// that has a successor, and waits for one character. The chain is kept until the program ends.
#include <cstdio>
#include <cstdlib>

#include "pictures/draw.h"
#include "console/input.h"
#include "list/list.h"

int main()
{
    // Each allocation is checked, the first one's too: without memory there is nothing to walk.
    // malloc, as the program reports its own failure: a failed new would end the program with the
    // collection's out-of-memory note instead.
    auto* first = static_cast<ListNode*>(std::malloc(sizeof(ListNode)));
    if (first == nullptr) {
        std::printf("Out of memory");
        return 0;
    }
    *first = ListNode{777, nullptr};
    ListNode* current = first;
    for (int counter = 1; counter <= 10; ++counter) {
        current->next = static_cast<ListNode*>(std::malloc(sizeof(ListNode)));
        if (current->next == nullptr) {
            std::printf("Out of memory");
            return 0;
        }
        current = current->next;
        current->value = counter;
    }
    current->next = nullptr;
    drawList("chain built", "first", first);
    // The last node, holding 10, has no successor and is not printed.
    for (current = first; current->next != nullptr; current = current->next)
        std::printf(" [%d]-> ", current->value);
    // Any character ends the wait, and so does input that has ended or cannot be read.
    readChar();
    return 0;
}
