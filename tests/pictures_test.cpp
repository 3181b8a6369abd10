// The pictures as users meet them: each drawing program run with --draw, and some with
// --draw=steps, on a short dialogue, its whole standard output (the dialogue and the pictures
// between its lines) compared byte for byte; colour; a long run; --step at a terminal; the same
// dialogues with --dot=FILE, every file rendered by Graphviz without a complaint; a program ended
// by Ctrl-C leaves whole graphs behind; memory that runs out while a picture is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "hostile_support.h"
#include "program_facts.h"
#include "program_text.h"
#include "transcript.h"

namespace {

// A row of the table: the program run with --draw.
Transcript drawn(std::string name, std::string program, std::string input, std::string output, int status = 0,
    std::string errorHas = "")
{
    return {std::move(name), std::move(program), std::move(input), std::move(output), status, std::move(errorHas),
        {"--draw"}};
}

const std::string listHeading = "Enter data into the list\n";

// The countdown list of listcount, listshow and listrecurse.
const std::string countdownPicture = R"(
-- list built --
head
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 9 |->| 8 |->| 7 |->| 6 |->| 5 |->| 4 |->| 3 |->| 2 |->| 1 |->| 0 |-> NULL
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+

)";

const std::string fourNodes = R"(
+----+  +----+  +----+  +----+
| 10 |->| 20 |->| 30 |->| 40 |-> NULL
+----+  +----+  +----+  +----+

)";

const std::string twoNodes = R"(
+----+  +----+
| 10 |->| 20 |-> NULL
+----+  +----+

)";

const std::string personPrompts = "Please enter name of person : Please enter age of person : ";

std::string personLines(int number, const std::string& name, int age)
{
    return "The name of person " + std::to_string(number) + " is " + name + "\nThe age of person "
        + std::to_string(number) + " is " + std::to_string(age) + "\n\n";
}

const std::string noName = "input ended while waiting for a name";

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The picture of the five records of personlog and persontable: the rows of those filled, then
// the empty ones.
std::string personTable(int person, const std::string& filled)
{
    std::string table = "\n-- person " + std::to_string(person) + " entered --\n            age    name\n" + filled;
    for (std::size_t slot = occurrences(filled, "persons["); slot < 5; ++slot)
        table += "persons[" + std::to_string(slot) + "] |   0 | NULL |\n           +-----+------+\n";
    return table + "\n";
}

// The calls of a recursion over a list, one per node and the last with NULL.
std::string pendingListCalls(const std::string& function, const std::vector<int>& values)
{
    std::string text = "\n-- the calls pending at the deepest point of " + function
        + " --\nThe calls pending at the deepest point, the first at the top:\n";
    std::string indent;
    for (int value : values) {
        text += indent + function + "(node -> " + std::to_string(value) + ")\n";
        indent += "  ";
    }
    return text + indent + function + "(node = NULL)\n\n";
}

const std::string queueKeys = "1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size\n";
const std::string registerKeys = "1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT\n";

const std::string deletePrompt = "2\n\n Enter the employee number to be deleted: \n Node deleted:";

const std::vector<Transcript> drawnCases = {
    // ---- Lists ----
    drawn("listcount_ten_nodes", "listcount", "", countdownPicture + "The number of nodes are: 10\n"),
    drawn("listshow_ten_nodes", "listshow", "", countdownPicture + "9   8   7   6   5   4   3   2   1   0   \n"),
    // The values are printed on the way down, so at the deepest point all of them are out.
    drawn("listrecurse_list_then_calls", "listrecurse", "",
        countdownPicture + "9    8    7    6    5    4    3    2    1    0    "
            + pendingListCalls("printListRecursive", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})),
    drawn("listcompare_lists_then_compared", "listcompare",
        entryAnswers({1, 2}) + entryAnswers({1, 3}),
        "Enter data into first list\n" + entryPrompts(2) + R"(
-- first list entered --
first
  |
  v
+---+  +---+
| 2 |->| 1 |-> NULL
+---+  +---+

Enter data into second list
)" + entryPrompts(2) + R"(
-- second list entered --
second
  |
  v
+---+  +---+
| 3 |->| 1 |-> NULL
+---+  +---+


-- lists compared --
first
  |
  v
+---+  +---+
| 2 |->| 1 |-> NULL
+---+  +---+
 !=
+---+  +---+
| 3 |->| 1 |-> NULL
+---+  +---+
  ^
  |
second
node 1 differs, 2 != 3: unequal

The 2 lists are unequal.
)"),
    // The comparison stops where the shorter list ends, or, for equal lists, at both NULLs.
    drawn("listcompare_first_list_ends_first", "listcompare", entryAnswers({2}) + entryAnswers({1, 2}),
        "Enter data into first list\n" + entryPrompts(1)
            + "\n-- first list entered --\nfirst\n  |\n  v\n+---+\n| 2 |-> NULL\n+---+\n\n"
            + "Enter data into second list\n" + entryPrompts(2) + R"(
-- second list entered --
second
  |
  v
+---+  +---+
| 2 |->| 1 |-> NULL
+---+  +---+


-- lists compared --
first
  |
  v
+---+
| 2 |-> NULL
+---+
 ==     !=
+---+  +---+
| 2 |->| 1 |-> NULL
+---+  +---+
  ^
  |
second
first ends before second: unequal

The 2 lists are unequal.
)"),
    // Each pair compared, up to the middle.
    drawn("listmirror_each_pair_compared", "listmirror", entryAnswers({1, 2, 3, 2, 1}),
        listHeading + entryPrompts(5) + R"(
-- list entered --
head
  |
  v
+---+  +---+  +---+  +---+  +---+
| 1 |->| 2 |->| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+  +---+  +---+


-- left and right compared: 1 and 1 --
first, left                 right
  |                           |
  v                           v
+---+  +---+  +---+  +---+  +---+
| 1 |->| 2 |->| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+  +---+  +---+
left and right hold 1 and 1: the same, on to the next pair


-- left and right compared: 2 and 2 --
first  left          right
  |      |             |
  v      v             v
+---+  +---+  +---+  +---+  +---+
| 1 |->| 2 |->| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+  +---+  +---+
left and right hold 2 and 2: the same, and no pair is left: a palindrome

The linked list is a palindrome.
)"),
    drawn("listmirror_pair_that_differs", "listmirror", entryAnswers({1, 2, 3}), listHeading + entryPrompts(3) + R"(
-- list entered --
head
  |
  v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+


-- left and right compared: 3 and 1 --
first, left   right
  |             |
  v             v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+
left and right hold 3 and 1: they differ, not a palindrome

The linked list is not a palindrome.
)"),
    // Twenty nodes: the first eight, "... 8 more ..." and the last four; twenty-one calls: the first
    // eight, "... 9 more calls ..." and the last four. The values come out on the way back up,
    // after the deepest point.
    drawn("listbackward_long_list_shortened", "listbackward",
        entryAnswers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
        listHeading + entryPrompts(20) + R"(
-- list entered --
head
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 1 |->| 2 |->| 3 |->| 4 |->| 5 |->| 6 |->| 7 |->| 8 |-> ... 8 more ... ->
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
  +----+  +----+  +----+  +----+
->| 17 |->| 18 |->| 19 |->| 20 |-> NULL
  +----+  +----+  +----+  +----+

Displaying the nodes in the list:
1	2	3	4	5	6	7	8	9	10	11	12	13	14	15	16	17	18	19	20	
Displaying the list in reverse:

-- the calls pending at the deepest point of printListBackward --
The calls pending at the deepest point, the first at the top:
printListBackward(node -> 1)
  printListBackward(node -> 2)
    printListBackward(node -> 3)
      printListBackward(node -> 4)
        printListBackward(node -> 5)
          printListBackward(node -> 6)
            printListBackward(node -> 7)
              printListBackward(node -> 8)
                ... 9 more calls ...
                  printListBackward(node -> 18)
                    printListBackward(node -> 19)
                      printListBackward(node -> 20)
                        printListBackward(node = NULL)

20	19	18	17	16	15	14	13	12	11	10	9	8	7	6	5	4	3	2	1	)"),
    // The two positions once leading has gone n nodes ahead, and once it is at the last node.
    drawn("listfromend_positions_n_apart", "listfromend", entryAnswers({10, 20, 30, 40}) + "1\n",
        listHeading + entryPrompts(4) + "\n-- list entered --\nhead\n  |\n  v" + fourNodes
            + "Enter the value n to find nth position from the last node: " + R"(
-- leading n = 1 nodes ahead --
first, trailing
  |     leading
  |       |
  v       v)" + fourNodes + R"(
-- leading at the last node --
                        leading
first           trailing  |
  |               |       |
  v               v       v)" + fourNodes + "30 is 1 nodes from the last node.\n"),
    drawn("listfromend_leading_past_the_end", "listfromend", entryAnswers({10, 20}) + "5\n",
        listHeading + entryPrompts(2) + "\n-- list entered --\nhead\n  |\n  v" + twoNodes
            + "Enter the value n to find nth position from the last node: " + R"(
-- leading n = 5 nodes ahead --
                leading
first, trailing   |
  |               |
  v               v)" + twoNodes
            + "Entered n = 5 is larger than the number of elements = 2 in list. Please try again.\n"),
    // The label over the first node covers the arrow column of "leading": "leading" stands below it.
    drawn("listfromend_one_node_past_the_end", "listfromend", entryAnswers({5}) + "1\n",
        listHeading + entryPrompts(1) + "\n-- list entered --\nhead\n  |\n  v\n+---+\n| 5 |-> NULL\n+---+\n\n"
            + "Enter the value n to find nth position from the last node: " + R"(
-- leading n = 1 nodes ahead --
first, trailing
  |    leading
  |      |
  v      v
+---+
| 5 |-> NULL
+---+

Entered n = 1 is larger than the number of elements = 1 in list. Please try again.
)"),
    drawn("listring_list_then_ring", "listring", entryAnswers({1, 2, 3}),
        listHeading + entryPrompts(3) + R"(
-- list entered --
head
  |
  v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+


-- last found --
head          last
  |             |
  v             v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+


-- ring closed --
   head
     |
     v
   +---+  +---+  +---+
+=>| 3 |->| 2 |->| 1 |==+
|  +---+  +---+  +---+  |
+=======================+

Circular list generated
Displaying the list elements
3	2	1	and back to 3	2 ..
)"),
    drawn("listring_ring_of_one", "listring", entryAnswers({7}), listHeading + entryPrompts(1) + R"(
-- list entered --
head
  |
  v
+---+
| 7 |-> NULL
+---+


-- last found --
head, last
  |
  v
+---+
| 7 |-> NULL
+---+


-- ring closed --
   head
     |
     v
   +---+
+=>| 7 |==+
|  +---+  |
+=========+

Circular list generated
Displaying the list elements
7	and back to 7	7 ..
)"),
    // The chain fills a row to one column short of the screen's width: the last node wraps.
    drawn("chainwalk_from_its_first_node", "chainwalk", "x", R"(
-- chain built --
first
  |
  v
+-----+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 777 |->| 1 |->| 2 |->| 3 |->| 4 |->| 5 |->| 6 |->| 7 |->| 8 |->| 9 |->
+-----+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
  +----+
->| 10 |-> NULL
  +----+

 [777]->  [1]->  [2]->  [3]->  [4]->  [5]->  [6]->  [7]->  [8]->  [9]-> )"),
    // ---- The queue: after each enqueue (the node added "new", the link to it re-pointed) and
    // dequeue (the node unlinked apart under the queue, its next as the code left it), not after a dequeue from an empty queue; each picture
    // ends with the menu's keys ----
    drawn("linkqueue_after_each_change", "linkqueue", "1\n10\n1\n20\n2\n2\n2\n5\n",
        linkqueueMenu + linkqueueChoicePrompt + linkqueueDataPrompt + R"(
-- after enqueue 10 --
front, rear
  |
  v
+----+
| 10 |-> NULL
+----+
 new
)" + queueKeys + "\n" + linkqueueChoicePrompt + linkqueueDataPrompt + R"(
-- after enqueue 20 --
front   rear
  |       |
  v       v
+----+  +----+
| 10 |=>| 20 |-> NULL
+----+  +----+
         new
)" + queueKeys + "\n" + linkqueueChoicePrompt + "\n Dequed value : 10" + R"(
-- after dequeue 10 --
front, rear
  |
  v
+----+
| 20 |-> NULL
+----+

+----+
| 10 |-> 20  (its next, as the code left it)
+----+
unlinked
)" + queueKeys + "\n" + linkqueueChoicePrompt + "\n Dequed value : 20" + R"(
-- after dequeue 20 --
front, rear
  |
  v
 NULL

+----+
| 20 |-> NULL  (its next, as the code left it)
+----+
unlinked
)" + queueKeys + "\n" + linkqueueChoicePrompt + "\n Error: Trying to display elements from empty queue"
            + linkqueueChoicePrompt),
    // ---- The register: after each insert; at a delete, previous and current where the record is
    // found, then the record unlinked apart under the register; not after a delete that found nothing ----
    drawn("staffroll_each_insert_and_delete", "staffroll",
        "1\n101\nAnn Lee\nClerk\n1\n102\nBo\nSenior Accountant\n2\n101\n2\n102\n2\n7\n5\n",
        staffrollWelcome + staffrollChoicePrompt + "1" + staffrollInsertPrompts + R"(
-- after insert 101 --
head
  |
  v
+---------+
| 101     |-> NULL
| Ann Lee |
| Clerk   |
+---------+
 new
)" + registerKeys + "\n" + staffrollChoicePrompt + "1" + staffrollInsertPrompts + R"(
-- after insert 102 --
head
  |
  v
+-------------------+  +---------+
| 102               |->| 101     |-> NULL
| Bo                |  | Ann Lee |
| Senior Accountant |  | Clerk   |
+-------------------+  +---------+
 new
)" + registerKeys + "\n" + staffrollChoicePrompt + deletePrompt + employeeBlock(101, "Ann Lee", "Clerk") + R"(
-- record to delete found --
head, previous         current
  |                      |
  v                      v
+-------------------+  +---------+
| 102               |->| 101     |-> NULL
| Bo                |  | Ann Lee |
| Senior Accountant |  | Clerk   |
+-------------------+  +---------+
)" + registerKeys + R"(

-- after delete 101 --
head
  |
  v
+-------------------+
| 102               |=> NULL
| Bo                |
| Senior Accountant |
+-------------------+

+---------+
| 101     |-> NULL  (its next, as the code left it)
| Ann Lee |
| Clerk   |
+---------+
unlinked
)" + registerKeys + "\n" + staffrollChoicePrompt + deletePrompt + employeeBlock(102, "Bo", "Senior Accountant") + R"(
-- after delete 102 --
newHead
  |
  v
 NULL

head
  |
  v
+-------------------+
| 102               |-> NULL  (its next, as the code left it)
| Bo                |
| Senior Accountant |
+-------------------+
unlinked
)" + registerKeys + "\n" + staffrollChoicePrompt
            + "2\n\n Enter the employee number to be deleted: \n Employee Number 7 not found " + staffrollChoicePrompt
            + "5"),
    // ---- The tree with equal values; the calls of its conversion pending at the deepest point;
    // the ring made of the same nodes, root marked, under the tree it was made of ----
    drawn("treering_tree_calls_and_ring", "treering", entryAnswers({5, 3, 8, 3, 9, 7, 5}),
        "Creating binary tree:\n" + repeated("Enter a number in the tree: Do you want to add more numbers? [1/0]\n", 7)
            + R"(
-- tree entered --
root
|
v
5
|-- left:  8
|   |-- left:  9
|   `-- right: 7
`-- right: 3
    |-- left:  5
    `-- right: 3

Displaying binary tree:
9   8   7   5   5   3   3   
-- the calls pending at the deepest point of linkSubtree --
The calls pending at the deepest point, the first at the top:
linkSubtree(node -> 5)
  linkSubtree(node -> 8)  left of 5
    linkSubtree(node -> 9)  left of 8


-- ring made of the tree's nodes --
root
|
v
5
|-- left:  8
|   |-- left:  9
|   `-- right: 7
`-- right: 3
    |-- left:  5
    `-- right: 3

    head                       root
      |                          |
      v                          v
    +---+    +---+    +---+    +---+    +---+    +---+    +---+
+-->| 9 |--->| 8 |--->| 7 |--->| 5 |--->| 5 |--->| 3 |--->| 3 |----+
|+--|   |<---|   |<---|   |<---|   |<---|   |<---|   |<---|   |<--+|
||  +---+    +---+    +---+    +---+    +---+    +---+    +---+   ||
|+----------------------------------------------------------------+|
+------------------------------------------------------------------+
--> right (next)    <-- left (previous)


Displaying circular linked list:
9   8   7   5   5   3   3   
)"),
    // ---- keycount's calls at the deepest point, then its array ----
    drawn("keycount_calls_then_matches", "keycount", "10\n4\n",
        "Enter the size of the list: Printing the list:\n1    7    4    0    9    4    8    8    2    4    \n"
        "Enter the key to find it's occurence: " + std::string(R"(
-- the calls pending at the deepest point of countOccurrences --
The calls pending at the deepest point, the first at the top:
countOccurrences(index = 0)  values[0] = 1
  countOccurrences(index = 1)  values[1] = 7
    countOccurrences(index = 2)  values[2] = 4, the key
      countOccurrences(index = 3)  values[3] = 0
        countOccurrences(index = 4)  values[4] = 9
          countOccurrences(index = 5)  values[5] = 4, the key
            countOccurrences(index = 6)  values[6] = 8
              countOccurrences(index = 7)  values[7] = 8
                countOccurrences(index = 8)  values[8] = 2
                  countOccurrences(index = 9)  values[9] = 4, the key
                    countOccurrences(index = 10)


-- key counted --
index    0   1   2   3   4   5   6   7   8   9
       +---+---+---+---+---+---+---+---+---+---+
values | 1 | 7 | 4 | 0 | 9 | 4 | 8 | 8 | 2 | 4 |
       +---+---+---+---+---+---+---+---+---+---+
                 ^           ^               ^
^ equal to the key 4

4 occurs for 3 times.
)")),
    // ---- linereverse's calls, one per character (é and 日 whole, 日 two columns wide) ----
    drawn("linereverse_calls_by_character", "linereverse", "H\xC3\xA9 \xE6\x97\xA5!\n",
        "Enter a line of text:\n\nThe line printed backwards is:\n" + std::string(R"(
-- the calls pending at the deepest point of printLineBackwards --
The calls pending at the deepest point, the first at the top:
printLineBackwards(text = 'H')
  printLineBackwards(text = 'é')
    printLineBackwards(text = ' ')
      printLineBackwards(text = '日')
        printLineBackwards(text = '!')
          printLineBackwards(text = '\0')

!日 éH)")),
    // ---- Records and the name buffers they refer to: two persons, then input ends ----
    drawn("personecho_one_record_refilled", "personecho", "Ann 34 Bob 27\n",
        personPrompts + R"(
-- person 1 entered --
        age    name
       +-----+------+      +-------+
person |  34 |   *--+----->| "Ann" | name
       +-----+------+      +-------+

)" + "\n" + personLines(1, "Ann", 34) + personPrompts + R"(
-- person 2 entered --
        age    name
       +-----+------+      +-------+
person |  27 |   *--+----->| "Bob" | name
       +-----+------+      +-------+

)" + "\n" + personLines(2, "Bob", 27) + "Please enter name of person : ", 1, noName),
    drawn("personlog_records_share_one_buffer", "personlog", "Ann 34 Bob 27\n",
        personPrompts + personTable(1, R"(           +-----+------+      +-------+
persons[0] |  34 |   *--+----->| "Ann" | name
           +-----+------+      +-------+
)") + "\n" + personLines(1, "Ann", 34) + personPrompts + personTable(2, R"(           +-----+------+
persons[0] |  34 |   *--+--+
           +-----+------+  |   +-------+
persons[1] |  27 |   *--+--+-->| "Bob" | name
           +-----+------+      +-------+
)") + "\n" + personLines(2, "Bob", 27) + "Please enter name of person : ", 1, noName),
    drawn("persontable_buffers_of_their_own", "persontable", "Ann 34 Bob 27\n",
        personPrompts + personTable(1, R"(           +-----+------+      +-------+
persons[0] |  34 |   *--+----->| "Ann" | names[0]
           +-----+------+      +-------+
)") + personPrompts + personTable(2, R"(           +-----+------+      +-------+
persons[0] |  34 |   *--+----->| "Ann" | names[0]
           +-----+------+      +-------+
persons[1] |  27 |   *--+----->| "Bob" | names[1]
           +-----+------+      +-------+
)") + "Please enter name of person : ", 1, noName),
};

class Drawn : public testing::TestWithParam<Transcript> {};

TEST_P(Drawn, Transcript)
{
    checkTranscript(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Run, Drawn, testing::ValuesIn(drawnCases), NamedByRow{});

// ---- --draw=steps: a picture after every step that changes a structure ----

Transcript stepwise(std::string name, std::string program, std::string input, std::string output)
{
    return {std::move(name), std::move(program), std::move(input), std::move(output), 0, "", {"--draw=steps"}};
}

const std::string treePrompt = "Enter a number in the tree: ";
const std::string morePrompt = "Do you want to add more numbers? [1/0]\n";

const std::vector<Transcript> stepCases = {
    // Each entry at the head, marked "new"; then the list entered, `last` found before the ring
    // is closed, and the ring.
    stepwise("listring_each_entry_then_ring", "listring", entryAnswers({1, 2, 3}),
        listHeading + R"(Enter number: 
-- after entering 1 --
head
  |
  v
+---+
| 1 |-> NULL
+---+
 new

Do you wish to continue [1/0]: Enter number: 
-- after entering 2 --
head
  |
  v
+---+  +---+
| 2 |->| 1 |-> NULL
+---+  +---+
 new

Do you wish to continue [1/0]: Enter number: 
-- after entering 3 --
head
  |
  v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+
 new

Do you wish to continue [1/0]: 

-- list entered --
head
  |
  v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+


-- last found --
head          last
  |             |
  v             v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+


-- ring closed --
   head
     |
     v
   +---+  +---+  +---+
+=>| 3 |->| 2 |->| 1 |==+
|  +---+  +---+  +---+  |
+=======================+

Circular list generated
Displaying the list elements
3	2	1	and back to 3	2 ..
)"),
    // Each entry appended through the tail link, the link re-pointed to it drawn "=>"; then each call
    // of the recursion as it returns, with what it printed and the calls still pending.
    stepwise("listbackward_each_entry_at_the_tail", "listbackward", entryAnswers({4, 7}),
        listHeading + R"(Enter number: 
-- after entering 4 --
head, tail
  |
  v
+---+
| 4 |-> NULL
+---+
 new

Do you wish to continue [1/0]: Enter number: 
-- after entering 7 --
head   tail
  |      |
  v      v
+---+  +---+
| 4 |=>| 7 |-> NULL
+---+  +---+
        new

Do you wish to continue [1/0]: 

-- list entered --
head
  |
  v
+---+  +---+
| 4 |->| 7 |-> NULL
+---+  +---+

Displaying the nodes in the list:
4	7	
Displaying the list in reverse:
)" + pendingListCalls("printListBackward", {4, 7}) + R"(
-- printListBackward(node = NULL) returns, printing nothing --
The calls still pending, the first at the top:
printListBackward(node -> 4)
  printListBackward(node -> 7)

7	
-- printListBackward(node -> 7) returns, having printed "7\t" --
The calls still pending, the first at the top:
printListBackward(node -> 4)

4	
-- printListBackward(node -> 4) returns, having printed "4\t" --
No call is pending: the recursion is over.

)"),
    // Each insertion into the tree, the node inserted marked; then the tree becoming a ring link by
    // link, each node's links as they are, the two just made marked "=>".
    stepwise("treering_each_insertion", "treering", entryAnswers({5, 3, 8}),
        "Creating binary tree:\n" + treePrompt + R"(
-- after inserting 5 --
root
|
v
5  <- new

)" + morePrompt + treePrompt + R"(
-- after inserting 3 --
root
|
v
5
`== right: 3  <- new

)" + morePrompt + treePrompt + R"(
-- after inserting 8 --
root
|
v
5
|== left:  8  <- new
`-- right: 3

)" + morePrompt + R"(
-- tree entered --
root
|
v
5
|-- left:  8
`-- right: 3

Displaying binary tree:
8   5   3   
-- the calls pending at the deepest point of linkSubtree --
The calls pending at the deepest point, the first at the top:
linkSubtree(node -> 5)
  linkSubtree(node -> 8)  left of 5


-- before linkSubtree(root) --
        left      value   right
        -> NULL       8   -> NULL
root -> -> 8          5   -> 3
        -> NULL       3   -> NULL


-- linkSubtree returns node --
        left      value   right
node -> -> NULL       8   -> NULL
        -> 8          5   -> 3
        -> NULL       3   -> NULL

The calls still pending, the first at the top:
linkSubtree(node -> 5)


-- last->right = node; node->left = last --
        left      value   right
last -> -> NULL       8   => 5
node -> => 8          5   -> 3
        -> NULL       3   -> NULL
=> the links just made


-- linkSubtree returns node --
        left      value   right
        -> NULL       8   -> 5
        -> 8          5   -> 3
node -> -> NULL       3   -> NULL

The calls still pending, the first at the top:
linkSubtree(node -> 5)


-- first->left = node; node->right = first --
         left      value   right
         -> NULL       8   -> 5
node ->  -> 8          5   => 3
first -> => 5          3   -> NULL
=> the links just made


-- linkSubtree returns node --
        left      value   right
        -> NULL       8   -> 5
node -> -> 8          5   -> 3
        -> 5          3   -> NULL

No call is pending: the recursion is over.


-- head->left = tail; tail->right = head --
        left   value   right
head -> => 3       8   -> 5
root -> -> 8       5   -> 3
tail -> -> 5       3   => 8
=> the links just made


-- ring made of the tree's nodes --
root
|
v
5
|-- left:  8
`-- right: 3

    head     root
      |        |
      v        v
    +---+    +---+    +---+
+-->| 8 |--->| 5 |--->| 3 |----+
|+--|   |<---|   |<---|   |<--+|
||  +---+    +---+    +---+   ||
|+----------------------------+|
+------------------------------+
--> right (next)    <-- left (previous)


Displaying circular linked list:
8   5   3   
)"),
};

class Steps : public testing::TestWithParam<Transcript> {};

TEST_P(Steps, Transcript)
{
    checkTranscript(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Run, Steps, testing::ValuesIn(stepCases), NamedByRow{});

// ---- Colour: what changed is coloured as well as marked, each coloured run reset at its end ----

const std::string green = "\x1B[32m";
const std::string yellow = "\x1B[33m";
const std::string red = "\x1B[31m";
const std::string reset = "\x1B[0m";

const std::string twoEnqueuesAndADequeue = "1\n10\n1\n20\n2\n5\n";

// With --color=always, the same pictures as without, the marks of what changed coloured.
TEST(Colour, MarksWhatChangedInColourAsWell)
{
    RunOptions coloured;
    coloured.arguments = {"--draw", "--color=always"};
    RunResult result = runProgram("linkqueue", twoEnqueuesAndADequeue, coloured);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    const std::string parts[] = {"| 10 |" + yellow + "=>" + reset + green + "| 20 |" + reset + "-> NULL\n",
        "         " + green + "new" + reset + "\n", red + "| 10 |-> 20  (its next, as the code left it)" + reset + "\n", red + "unlinked" + reset + "\n"};
    for (const std::string& part : parts)
        EXPECT_NE(result.out.find(part), std::string::npos) << "no " << escapedText(part) << " in\n" << result.out;
    RunOptions plain;
    plain.arguments = {"--draw"};
    std::string uncoloured = result.out;
    for (const std::string& code : {green, yellow, red, reset})
        for (std::size_t at = uncoloured.find(code); at != std::string::npos; at = uncoloured.find(code))
            uncoloured.erase(at, code.size());
    EXPECT_EQ(uncoloured, runProgram("linkqueue", twoEnqueuesAndADequeue, plain).out);
}

// --color=never, and --color=auto where standard output is not a terminal (here a pipe), colour
// nothing.
TEST(Colour, NeverAndAutoAwayFromATerminalColourNothing)
{
    RunOptions plain;
    plain.arguments = {"--draw"};
    std::string expected = runProgram("linkqueue", twoEnqueuesAndADequeue, plain).out;
    for (const char* when : {"--color=never", "--color=auto"}) {
        RunOptions options;
        options.arguments = {"--draw", when};
        EXPECT_EQ(runProgram("linkqueue", twoEnqueuesAndADequeue, options).out, expected) << when;
    }
}

// ---- A long run: the output stays bounded ----

// 1005 enqueues: pictures 1 to 100, then every 10th up to 1000, said once; the last picture, of
// the 1005th enqueue, is drawn as the program ends.
TEST(LongRun, DrawsFewerPicturesSaysSoOnceAndDrawsTheLast)
{
    std::string input;
    for (int value = 1; value <= 1005; ++value)
        input += "1\n" + std::to_string(value) + "\n";
    RunOptions drawing;
    drawing.arguments = {"--draw"};
    RunResult result = runProgram("linkqueue", input + "5\n", drawing);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    EXPECT_EQ(occurrences(result.out, queueKeys), 100u + 90u + 1u);
    const std::string note = "(A long run: after 100 pictures of one moment only every 10th is drawn, after\n"
                             "1000 every 100th, and so on.)\n";
    EXPECT_EQ(occurrences(result.out, note), 1u);
    for (int rear : {99, 100, 110, 1000})
        EXPECT_NE(result.out.find("=>| " + std::to_string(rear) + " |-> NULL\n"), std::string::npos) << rear;
    for (int rear : {101, 109, 999, 1004})
        EXPECT_EQ(result.out.find("=>| " + std::to_string(rear) + " |-> NULL\n"), std::string::npos) << rear;
    std::string end = result.out.substr(result.out.rfind(linkqueueChoicePrompt) + linkqueueChoicePrompt.size());
    EXPECT_NE(end.find("=>| 1005 |-> NULL\n"), std::string::npos) << end;
    EXPECT_TRUE(end.ends_with(queueKeys + "\n")) << end;
}

// ---- --step at a terminal ----

// The pause's prompt when standard input is not the terminal: a line is read from the terminal.
const std::string pauseKeys = "  Enter: go on  < >: back, forward  N: picture N  q: no pauses --";
std::string pausePrompt(int picture)
{
    return "-- " + std::to_string(picture) + "/" + std::to_string(picture) + pauseKeys;
}
// After Enter, echoed by the terminal, the prompt is taken off the screen again.
std::string pauseAnswered(int picture)
{
    return pausePrompt(picture) + "\r\n\x1B[A\r\x1B[K";
}

// Text as a terminal shows it: each line end as CR LF.
std::string onScreen(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return shown;
}

std::string without(std::string text, const std::string& part)
{
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// listring's answers piped in, the program at a terminal: each picture waits for Enter, read from
// the terminal; the piped answers all reach the dialogue, whose bytes are those of --draw alone.
// Piped answers reach the dialogue, and Enter comes from the terminal.
TEST(StepAtTerminal, PipedAnswersAndEnterAtTheTerminal)
{
    const std::string answers = entryAnswers({1, 2});
    std::string format;
    for (char c : answers)
        format += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::string command = "printf '" + format + "' | exec '" + programPath("listring") + "' --draw --step";
    Session session({"/bin/sh", "-c", command});
    ASSERT_TRUE(session.expect(pausePrompt(1))) << session.transcript();
    // Standard input is at its end by now: a pause that read it would not wait.
    EXPECT_FALSE(session.expect("Circular list generated", 500ms));
    session.send("\n");
    for (int picture = 2; picture <= 3; ++picture) {
        ASSERT_TRUE(session.expect(pausePrompt(picture))) << session.transcript();
        session.send("\n");
    }
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    RunOptions drawing;
    drawing.arguments = {"--draw"};
    std::string expected = runProgram("listring", answers, drawing).out;
    std::string shown = session.transcript();
    for (int picture = 1; picture <= 3; ++picture)
        shown = without(shown, pauseAnswered(picture));
    EXPECT_EQ(shown, onScreen(expected)) << escapedText(session.transcript());
}

// Typed answers at the same terminal: the dialogue takes its lines from standard input, the pause
// its keys after each picture; Esc ends the pauses for the rest of the run.
TEST(StepAtTerminal, TypedAnswersThenEscEndsThePauses)
{
    const std::string keysPrompt = "-- 1/1  Enter: go on  <- ->: back, forward  #N: picture N  Esc: no pauses --";
    Session session("listring", Session::Console::terminal, {}, {"--draw", "--step"});
    for (const char* answer : {"1\n", "1\n", "2\n", "0\n"}) {
        ASSERT_TRUE(session.expect(": ")) << session.transcript();
        session.send(answer);
    }
    ASSERT_TRUE(session.expect(keysPrompt)) << session.transcript();
    ASSERT_TRUE(session.waitForKeyRead());
    session.send("\x1b");
    ASSERT_TRUE(session.expect("and back to 2\t1 ..")) << session.transcript();
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "exit 0");
    EXPECT_EQ(occurrences(session.transcript(), keysPrompt), 1u);
    EXPECT_NE(session.transcript().find(onScreen(R"(
   head
     |
     v
   +---+  +---+
+=>| 2 |->| 1 |==+
|  +---+  +---+  |
+================+
)")), std::string::npos) << escapedText(session.transcript());
}

// ---- DOT ----

std::string temporaryPath(const std::string& name)
{
    return testing::TempDir() + "pictures_test_" + std::to_string(::getpid()) + "_" + name;
}

// Renders the DOT file with Graphviz: every graph must become an SVG document, without an error
// or a warning.
void expectRendered(const std::string& dotPath, std::size_t graphs)
{
    std::string svgPath = dotPath + ".svg";
    std::string errorPath = dotPath + ".err";
    std::string command = "timeout 120 dot -Tsvg '" + dotPath + "' >'" + svgPath + "' 2>'" + errorPath + "'";
    int status = std::system(command.c_str());
    std::string complaints = fileText(errorPath);
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "");
    // With several graphs in one file, each graph's SVG follows the one before on standard output.
    EXPECT_EQ(occurrences(fileText(svgPath), "<svg "), graphs);
    std::remove(svgPath.c_str());
    std::remove(errorPath.c_str());
}

// The tables' dialogues and pointerdemo's: --dot leaves standard output as it is without it (for
// --draw, as it is without options) and writes one graph per picture, which Graphviz renders.
std::vector<Transcript> dotCases()
{
    std::vector<Transcript> cases = drawnCases;
    cases.insert(cases.end(), stepCases.begin(), stepCases.end());
    cases.push_back(drawn("pointerdemo_pointer_and_variable", "pointerdemo", "", ""));
    return cases;
}

class DotFile : public testing::TestWithParam<Transcript> {};

// Graphviz renders each graph without a complaint.
TEST_P(DotFile, Renders)
{
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    const Transcript& row = GetParam();
    std::string dotPath = temporaryPath(row.name + ".dot");
    RunOptions without;
    for (const std::string& argument : row.arguments)
        if (argument != "--draw")
            without.arguments.push_back(argument);
    RunResult plain = runProgram(row.program, row.input, without);
    RunOptions dotAlso = without;
    dotAlso.arguments.push_back("--dot=" + dotPath);
    RunResult result = runProgram(row.program, row.input, dotAlso);
    EXPECT_EQ(describeEnd(result), describeEnd(plain)) << result.err;
    // pointerdemo's addresses differ from run to run.
    if (row.program != "pointerdemo") {
        EXPECT_EQ(result.out, plain.out) << "--dot changes standard output";
    }
    EXPECT_EQ(result.err, plain.err);
    std::string dot = fileText(dotPath);
    std::size_t graphs = occurrences(dot, "digraph ");
    EXPECT_GT(graphs, 0u);
    expectRendered(dotPath, graphs);
    std::remove(dotPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Run, DotFile, testing::ValuesIn(dotCases()), NamedByRow{});

// Ctrl-C ends a program without its exit functions: the graphs of the pictures drawn so far are in
// the file all the same, whole.
TEST(DotFileInterrupted, KeepsTheWholeGraphsDrawnSoFar)
{
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    std::string dotPath = temporaryPath("interrupted.dot");
    Session session("linkqueue", Session::Console::pipes, {}, {"--dot=" + dotPath});
    ASSERT_TRUE(session.expect(linkqueueChoicePrompt));
    session.send("1\n10\n1\n20\n");
    ASSERT_TRUE(session.expect(linkqueueChoicePrompt));
    ASSERT_TRUE(session.expect(linkqueueChoicePrompt));
    session.sendSignal(SIGINT);
    RunResult result = session.finish();
    EXPECT_EQ(describeEnd(result), "signal " + std::to_string(SIGINT));
    std::string dot = fileText(dotPath);
    EXPECT_EQ(occurrences(dot, "digraph "), 2u) << dot;
    expectRendered(dotPath, 2);
    std::remove(dotPath.c_str());
}

// ---- Memory that runs out while a picture is drawn ----

struct DrawingRun {
    std::string program;
    std::string input;
};

void PrintTo(const DrawingRun& run, std::ostream* out)
{
    *out << run.program;
}

// Every program that draws, through its dialogue.
std::vector<DrawingRun> drawingRuns()
{
    std::vector<DrawingRun> runs;
    for (const ProgramFacts& facts : programFacts)
        if (!facts.pictures.empty())
            runs.push_back({facts.name, profileOf(facts.name).dialogue});
    return runs;
}

class TightAddressSpace : public testing::TestWithParam<DrawingRun> {};

// Whether the dynamic loader could not start the program at all (its own status and message).
bool notStarted(const RunResult& result)
{
    return result.status == 127 && result.out.empty();
}

// Under an address-space limit from just too small for the program to start to enough for the
// whole run, in steps of 16 KiB, a drawing program either runs as it does without the limit or
// ends with the out-of-memory note and status 2: never an abort or another signal, whichever
// allocation of a picture fails. (The smallest limit a program starts under is near 3 MiB when
// it carries its C++ runtime, near 6 MiB when it loads it.)
TEST_P(TightAddressSpace, NeverAborts)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime reserves far more address space than any limit here";
#endif
    const DrawingRun& run = GetParam();
    RunOptions drawing;
    drawing.arguments = {"--draw=steps", "--dot=/dev/null"};
    RunResult plain = runProgram(run.program, run.input, drawing);
    auto under = [&](std::size_t kibibytes) {
        RunOptions tight = drawing;
        tight.addressSpaceLimit = kibibytes << 10;
        return runProgram(run.program, run.input, tight);
    };
    std::size_t starts = 2048;
    while (starts < 16384 && notStarted(under(starts)))
        starts += 256;
    int reached = 0;
    for (std::size_t kibibytes = starts - 256; kibibytes <= starts + 1024; kibibytes += 16) {
        RunResult result = under(kibibytes);
        if (notStarted(result))
            continue;
        ++reached;
        SCOPED_TRACE(std::to_string(kibibytes) + " KiB: " + describeEnd(result) + ", " + escapedText(result.err));
        EXPECT_EQ(result.signal, 0);
        if (result.status == 2 && result.status != plain.status) {
            bool noted = result.err.find("out of memory") != std::string::npos;
            EXPECT_TRUE(noted || run.program == "staffroll");  // its own message, on standard output
        } else if (run.program == "chainwalk" && result.out == "Out of memory") {
            // chainwalk's own way to end when memory runs out, with status 0.
        } else if (run.program != "pointerdemo") {  // its addresses differ from run to run
            EXPECT_EQ(escapedText(result.out), escapedText(plain.out));
        }
        EXPECT_TRUE(result.status == plain.status || result.status == 2);
    }
    EXPECT_GT(reached, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, TightAddressSpace, testing::ValuesIn(drawingRuns()),
    [](const testing::TestParamInfo<DrawingRun>& run) { return run.param.program; });

// ---- Where Graphviz puts things ----

// An SVG text element: where it is anchored, how it is anchored, and what it says.
struct SvgText {
    double x = 0;
    double y = 0;
    bool middle = false;  // anchored at its middle, else at its start
    std::string text;
};

double numberAfter(const std::string& element, const std::string& attribute)
{
    std::size_t at = element.find(" " + attribute + "=\"");
    return at == std::string::npos ? 0 : std::atof(element.c_str() + at + attribute.size() + 3);
}

std::vector<SvgText> svgTextElements(const std::string& svg)
{
    std::vector<SvgText> texts;
    for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
        std::size_t start = svg.find('>', at) + 1;
        std::string element = svg.substr(at, start - at);
        texts.push_back({numberAfter(element, "x"), numberAfter(element, "y"),
            element.find("text-anchor=\"middle\"") != std::string::npos,
            svg.substr(start, svg.find("</text>", start) - start)});
    }
    return texts;
}

// The rectangles of an SVG document as [left, right] x [top, bottom].
struct SvgBox {
    double left, right, top, bottom;
};

std::vector<SvgBox> svgBoxes(const std::string& svg)
{
    std::vector<SvgBox> boxes;
    for (std::size_t at = svg.find("<polygon fill=\"none\""); at != std::string::npos;
         at = svg.find("<polygon fill=\"none\"", at + 1)) {
        std::size_t points = svg.find("points=\"", at) + 8;
        double x[5], y[5];
        if (std::sscanf(svg.c_str() + points, "%lf,%lf %lf,%lf %lf,%lf %lf,%lf %lf,%lf", &x[0], &y[0], &x[1], &y[1],
                &x[2], &y[2], &x[3], &y[3], &x[4], &y[4]) == 10)
            boxes.push_back({std::min(x[0], x[2]), std::max(x[0], x[2]), std::min(y[0], y[2]), std::max(y[0], y[2])});
    }
    return boxes;
}

// pointerdemo's graph shows the address of a under a's box, as the text picture does, not under
// aPtr's.
TEST(DotLayout, PointerdemoShowsTheAddressUnderTheVariable)
{
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    std::string dotPath = temporaryPath("pointer.dot");
    RunOptions dotOnly;
    dotOnly.arguments = {"--dot=" + dotPath};
    RunResult result = runProgram("pointerdemo", "", dotOnly);
    ASSERT_EQ(describeEnd(result), "exit 0") << result.err;
    std::string svgPath = dotPath + ".svg";
    ASSERT_EQ(std::system(("dot -Tsvg '" + dotPath + "' >'" + svgPath + "'").c_str()), 0);
    std::string svg = fileText(svgPath);
    std::vector<SvgText> texts = svgTextElements(svg);
    auto value = std::find_if(texts.begin(), texts.end(), [](const SvgText& t) { return t.text == "7"; });
    auto address =
        std::find_if(texts.begin(), texts.end(), [](const SvgText& t) { return t.text.rfind("at ", 0) == 0; });
    ASSERT_NE(value, texts.end()) << svg;
    ASSERT_NE(address, texts.end()) << svg;
    std::vector<SvgBox> boxes = svgBoxes(svg);
    auto box = std::find_if(boxes.begin(), boxes.end(), [&](const SvgBox& b) {
        return b.left <= value->x && value->x <= b.right && b.top <= value->y && value->y <= b.bottom;
    });
    ASSERT_NE(box, boxes.end()) << "no box around the value 7: " << svg;
    // A monospace character of the 14-point font is about 8.4 points wide.
    double width = 8.4 * static_cast<double>(address->text.size());
    double left = address->middle ? address->x - width / 2 : address->x;
    double centre = (box->left + box->right) / 2;
    EXPECT_TRUE(left <= centre && centre <= left + width) << "the address is not under a's box: " << svg;
    EXPECT_GT(address->y, box->bottom) << "the address is not below a's box";
    std::remove(dotPath.c_str());
    std::remove(svgPath.c_str());
}

}  // namespace
