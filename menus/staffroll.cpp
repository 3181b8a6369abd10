// staffroll: an employee register kept in a singly linked list behind a menu of single keys.
// New records go in at the head, so the register is kept and shown newest first.
#include <cstdio>
#include <cstdlib>

#include "pictures/draw.h"
#include "console/input.h"
#include "console/key.h"
#include "runtime/program.h"

struct EmployeeRecord {
    int number;
    char name[30];
    char designation[30];
    EmployeeRecord* next;
};

// A name line holds at most 23 characters; a designation line holds what its field holds, so
// the copy into the record always fits.
constexpr std::size_t nameLineCapacity = 24;
constexpr std::size_t designationLineCapacity = sizeof(EmployeeRecord::designation);

// The menu's keys in one line, under each picture of the register: by then the menu has scrolled
// away.
static const char* const menuKeys = "1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT";

static void printMenu()
{
    std::printf("---------------------------------------------\n");
    std::printf("Press 1 to INSERT a node into the list       \n");
    std::printf("Press 2 to DELETE a node from the list       \n");
    std::printf("Press 3 to DISPLAY the list                 \n");
    std::printf("Press 4 to SEARCH the list                   \n");
    std::printf("Press 5 to EXIT                              \n");
    std::printf("---------------------------------------------\n");
}

// Returns the key whether or not it is one of the menu's.
static char readChoice()
{
    std::printf("\n\n>> Enter your choice: ");
    char key = readKeyEcho();
    if (key < '1' || key > '5')
        std::printf("\n Invalid choice.");
    return key;
}

static EmployeeRecord* insertRecord(EmployeeRecord* head, int number, const char* name, const char* designation)
{
    // malloc, as the register reports its own failure: a failed new would end the program with
    // the collection's out-of-memory note instead.
    auto* record = static_cast<EmployeeRecord*>(std::malloc(sizeof(EmployeeRecord)));
    if (record == nullptr) {
        std::printf("\n Allocation failed \n");
        std::exit(statusOutOfMemory);
    }
    *record = EmployeeRecord{number, {}, {}, head};
    std::snprintf(record->name, sizeof record->name, "%s", name);
    std::snprintf(record->designation, sizeof record->designation, "%s", designation);
    drawRegister("after insert", "head", record, justAdded(record), menuKeys);
    return record;
}

static void printRecord(const EmployeeRecord* record)
{
    std::printf("\n Employee Details...\n");
    std::printf("\n Emp No       : %d", record->number);
    std::printf("\n Name           : %s", record->name);
    std::printf("\n Designation    : %s\n", record->designation);
    std::printf("-------------------------------------\n");
}

static void displayRecords(const EmployeeRecord* head)
{
    for (const EmployeeRecord* record = head; record != nullptr; record = record->next)
        printRecord(record);
}

// Removes and shows the first record with the number, the newest such record.
static EmployeeRecord* deleteRecord(EmployeeRecord* head, int number)
{
    if (head != nullptr && head->number == number) {
        std::printf("\n Node deleted:");
        printRecord(head);
        EmployeeRecord* newHead = head->next;
        drawRegister("after delete", "newHead", newHead, justUnlinked(head), menuKeys, {{"head", head}});
        std::free(head);
        return newHead;
    }
    if (head != nullptr) {
        EmployeeRecord* previous = head;
        for (EmployeeRecord* current = head->next; current != nullptr; current = current->next) {
            if (current->number == number) {
                std::printf("\n Node deleted:");
                printRecord(current);
                drawRegister("record to delete found", "head", head, noChange, menuKeys,
                    {{"previous", previous}, {"current", current}});
                previous->next = current->next;
                drawRegister("after delete", "head", head, justUnlinked(current), menuKeys);
                std::free(current);
                return head;
            }
            previous = current;
        }
    }
    std::printf("\n Employee Number %d not found ", number);
    return head;
}

static void searchRecord(const EmployeeRecord* head, int number)
{
    for (const EmployeeRecord* record = head; record != nullptr; record = record->next) {
        if (record->number == number) {
            std::printf("\n Key found:");
            printRecord(record);
            return;
        }
    }
    std::printf("\n Employee Number %d not found ", number);
}

static EmployeeRecord* insertFromKeyboard(EmployeeRecord* head)
{
    char name[nameLineCapacity];
    char designation[designationLineCapacity];
    std::printf("\n Enter the Employee Number      : ");
    int number = readInt();
    std::printf("Enter the Employee name        : ");
    // Whatever followed the number on its line, its line end included, is not the name.
    discardPendingInput();
    readLine(name, sizeof name, "name");
    std::printf("Enter the Employee Designation : ");
    readLine(designation, sizeof designation, "designation");
    return insertRecord(head, number, name, designation);
}

static EmployeeRecord* deleteFromKeyboard(EmployeeRecord* head)
{
    std::printf("\n\n Enter the employee number to be deleted: ");
    return deleteRecord(head, readInt());
}

static void searchFromKeyboard(const EmployeeRecord* head)
{
    std::printf("\n\n Enter the employee number to be searched: ");
    searchRecord(head, readInt());
}

int main()
{
    EmployeeRecord* head = nullptr;
    std::printf("\n Welcome to demonstration of singly linked list \n");
    printMenu();
    char key = 0;
    do {
        key = readChoice();
        switch (key) {
        case '1':
            head = insertFromKeyboard(head);
            break;
        case '2':
            head = deleteFromKeyboard(head);
            break;
        case '3':
            if (head == nullptr)
                std::printf("\n List empty.");
            else
                displayRecords(head);
            break;
        case '4':
            searchFromKeyboard(head);
            break;
        default:  // 5 ends the loop; any other key has had its message
            break;
        }
    } while (key != '5');
    // The records still held are left to the end of the process.
    return 0;
}
