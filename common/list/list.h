// The integer list shared by the list programs: the node, the builders that fill a list from
// the keyboard or with a fixed countdown, and the release of a whole list.
#pragma once

struct ListNode {
    int value;
    ListNode* next;
};

// Allocates one node; ends the program with a message and status 2 when memory has run out.
ListNode* newListNode(int value, ListNode* next);

// Asks for numbers until the answer to the continuation question is 0; each number becomes the
// new first node. Returns how many numbers were entered. `name` is the caller's name for the list,
// which its pictures show.
int buildListAtHead(ListNode*& head, const char* name = "head");

// The same dialogue, appending each number at the end through a tail link (entry order). The
// list is empty on entry.
void buildListAtTail(ListNode*& head);

// Ten nodes, 9 down to 0 from the first node, without any dialogue.
void buildCountdownList(ListNode*& head);

// Releases every node from the first to the last; the head is empty afterwards.
void freeList(ListNode*& head);
