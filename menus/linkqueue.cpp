// linkqueue: a first-in, first-out queue of integers kept in a singly linked list, worked
// through a numbered menu. Values join at the rear and leave from the front.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "pictures/draw.h"
#include "console/input.h"
#include "runtime/program.h"

struct QueueNode {
    int value;
    QueueNode* next;
};

// The one queue of the run: the oldest node, the newest node, and how many there are.
static QueueNode* front = nullptr;
static QueueNode* rear = nullptr;
static int count = 0;

// The menu's keys in one line, under each picture of the queue: by then the menu has scrolled away.
static const char* const menuKeys = "1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size";

static void createQueue()
{
    front = nullptr;
    rear = nullptr;
}

static void enqueue(int value)
{
    auto* node = new (std::nothrow) QueueNode{value, nullptr};
    if (node == nullptr)
        exitOutOfMemory();
    if (rear == nullptr)
        front = node;
    else
        rear->next = node;
    rear = node;
    ++count;
    drawQueue("after enqueue", front, rear, count, justAdded(node), menuKeys);
}

static void dequeue()
{
    if (front == nullptr) {
        std::printf("\n Error: Trying to display elements from empty queue");
        return;
    }
    QueueNode* first = front;
    std::printf("\n Dequed value : %d", first->value);
    front = first->next;
    if (front == nullptr)
        rear = nullptr;
    --count;
    drawQueue("after dequeue", front, rear, count, justUnlinked(first), menuKeys);
    delete first;
}

// The first node's value, whatever it is (0 and negative values too), or nothing when empty.
static std::optional<int> frontElement()
{
    if (front != nullptr && rear != nullptr)
        return front->value;
    return std::nullopt;
}

static void reportEmpty()
{
    if (front == nullptr && rear == nullptr)
        std::printf("\n Queue empty");
    else
        std::printf("Queue not empty");
}

static void displayQueue()
{
    if (front == nullptr && rear == nullptr) {
        std::printf("Queue is empty");
        return;
    }
    for (const QueueNode* cursor = front; cursor != rear; cursor = cursor->next)
        std::printf("%d ", cursor->value);
    std::printf("%d", rear->value);
}

static void reportQueueSize()
{
    std::printf("\n Queue size : %d", count);
}

static void printMenu()
{
    std::printf("\n 1 - Enque");
    std::printf("\n 2 - Deque");
    std::printf("\n 3 - Front element");
    std::printf("\n 4 - Empty");
    std::printf("\n 5 - Exit");
    std::printf("\n 6 - Display");
    std::printf("\n 7 - Queue size");
}

static void carryOutChoice(int choice)
{
    switch (choice) {
    case 1:
        std::printf("Enter data : ");
        enqueue(readInt());
        break;
    case 2:
        dequeue();
        break;
    case 3:
        if (std::optional<int> value = frontElement())
            std::printf("Front element : %d", *value);
        else
            std::printf("\n No front element in Queue as queue is empty");
        break;
    case 4:
        reportEmpty();
        break;
    case 5:
        // The nodes still queued are left to the end of the process.
        std::exit(0);
    case 6:
        displayQueue();
        break;
    case 7:
        reportQueueSize();
        break;
    default:
        std::printf("Wrong choice, Please enter correct choice  ");
        break;
    }
}

int main()
{
    printMenu();
    createQueue();
    for (;;) {
        std::printf("\n Enter choice : ");
        carryOutChoice(readInt());
    }
}
