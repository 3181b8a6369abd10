// The pictures: each kind of structure drawn as text, byte for byte, and as DOT that Graphviz
// renders without a complaint; label layout over random lists; screen columns of characters and
// of boxes around names in any script; which parts of a long structure or a long run are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console/text.h"
#include "file_text.h"
#include "list/list.h"
#include "pictures/canvas.h"
#include "pictures/draw.h"
#include "pictures/shapes.h"
#include "transcript.h"

// The programs' own node types, as they declare them.
struct QueueNode {
    int value;
    QueueNode* next;
};

// The name and designation buffers hold 29 bytes plus the terminator. registerOf cuts longer text
// to fit rather than writing past the end.
struct EmployeeRecord {
    int number;
    char name[30];
    char designation[30];
    EmployeeRecord* next;
};

// Used two ways. treeOf links left and right as children. doubleRingOf uses left as the previous
// node and right as the next node of a ring.
struct TreeNode {
    int value;
    TreeNode* left;
    TreeNode* right;
};

// The name only points into a buffer the caller owns. A record with a null name is drawn as NULL,
// as persons[3] and persons[4] show in the pictures below.
struct Person {
    int age;
    const char* name;
};

namespace {

// The keys of the two menus in one line, as linkqueue and staffroll give them to their pictures.
const char* const queueKeys = "1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size";
// Printed word for word as the last line of every queue and register picture, just before the
// closing empty line.
const char* const registerKeys = "1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT";

// Builds count values, each step apart. For example, counting(9, 10, -1) gives 9, 8, …, 0. A count
// of zero gives an empty vector.
std::vector<int> counting(int from, int count, int step = 1)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(from + i * step);
    return values;
}

// Nodes in one block, linked in order; the last one's next is null (or the first, for a ring).
template <typename Node>
std::vector<Node> linked(const std::vector<int>& values, bool ring = false)
{
    // The vector is sized before any address is taken and is never resized afterwards, so the next
    // pointers stay valid. Returning it moves the buffer, so the links survive too.
    std::vector<Node> nodes(values.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].value = values[i];
        // For {3, 2, 1}, the links are 0→1, 1→2, and 2→null, or 2→0 for a ring. A ring of one node
        // points to itself.
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : ring ? &nodes[0] : nullptr;
    }
    return nodes;
}

template <typename Node>
const Node* first(const std::vector<Node>& nodes)
{
    // An empty vector gives null, which the draw calls show as an empty structure.
    return nodes.empty() ? nullptr : &nodes[0];
}

struct Employee {
    int number;
    const char* name;
    const char* designation;
};

// A register, newest (first in the vector) first.
std::vector<EmployeeRecord> registerOf(const std::vector<Employee>& employees)
{
    // Each record copies its employee's fields and links to the next record, so records[0] is the
    // head.
    std::vector<EmployeeRecord> records(employees.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].number = employees[i].number;
        // With "%s" and the buffer's size, snprintf copies at most 29 bytes and always ends with a
        // terminator, so a long name is shortened instead of overflowing.
        std::snprintf(records[i].name, sizeof records[i].name, "%s", employees[i].name);
        std::snprintf(records[i].designation, sizeof records[i].designation, "%s", employees[i].designation);
        records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    }
    return records;
}

// An ordered tree as treering builds it: greater values to the left, smaller or equal ones to the
// right. The nodes are kept in the vector, in entry order.
std::vector<TreeNode> treeOf(const std::vector<int>& values)
{
    // Each insertion walks down from the root, nodes[0]. Every other node is hung on the first
    // empty link it reaches.
    std::vector<TreeNode> nodes(values.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = TreeNode{values[i], nullptr, nullptr};
        if (i == 0)
            continue;
        TreeNode* parent = &nodes[0];
        // Take values {100, 50, 116}. 50 is not greater than 100, so it goes right. 116 is
        // greater, so it goes left. Rising input such as counting(1, 40) therefore makes a single
        // chain of left children, 40 deep.
        for (;;) {
            // A reference to the parent's own link field, so assigning it below hangs the new node
            // directly on the tree.
            TreeNode*& link = parent->value < values[i] ? parent->left : parent->right;
            if (link == nullptr) {
                link = &nodes[i];
                break;
            }
            parent = link;
        }
    }
    return nodes;
}

// A circular doubly linked list in the order given: right to the next node, left to the one before.
std::vector<TreeNode> doubleRingOf(const std::vector<int>& values)
{
    // With three nodes, node 0 gets left = nodes[2] and right = nodes[1]. A single node points to
    // itself both ways. With no nodes the loop never runs, so there is no modulo by zero.
    std::vector<TreeNode> nodes(values.size());
    std::size_t count = nodes.size();
    for (std::size_t i = 0; i < count; ++i)
        nodes[i] = TreeNode{values[i], &nodes[(i + count - 1) % count], &nodes[(i + 1) % count]};
    return nodes;
}

// pointerdemo's variable: a static, so its address is known when the table is made.
int pointedTo = 7;

// The address is as wide as an address on this platform, and so are the boxes around it.
std::string pointerPicture()
{
    // The width of the digits depends on the platform, so the expected picture is built from them
    // rather than written out.
    std::string held = addressText(&pointedTo).digits;
    // The box around the address is the digits plus one blank on each side, plus the two corners.
    std::string border = "+" + std::string(held.size() + 2, '-') + "+";
    std::string gap(6, ' ');
    // The first box and the gap take held.size() + 10 columns. "a" follows "aPtr" after
    // held.size() + 6 blanks, so it lands over the left corner of the value box, and "at" is
    // indented to the same column.
    return "\n-- moment --\naPtr" + std::string(held.size() + 6, ' ') + "a\n" + border + gap + "+---+\n| " + held
        + " |----->| 7 |\n" + border + gap + "+---+\n" + std::string(held.size() + 10, ' ') + "at " + held + "\n\n";
}

struct PictureCase {
    std::string name;
    std::function<void()> draw;  // builds a structure and draws it once
    std::string expected;        // the text picture, its empty line above and below included
};

// Googletest finds this overload through argument-dependent lookup. It prints only the row's name
// in failure messages, not the callable.
void PrintTo(const PictureCase& row, std::ostream* out)
{
    *out << row.name;
}

// Each draw builds its own structure and makes exactly one drawing call. The same table is
// replayed in text mode by Pictures.Text, with default settings by NothingWithoutDrawing, and into
// DOT by the Graphviz test.
const std::vector<PictureCase> pictureCases = {
    // ---- Lists ----
    {"list_of_three", [] { auto nodes = linked<ListNode>({3, 2, 1}); drawList("moment", "head", first(nodes)); }, R"(
-- moment --
head
  |
  v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+

)"},
    {"empty_list", [] { drawList("moment", "head", static_cast<const ListNode*>(nullptr)); }, R"(
-- moment --
head
  |
  v
 NULL

)"},
    {"countdown_list_in_one_row", [] {
         // Ten one-digit nodes take 7 columns each ("| 9 |->"), which is 70 columns. The final "
         // NULL" brings the row to 75, so everything fits on one row.
         auto nodes = linked<ListNode>(counting(9, 10, -1));
         drawList("moment", "head", first(nodes));
     }, R"(
-- moment --
head
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 9 |->| 8 |->| 7 |->| 6 |->| 5 |->| 4 |->| 3 |->| 2 |->| 1 |->| 0 |-> NULL
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+

)"},
    {"wide_values_wrap", [] {
         // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
         // int. The six wide boxes with their links use 77 columns, so the seventh node wraps to a
         // new row that starts with "->".
         auto nodes = linked<ListNode>({-2147483647 - 1, 2147483647, 1000000, -5, 123456789, 42, 7});
         drawList("moment", "head", first(nodes));
     }, R"(
-- moment --
head
  |
  v
+-------------+  +------------+  +---------+  +----+  +-----------+  +----+
| -2147483648 |->| 2147483647 |->| 1000000 |->| -5 |->| 123456789 |->| 42 |->
+-------------+  +------------+  +---------+  +----+  +-----------+  +----+
  +---+
->| 7 |-> NULL
  +---+

)"},
    {"fifteen_nodes_shown_whole", [] {
         // Fifteen nodes is the longest list shown whole. The ShortShownWhole and FirstToShorten
         // ranges below fix that limit.
         auto nodes = linked<ListNode>(counting(1, 15));
         drawList("moment", "head", first(nodes));
     }, R"(
-- moment --
head
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +----+  +----+
| 1 |->| 2 |->| 3 |->| 4 |->| 5 |->| 6 |->| 7 |->| 8 |->| 9 |->| 10 |->| 11 |->
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +----+  +----+
  +----+  +----+  +----+  +----+
->| 12 |->| 13 |->| 14 |->| 15 |-> NULL
  +----+  +----+  +----+  +----+

)"},
    {"long_list_shortened", [] {
         // The first eight and the last four nodes are shown, so 1000 − 12 = 988 are hidden.
         auto nodes = linked<ListNode>(counting(1, 1000));
         drawList("moment", "head", first(nodes));
     }, R"(
-- moment --
head
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 1 |->| 2 |->| 3 |->| 4 |->| 5 |->| 6 |->| 7 |->| 8 |-> ... 988 more ... ->
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
  +-----+  +-----+  +-----+  +------+
->| 997 |->| 998 |->| 999 |->| 1000 |-> NULL
  +-----+  +-----+  +-----+  +------+

)"},
    {"marks_in_a_long_list", [] {
         // The values run from 10 to 1000. nodes[49] is 500, so its run is 490–510 and 40 nodes
         // hide before it. Between 510 and the last four (970–1000), 45 nodes hide. A label on the
         // last node stays inside the last run.
         auto nodes = linked<ListNode>(counting(10, 100, 10));
         drawList("moment", "first", first(nodes), {{"trailing", &nodes[49]}, {"leading", &nodes[99]}});
     }, R"(
-- moment --
first
  |
  v
+----+  +----+  +----+  +----+  +----+  +----+  +----+  +----+
| 10 |->| 20 |->| 30 |->| 40 |->| 50 |->| 60 |->| 70 |->| 80 |->
+----+  +----+  +----+  +----+  +----+  +----+  +----+  +----+
                              trailing
                                |
                                v
                     +-----+  +-----+  +-----+                     +-----+
-> ... 40 more ... ->| 490 |->| 500 |->| 510 |-> ... 45 more ... ->| 970 |->
                     +-----+  +-----+  +-----+                     +-----+
                    leading
                      |
                      v
  +-----+  +-----+  +------+
->| 980 |->| 990 |->| 1000 |-> NULL
  +-----+  +-----+  +------+

)"},
    {"mark_past_the_end_points_at_null", [] {
         auto nodes = linked<ListNode>({10, 20, 30, 40});
         // A label on null is placed over the column where NULL is written. Labels on the same
         // node share one line, separated by a comma.
         drawList("moment", "first", first(nodes), {{"trailing", &nodes[0]}, {"leading", nullptr}});
     }, R"(
-- moment --
first, trailing                 leading
  |                               |
  v                               v
+----+  +----+  +----+  +----+
| 10 |->| 20 |->| 30 |->| 40 |-> NULL
+----+  +----+  +----+  +----+

)"},
    {"marks_on_neighbours_stack", [] {
         auto nodes = linked<ListNode>({10, 20, 30, 40});
         // The labels on 30 and 40 are too close to share a line, so "leading" is lifted one line
         // higher and its bar runs down past "trailing".
         drawList("moment", "first", first(nodes), {{"trailing", &nodes[2]}, {"leading", &nodes[3]}});
     }, R"(
-- moment --
                        leading
first           trailing  |
  |               |       |
  v               v       v
+----+  +----+  +----+  +----+
| 10 |->| 20 |->| 30 |->| 40 |-> NULL
+----+  +----+  +----+  +----+

)"},
    {"mark_outside_the_list_noted", [] {
         auto nodes = linked<ListNode>({10, 20});
         // The stray node cannot be reached from first. It gets a note under the picture instead
         // of an arrow.
         ListNode stray{99, nullptr};
         drawList("moment", "first", first(nodes), {{"leading", &stray}});
     }, R"(
-- moment --
first
  |
  v
+----+  +----+
| 10 |->| 20 |-> NULL
+----+  +----+
leading: not a node of this list

)"},
    // ---- Rings ----
    {"ring_of_three", [] {
         // The last node links back to the first, drawn as a loop under the row that comes back to
         // the arrow before 3.
         auto nodes = linked<ListNode>({3, 2, 1}, true);
         drawList("moment", "head", first(nodes));
     }, R"(
-- moment --
   head
     |
     v
   +---+  +---+  +---+
+->| 3 |->| 2 |->| 1 |--+
|  +---+  +---+  +---+  |
+-----------------------+

)"},
    {"ring_of_one", [] { auto nodes = linked<ListNode>({5}, true); drawList("moment", "head", first(nodes)); }, R"(
-- moment --
   head
     |
     v
   +---+
+->| 5 |--+
|  +---+  |
+---------+

)"},
    {"long_ring_wraps_and_closes", [] {
         // The values are 1000 to 30000, thirty nodes. Eight at the start and four at the end are
         // shown, so 30 − 12 = 18 are hidden. The closing loop runs under both rows.
         auto nodes = linked<ListNode>(counting(1000, 30, 1000), true);
         drawList("moment", "head", first(nodes));
     }, R"(
-- moment --
   head
     |
     v
   +------+  +------+  +------+  +------+  +------+  +------+  +------+
+->| 1000 |->| 2000 |->| 3000 |->| 4000 |->| 5000 |->| 6000 |->| 7000 |->
|  +------+  +------+  +------+  +------+  +------+  +------+  +------+
|    +------+                     +-------+  +-------+  +-------+  +-------+
|  ->| 8000 |-> ... 18 more ... ->| 27000 |->| 28000 |->| 29000 |->| 30000 |--+
|    +------+                     +-------+  +-------+  +-------+  +-------+  |
+-----------------------------------------------------------------------------+

)"},
    // ---- The queue ----
    {"empty_queue", [] {
         // Front and rear are both null. With a count of 0, the two names share one label over
         // NULL.
         const QueueNode* none = nullptr;
         drawQueue("after enqueue", none, none, 0, noChange, queueKeys);
     }, R"(
-- after enqueue --
front, rear
  |
  v
 NULL
1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size

)"},
    {"queue_of_one", [] {
         // Front and rear are the same node, so their names are joined over one box.
         auto nodes = linked<QueueNode>({10});
         drawQueue("after enqueue", &nodes[0], &nodes[0], 1, noChange, queueKeys);
     }, R"(
-- after enqueue --
front, rear
  |
  v
+----+
| 10 |-> NULL
+----+
1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size

)"},
    {"queue_of_three", [] {
         auto nodes = linked<QueueNode>({10, 20, 30});
         drawQueue("after enqueue", &nodes[0], &nodes[2], 3, noChange, queueKeys);
     }, R"(
-- after enqueue --
front           rear
  |               |
  v               v
+----+  +----+  +----+
| 10 |->| 20 |->| 30 |-> NULL
+----+  +----+  +----+
1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size

)"},
    {"long_queue_shortened", [] {
         // The queue shows the first eight nodes and the rear alone, so 20 − 9 = 11 are hidden.
         // That number comes from the count argument.
         auto nodes = linked<QueueNode>(counting(10, 20, 10));
         drawQueue("after enqueue", &nodes[0], &nodes[19], 20, noChange, queueKeys);
     }, R"(
-- after enqueue --
front
  |
  v
+----+  +----+  +----+  +----+  +----+  +----+  +----+  +----+
| 10 |->| 20 |->| 30 |->| 40 |->| 50 |->| 60 |->| 70 |->| 80 |->
+----+  +----+  +----+  +----+  +----+  +----+  +----+  +----+
                     rear
                       |
                       v
                     +-----+
-> ... 11 more ... ->| 200 |-> NULL
                     +-----+
1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size

)"},
    {"queue_of_a_million_visits_few", [] {
         // Only the first nodes and the rear exist: a walk past the nodes shown would fail.
         auto nodes = linked<QueueNode>(counting(1, 8));
         QueueNode rear{1000000, nullptr};
         nodes[7].next = reinterpret_cast<QueueNode*>(alignof(QueueNode));
         // The hidden count comes from the count passed here, not from walking the list: 1000000 −
         // 8 − 1 = 999991.
         drawQueue("after enqueue", &nodes[0], &rear, 1000000, noChange, queueKeys);
     }, R"(
-- after enqueue --
front
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 1 |->| 2 |->| 3 |->| 4 |->| 5 |->| 6 |->| 7 |->| 8 |-> ... 999991 more ... ->
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
  rear
    |
    v
  +---------+
->| 1000000 |-> NULL
  +---------+
1 Enque  2 Deque  3 Front element  4 Empty  5 Exit  6 Display  7 Queue size

)"},
    // ---- The register ----
    {"empty_register", [] {
         drawRegister("after insert", "head", static_cast<const EmployeeRecord*>(nullptr), noChange, registerKeys);
     }, R"(
-- after insert --
head
  |
  v
 NULL
1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT

)"},
    {"register_of_two", [] {
         // Each box is as wide as its longest line. "Senior Accountant" has 17 characters, so the
         // second box is 21 columns wide.
         auto records = registerOf({{102, "Ann Lee", "Clerk"}, {101, "Bo", "Senior Accountant"}});
         drawRegister("after insert", "head", first(records), noChange, registerKeys);
     }, R"(
-- after insert --
head
  |
  v
+---------+  +-------------------+
| 102     |->| 101               |-> NULL
| Ann Lee |  | Bo                |
| Clerk   |  | Senior Accountant |
+---------+  +-------------------+
1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT

)"},
    {"register_text_kept_in_columns", [] {
         // In the expected picture, the tab in "Tab\there" and each of the four bytes after "bad"
         // come out as one '?' each. The markup characters in the second name are shown as they
         // are.
         auto records = registerOf(
             {{7, "Zoë Ångström", "Tab\there"}, {8, "{Boss} \"<x>\" | \\", "bad\xFF\xED\xA0\x80 bytes"}});
         drawRegister("after insert", "head", first(records), noChange, registerKeys);
     }, R"(
-- after insert --
head
  |
  v
+--------------+  +------------------+
| 7            |->| 8                |-> NULL
| Zoë Ångström |  | {Boss} "<x>" | \ |
| Tab?here     |  | bad???? bytes    |
+--------------+  +------------------+
1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT

)"},
    {"long_register_shortened", [] {
         std::vector<Employee> employees;
         for (int number = 120; number > 100; --number)
             employees.push_back({number, number % 2 == 0 ? "Ann Lee" : "Chidi Okonkwo-Smith", "Clerk"});
         // The records are numbered 120 down to 101. The first two and the last two are drawn, so
         // 20 − 4 = 16 are hidden.
         auto records = registerOf(employees);
         drawRegister("after insert", "head", first(records), noChange, registerKeys);
     }, R"(
-- after insert --
head
  |
  v
+---------+  +---------------------+                     +---------+
| 120     |->| 119                 |-> ... 16 more ... ->| 102     |->
| Ann Lee |  | Chidi Okonkwo-Smith |                     | Ann Lee |
| Clerk   |  | Clerk               |                     | Clerk   |
+---------+  +---------------------+                     +---------+
  +---------------------+
->| 101                 |-> NULL
  | Chidi Okonkwo-Smith |
  | Clerk               |
  +---------------------+
1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT

)"},
    // Deleting a record far inside a long register: the link re-pointed past it is shown, with
    // its neighbours, between the first and the last records, and the record apart under them.
    {"record_unlinked_deep_inside", [] {
         std::vector<Employee> employees;
         for (int number = 120; number > 100; --number)
             employees.push_back({number, "Ann Lee", "Clerk"});
         auto records = registerOf(employees);
         // records[9] (111) now links to records[11] (109). records[10] (110) is left out, but its
         // own next still points at 109, which is what the picture shows for it apart.
         records[9].next = &records[11];
         // The list now has 19 records. The picture shows 2, hides 7 (118–112), shows 111 with its
         // re-pointed "=>" link to 109 and then 108, hides 5 (107–103), and shows 102 and 101.
         // That makes 2 + 7 + 4 + 5 + 2 = 19.
         drawRegister("after delete", "head", first(records), justUnlinked(&records[10]), registerKeys);
     }, R"(
-- after delete 110 --
head
  |
  v
+---------+  +---------+                    +---------+  +---------+
| 120     |->| 119     |-> ... 7 more ... ->| 111     |=>| 109     |->
| Ann Lee |  | Ann Lee |                    | Ann Lee |  | Ann Lee |
| Clerk   |  | Clerk   |                    | Clerk   |  | Clerk   |
+---------+  +---------+                    +---------+  +---------+
  +---------+                    +---------+  +---------+
->| 108     |-> ... 5 more ... ->| 102     |->| 101     |-> NULL
  | Ann Lee |                    | Ann Lee |  | Ann Lee |
  | Clerk   |                    | Clerk   |  | Clerk   |
  +---------+                    +---------+  +---------+

+---------+
| 110     |-> 109  (its next, as the code left it)
| Ann Lee |
| Clerk   |
+---------+
unlinked
1 INSERT  2 DELETE  3 DISPLAY  4 SEARCH  5 EXIT

)"},
    // ---- The tree and its ring ----
    // The tree with equal values, as treering draws it, is in the programs' picture transcripts.
    {"empty_tree", [] {
         // An empty tree is drawn as its name with a single bar down to NULL.
         drawTree("moment", "root", static_cast<const TreeNode*>(nullptr));
     }, R"(
-- moment --
root
|
v
NULL

)"},
    {"deep_tree_cut", [] { auto nodes = treeOf(counting(1, 40)); drawTree("moment", "root", first(nodes)); }, R"(
-- moment --
root
|
v
1
`-- left:  2
    `-- left:  3
        `-- left:  4
            `-- left:  5
                `-- left:  6
                    `-- left:  7
                        `-- left:  8
                            `-- left:  9
                                `-- left:  10
                                    `-- left:  11
                                        `-- left:  12
                                            `-- left:  13
                                                `-- left:  ... 27 more ...

)"},
    // Thirty-three values whose root has a right child of its own: the top levels whole, the
    // root's right child among them, and each child below them standing for its subtree.
    {"tree_of_33_values_by_levels", [] {
         // The 33 values give a root of 100 with 50 alone on its right and 31 nodes under 116.
         // Nine boxes are drawn, and eight cut children stand for 3 nodes each: 9 + 24 = 33.
         auto nodes = treeOf({100, 50, 116, 108, 104, 102, 101, 103, 106, 105, 107, 112, 110, 109, 111, 114, 113, 115,
             124, 120, 118, 117, 119, 122, 121, 123, 128, 126, 125, 127, 130, 129, 131});
         drawTree("moment", "root", first(nodes));
     }, R"(
-- moment --
root
|
v
100
|-- left:  116
|   |-- left:  124
|   |   |-- left:  128
|   |   |   |-- left:  ... 3 more ...
|   |   |   `-- right: ... 3 more ...
|   |   `-- right: 120
|   |       |-- left:  ... 3 more ...
|   |       `-- right: ... 3 more ...
|   `-- right: 108
|       |-- left:  112
|       |   |-- left:  ... 3 more ...
|       |   `-- right: ... 3 more ...
|       `-- right: 104
|           |-- left:  ... 3 more ...
|           `-- right: ... 3 more ...
`-- right: 50

)"},
    {"large_tree_cut_to_a_screen", [] {
         // Since 37 is odd, (i * 37) % 64 gives 63 different values. The root is 0, so everything
         // else is greater and goes left. Eight boxes plus the hidden counts (6 + 9 + 6 + 2 + 15 +
         // 9 + 6 + 2 = 55) make 63.
         std::vector<int> values;
         for (int i = 0; i < 63; ++i)
             values.push_back((i * 37) % 64);
         auto nodes = treeOf(values);
         drawTree("moment", "root", first(nodes));
     }, R"(
-- moment --
root
|
v
0
`-- left:  37
    |-- left:  47
    |   |-- left:  57
    |   |   |-- left:  ... 6 more ...
    |   |   `-- right: ... 9 more ...
    |   `-- right: 40
    |       |-- left:  ... 6 more ...
    |       `-- right: ... 2 more ...
    `-- right: 10
        |-- left:  20
        |   |-- left:  ... 15 more ...
        |   `-- right: ... 9 more ...
        `-- right: 3
            |-- left:  ... 6 more ...
            `-- right: ... 2 more ...

)"},
    {"ring_after_conversion", [] {
         // The upper arrows follow right (next) and the lower ones follow left (previous). The
         // outer loop closes right from 3 back to 8, and the inner loop closes left from 8 back to
         // 3.
         auto nodes = doubleRingOf({8, 5, 3});
         drawDoubleRing("moment", "head", first(nodes));
     }, R"(
-- moment --
    head
      |
      v
    +---+    +---+    +---+
+-->| 8 |--->| 5 |--->| 3 |----+
|+--|   |<---|   |<---|   |<--+|
||  +---+    +---+    +---+   ||
|+----------------------------+|
+------------------------------+
--> right (next)    <-- left (previous)

)"},
    {"ring_of_one_tree_node", [] {
         auto nodes = doubleRingOf({1});
         drawDoubleRing("moment", "head", first(nodes));
     }, R"(
-- moment --
    head
      |
      v
    +---+
+-->| 1 |----+
|+--|   |<--+|
||  +---+   ||
|+----------+|
+------------+
--> right (next)    <-- left (previous)

)"},
    {"long_double_ring_shortened", [] {
         // The values run from 100 down to 76, 25 nodes. 100–93 are shown, 13 are hidden (92–80),
         // and 79–76 are shown: 8 + 13 + 4 = 25.
         auto nodes = doubleRingOf(counting(100, 25, -1));
         drawDoubleRing("moment", "head", first(nodes));
     }, R"(
-- moment --
    head
      |
      v
    +-----+    +----+    +----+    +----+    +----+    +----+    +----+
+-->| 100 |--->| 99 |--->| 98 |--->| 97 |--->| 96 |--->| 95 |--->| 94 |--->
|+--|     |<---|    |<---|    |<---|    |<---|    |<---|    |<---|    |<---
||  +-----+    +----+    +----+    +----+    +----+    +----+    +----+
||      +----+                         +----+    +----+    +----+
||  --->| 93 |---> ... 13 more ... --->| 79 |--->| 78 |--->| 77 |--->
||  <---|    |<---                 <---|    |<---|    |<---|    |<---
||      +----+                         +----+    +----+    +----+
||      +----+
||  --->| 76 |----+
||  <---|    |<--+|
||      +----+   ||
|+---------------+|
+-----------------+
--> right (next)    <-- left (previous)

)"},
    // ---- keycount's array ----
    {"array_with_matches", [] {
         // The key 4 is at indexes 2, 5 and 9, and each gets a caret under its cell.
         const int values[] = {1, 7, 4, 0, 9, 4, 8, 8, 2, 4};
         drawArray("moment", "values", values, 10, 4);
     }, R"(
-- moment --
index    0   1   2   3   4   5   6   7   8   9
       +---+---+---+---+---+---+---+---+---+---+
values | 1 | 7 | 4 | 0 | 9 | 4 | 8 | 8 | 2 | 4 |
       +---+---+---+---+---+---+---+---+---+---+
                 ^           ^               ^
^ equal to the key 4

)"},
    {"array_of_twenty_in_two_rows", [] {
         // Since 7 and 20 share no factor, (i * 7) % 20 gives each value once. Only index 1 holds
         // 7. The cells are four wide, so its caret mark is two characters. Rows hold ten
         // elements.
         int values[20];
         for (int i = 0; i < 20; ++i)
             values[i] = (i * 7) % 20;
         drawArray("moment", "values", values, 20, 7);
     }, R"(
-- moment --
index     0    1    2    3    4    5    6    7    8    9
       +----+----+----+----+----+----+----+----+----+----+
values |  0 |  7 | 14 |  1 |  8 | 15 |  2 |  9 | 16 |  3 |
       +----+----+----+----+----+----+----+----+----+----+
              ^^
index    10   11   12   13   14   15   16   17   18   19
       +----+----+----+----+----+----+----+----+----+----+
values | 10 | 17 |  4 | 11 | 18 |  5 | 12 | 19 |  6 | 13 |
       +----+----+----+----+----+----+----+----+----+----+

^ equal to the key 7

)"},
    {"array_without_a_match", [] {
         // With no match, no caret line is drawn and a sentence says so instead.
         const int values[] = {0, 1, 0};
         drawArray("moment", "values", values, 3, 2);
     }, R"(
-- moment --
index    0   1   2
       +---+---+---+
values | 0 | 1 | 0 |
       +---+---+---+

no element equals the key 2

)"},
    {"empty_array", [] { drawArray("moment", "values", nullptr, 0, 4); }, R"(
-- moment --
values (no elements)

)"},
    // ---- Person records and name buffers ----
    {"one_record_one_buffer", [] {
         // A single record draws one row whose pointer leads to the buffer box, labelled with the
         // buffer's name.
         char name[12] = "Ann";
         Person person{34, name};
         drawPersons("moment", "person", person, "name", name);
     }, R"(
-- moment --
        age    name
       +-----+------+      +-------+
person |  34 |   *--+----->| "Ann" | name
       +-----+------+      +-------+

)"},
    {"records_sharing_one_buffer", [] {
         char name[12] = "Carla";
         // The last two elements are value-initialised to {0, nullptr}. The three pointers to one
         // buffer join into one arrow.
         Person persons[5]{{34, name}, {7, name}, {61, name}};
         drawPersons("moment", "persons", persons, "name", name);
     }, R"(
-- moment --
            age    name
           +-----+------+
persons[0] |  34 |   *--+--+
           +-----+------+  |
persons[1] |   7 |   *--+--+
           +-----+------+  |   +---------+
persons[2] |  61 |   *--+--+-->| "Carla" | name
           +-----+------+      +---------+
persons[3] |   0 | NULL |
           +-----+------+
persons[4] |   0 | NULL |
           +-----+------+

)"},
    {"records_with_buffers_of_their_own", [] {
         char names[5][12] = {"Alexander", "Bo", "Carla"};
         // INT_MIN needs 11 characters, so it widens the age column for every row.
         Person persons[5]{{34, names[0]}, {7, names[1]}, {-2147483647 - 1, names[2]}};
         drawPersons("moment", "persons", persons, "names", names);
     }, R"(
-- moment --
                    age    name
           +-------------+------+      +-------------+
persons[0] |          34 |   *--+----->| "Alexander" | names[0]
           +-------------+------+      +-------------+
persons[1] |           7 |   *--+----->| "Bo"        | names[1]
           +-------------+------+      +-------------+
persons[2] | -2147483648 |   *--+----->| "Carla"     | names[2]
           +-------------+------+      +-------------+
persons[3] |           0 | NULL |
           +-------------+------+
persons[4] |           0 | NULL |
           +-------------+------+

)"},
    // ---- pointerdemo ----
    {"pointer_and_variable", [] { drawPointer("moment", "aPtr", &pointedTo, "a"); }, pointerPicture()},
};

// Text pictures are switched on only while draw runs, then set back to the defaults, so later
// draws in the defaults print nothing.
std::string textPicture(const std::function<void()>& draw)
{
    setPictures({.text = true});
    testing::internal::CaptureStdout();
    draw();
    // Flushing pushes buffered stdio output to the captured stream before it is read. Without it,
    // the end of the picture could be missing.
    std::fflush(stdout);
    std::string text = testing::internal::GetCapturedStdout();
    setPictures({});
    return text;
}

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, Text)
{
    // Each row is compared byte for byte. Then every line is checked to stay under 80 columns,
    // measured in screen columns with widthOf.
    const PictureCase& row = GetParam();
    std::string actual = textPicture(row.draw);
    EXPECT_EQ(actual, row.expected) << "the picture drawn:\n" << actual;
    // The read after the final newline gives an empty line of width 0, which passes the check.
    for (std::istringstream lines(actual); !lines.eof();) {
        std::string line;
        std::getline(lines, line);
        EXPECT_LT(widthOf(line), 80u) << "reaches the last column of a terminal: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Pictures, testing::ValuesIn(pictureCases), NamedByRow{});

// Relies on textPicture having reset the settings: with the defaults, each draw call in the table
// writes nothing to standard output.
TEST(Pictures, NothingWithoutDrawing)
{
    testing::internal::CaptureStdout();
    for (const PictureCase& row : pictureCases)
        row.draw();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---- Label layout ends, whatever the lists and labels ----

// Runs check in a child process and gives it at most `limit`: a layout that never ends shows up
// as a failure, not as a test that hangs. The child reports what check returned (empty: all well).
std::string inChildWithin(std::chrono::seconds limit, const std::function<std::string()>& check)
{
    // The child writes its result into the pipe. The parent reads until end of file or until the
    // deadline.
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    pid_t child = ::fork();
    // In the child, _exit skips the parent's atexit handlers and stream flushes. The exit status
    // says whether the whole report was written.
    if (child == 0) {
        ::close(channel[0]);
        std::string problem = check();
        // The write end stays open until _exit. When the parent has closed its own copy, end of
        // file means the child is done.
        ssize_t written = ::write(channel[1], problem.data(), problem.size());
        ::_exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    // The deadline is fixed once, and each poll waits only for the time left, so a child sending
    // output in pieces cannot stretch the limit.
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{channel[0], POLLIN, 0};
        // Either no time is left, or poll saw nothing readable before the deadline. The child is
        // killed, and whatever it had sent is kept after the message.
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            ::kill(child, SIGKILL);
            report = "did not end within " + std::to_string(limit.count()) + " s; " + report;
            break;
        }
        char buffer[4096];
        ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        // A read of 0 is end of file, when the child has exited and closed the pipe.
        if (got <= 0)
            break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    // waitpid reaps the child, including one that was killed, so no zombie is left behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

// Lists of random lengths and values, with random sets of pointer labels on random nodes (or on
// NULL), as listfromend and the other programs place them: every picture ends, shows every
// label's name whole, and keeps off the last column of an 80-column terminal.
// Ends, and shows every label, for random lists and labels.
TEST(LabelLayout, EveryLabelOfRandomLists)
{
    // A fixed seed means a failing round reproduces on every run. Each round builds a list of 0 to
    // 23 nodes with 0 to 4 labels.
    std::string problem = inChildWithin(std::chrono::seconds(30), [] {
        const std::vector<std::string> names = {"first", "trailing", "leading", "head", "tail", "last", "left",
            "right", "previous", "current", "p", "aPointerWithALongName"};
        std::mt19937 random(20261217);
        for (int round = 0; round < 3000; ++round) {
            // Values fall between −1000000 and 1000000. About one in seven also gets a large
            // offset, so wide boxes appear in the mix.
            std::vector<int> values(random() % 24);
            for (int& value : values)
                value = static_cast<int>(random() % 2000001) - 1000000 + (random() % 7 == 0 ? 2147480000 : 0);
            auto nodes = linked<ListNode>(values);
            // Sized before the loop and never resized, so the c_str pointers handed to labels stay
            // valid while the picture is drawn.
            std::vector<std::string> chosen(random() % 5);
            std::vector<PointerLabel> labels;
            std::string described;
            for (std::string& name : chosen) {
                name = names[random() % names.size()];
                // An index equal to the node count stands for a label on NULL past the end.
                std::size_t at = random() % (nodes.size() + 1);
                labels.push_back({name.c_str(), at < nodes.size() ? &nodes[at] : nullptr});
                described += " " + name + "@" + std::to_string(at);
            }
            std::string text = textPicture([&] {
                // labels.data() may be null when no labels were chosen. The size passed with it is
                // then 0.
                drawLinkedList("moment", "first", linkedNodes(first(nodes)), labels.data(),
                    labels.size(), noChange);
            });
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);)
                if (widthOf(line) >= 80)
                    return "round " + std::to_string(round) + ": a line reaches the last column: " + line;
            // A name only has to occur somewhere in the text. The failure message gives the round,
            // the node count and each label's index.
            for (const std::string& name : chosen)
                if (text.find(name) == std::string::npos)
                    return "round " + std::to_string(round) + ", " + std::to_string(values.size()) + " nodes,"
                        + described + ": " + name + " is not shown whole in\n" + text;
        }
        return std::string();
    });
    EXPECT_EQ(problem, "");
}

// ---- Screen columns ----

struct ColumnCase {
    const char* name;
    char32_t point;
    std::size_t columns;
};

void PrintTo(const ColumnCase& row, std::ostream* out)
{
    *out << row.name;
}

// In this table, combining marks, the joiners and a Hebrew point take 0 columns. CJK, Hangul
// syllables, fullwidth forms, the ideographic space and emoji take 2. Halfwidth katakana and box
// drawing take 1.
const ColumnCase columnCases[] = {
    {"Ascii", U'A', 1},
    {"LatinWithAccent", U'\u00E9', 1},
    {"CombiningAcute", U'\u0301', 0},
    {"CombiningEnclosingCircle", U'\u20DD', 0},
    {"ZeroWidthJoiner", U'\u200D', 0},
    {"HangulVowelJoining", U'\u1161', 0},
    {"Cyrillic", U'\u0416', 1},
    {"HebrewPoint", U'\u05B0', 0},
    {"DevanagariSignVirama", U'\u094D', 0},
    {"DevanagariLetter", U'\u0915', 1},
    {"HangulSyllable", U'\uD55C', 2},
    {"CjkIdeograph", U'\u65E5', 2},
    {"Hiragana", U'\u3042', 2},
    {"FullwidthLetter", U'\uFF21', 2},
    {"HalfwidthKatakana", U'\uFF76', 1},
    {"IdeographicSpace", U'\u3000', 2},
    {"EmojiFace", U'\U0001F600', 2},
    {"CjkExtensionB", U'\U00020000', 2},
    {"BoxDrawing", U'\u2500', 1},
};

class Columns : public testing::TestWithParam<ColumnCase> {};

TEST_P(Columns, AsATerminal)
{
    // columnsOf returns the screen columns for a single code point.
    EXPECT_EQ(columnsOf(GetParam().point), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Chars, Columns, testing::ValuesIn(columnCases), NamedByRow{});

struct NameCase {
    const char* name;
    const char* text;
};

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

// "Decomposed" spells the same names as "Precomposed" with combining marks, so its boxes must come
// out just as wide. "LongestWide" is nine ideographs, 18 columns.
const NameCase nameCases[] = {
    {"Ascii", "Ann Lee"},
    {"Precomposed", "Zo\u00EB \u00C5ngstr\u00F6m"},
    {"Decomposed", "Zoe\u0308 A\u030Angstro\u0308m"},
    {"Japanese", "\u5C71\u7530\u592A\u90CE"},
    {"Korean", "\uAE40\uBBFC\uC900"},
    {"Fullwidth", "\uFF21\uFF4E\uFF4E"},
    {"Emoji", "Ann \U0001F600"},
    {"MixedWidths", "Li \u674E \u00E9\u0301 x"},
    {"LongestWide", "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D"},
};

class WideNames : public testing::TestWithParam<NameCase> {};

// A register of names in any script: every line of a box as wide as its borders, at a terminal,
// so each box's right border stands in one column; and no line reaching the 80th column, however
// many boxes a row holds.
// The boxes line up and keep off the last column.
TEST_P(WideNames, LineUp)
{
    // Five records use the same text as both name and designation, so every content line of a box
    // is the tested text.
    const char* text = GetParam().text;
    std::vector<Employee> employees;
    for (int number = 1; number <= 5; ++number)
        employees.push_back({number, text, text});
    auto records = registerOf(employees);
    std::string picture = textPicture([&] { drawRegister("after insert", "head", first(records), noChange, registerKeys); });
    std::vector<std::string> lines;
    std::istringstream stream(picture);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    for (const std::string& line : lines)
        EXPECT_LT(widthOf(line), 80u) << line;
    // The lines of the first row of boxes: each ends with a border or a link at the same column.
    std::size_t top = 0;
    // Finds the first line starting with "+-", the top border of the first row of boxes.
    while (top < lines.size() && lines[top].rfind("+-", 0) != 0)
        ++top;
    ASSERT_GT(lines.size(), top + 4) << picture;
    // "+  " is the first box's right corner followed by the gap before the next box. The width
    // through that corner is the column every line of the box must reach. For "Ann Lee" it is 11.
    std::size_t border = widthOf(lines[top].substr(0, lines[top].find("+  ") + 1));
    // Three content lines (number, name, designation) sit between the borders, so the bottom
    // border is four lines below the top and must match it exactly.
    EXPECT_EQ(lines[top + 4], lines[top]);
    for (std::size_t line = top + 1; line < top + 4; ++line) {
        // " |" is the padding blank and the first box's right bar. Its width through the bar must
        // equal the border's, for example 11 for "| Ann Lee |".
        std::size_t bar = lines[line].find(" |");
        ASSERT_NE(bar, std::string::npos) << picture;
        EXPECT_EQ(widthOf(lines[line].substr(0, bar + 2)), border) << "line " << line << " of\n" << picture;
    }
}

INSTANTIATE_TEST_SUITE_P(Register, WideNames, testing::ValuesIn(nameCases), NamedByRow{});

// ---- A long run ----

// Keeps the first hundred, then every tenth, then every hundredth.
TEST(LongRun, HundredThenTenthsThenHundredths)
{
    // Up to 100 every number is kept. After that the table keeps 110 but not 109, 1100 but not
    // 1010, and 11000 but not 10100.
    const std::pair<unsigned long long, bool> cases[] = {{1, true}, {99, true}, {100, true}, {101, false},
        {109, false}, {110, true}, {990, true}, {999, false}, {1000, true}, {1001, false}, {1010, false},
        {1100, true}, {10000, true}, {10100, false}, {11000, true}, {1000000, true}, {1000100, false}};
    for (const auto& [number, kept] : cases)
        EXPECT_EQ(keptInALongRun(number), kept) << number;
}

// ---- Which nodes a long list shows ----

struct RangeCase {
    // The name shown in test output.
    std::string name;
    std::size_t count;
    std::vector<std::size_t> marked;
    // Half-open [begin, end) index runs in order. An empty list gives a single {0, 0}.
    std::vector<std::pair<std::size_t, std::size_t>> shown;
};

void PrintTo(const RangeCase& row, std::ostream* out)
{
    *out << row.name;
}

// As the rows show, a list of up to 15 is whole. Otherwise the first 8 and the last 4 are shown,
// and each mark m shows m−1 to m+1. Runs with three or fewer hidden nodes between them merge: mark
// 12 gives 11–14, three after 8, so it joins as {0, 14}. Mark 13 leaves four and stays apart.
// Marks past the end are ignored.
const RangeCase rangeCases[] = {
    {"Empty", 0, {}, {{0, 0}}},
    {"ShortShownWhole", 15, {}, {{0, 15}}},
    {"FirstToShorten", 16, {}, {{0, 8}, {12, 16}}},
    {"MillionNodes", 1000000, {}, {{0, 8}, {999996, 1000000}}},
    {"MarkInTheMiddle", 100, {50}, {{0, 8}, {49, 52}, {96, 100}}},
    {"MarkNearTheStartJoinsIt", 100, {10}, {{0, 12}, {96, 100}}},
    {"MarkAtTheLastNode", 100, {99}, {{0, 8}, {96, 100}}},
    {"MarkPastTheEndIgnored", 100, {100, static_cast<std::size_t>(-1)}, {{0, 8}, {96, 100}}},
    {"TwoMarksApart", 1000, {300, 700}, {{0, 8}, {299, 302}, {699, 702}, {996, 1000}}},
    {"TwoMarksCloseShareARun", 1000, {300, 304}, {{0, 8}, {299, 306}, {996, 1000}}},
    {"ThreeNodesBetweenAreShown", 1000, {300, 306}, {{0, 8}, {299, 308}, {996, 1000}}},
    {"FourNodesBetweenAreHidden", 1000, {300, 307}, {{0, 8}, {299, 302}, {306, 309}, {996, 1000}}},
    {"MarkFourAfterFirstHides", 100, {13}, {{0, 8}, {12, 15}, {96, 100}}},
    {"MarkThreeAfterFirstJoins", 100, {12}, {{0, 14}, {96, 100}}},
};

class ShownRanges : public testing::TestWithParam<RangeCase> {};

// The first, the last and the marked nodes.
TEST_P(ShownRanges, Marked)
{
    const RangeCase& row = GetParam();
    std::vector<std::pair<std::size_t, std::size_t>> shown;
    // Copies each range into a pair so the result compares directly with the table.
    for (const picture::Range& range : picture::shownRanges(row.count, row.marked))
        shown.push_back({range.begin, range.end});
    EXPECT_EQ(shown, row.shown);
}

INSTANTIATE_TEST_SUITE_P(Lists, ShownRanges, testing::ValuesIn(rangeCases), NamedByRow{});

// ---- DOT ----

// Every picture of the table into one DOT file, one graph a picture, rendered by Graphviz: it
// must take every graph without an error or a warning.
TEST(DotPictures, GraphvizRendersEveryKindWithoutComplaint)
{
    // command -v exits with 0 only when dot is found on the search path.
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    // The process id keeps the temporary file names of simultaneous runs apart.
    std::string base = testing::TempDir() + "draw_test_" + std::to_string(::getpid());
    std::string dotPath = base + ".dot";
    std::FILE* file = std::fopen(dotPath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // From here on, draw calls write DOT into the file instead of text, so the loop below adds one
    // graph per table row.
    drawAsDot(file);
    for (const PictureCase& row : pictureCases)
        row.draw();
    // finishDot must report success before the file is read back.
    ASSERT_TRUE(finishDot());
    std::string dot = fileText(dotPath);
    std::size_t graphs = 0;
    // The first search accepts "digraph " anywhere. Later ones require it at the start of a line,
    // so the word inside a label is not counted.
    for (std::size_t at = dot.find("digraph "); at != std::string::npos; at = dot.find("\ndigraph ", at + 1))
        ++graphs;
    EXPECT_EQ(graphs, pictureCases.size());

    // Each graph's SVG document follows the one before on standard output.
    std::string command = "timeout 120 dot -Tsvg '" + dotPath + "' >'" + base + ".svg' 2>'" + base + ".err'";
    // timeout bounds the run at 120 seconds. Standard error goes to its own file, where any
    // warning makes the next check fail even when the exit status is 0.
    int status = std::system(command.c_str());
    std::string complaints = fileText(base + ".err");
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "");
    std::string svg = fileText(base + ".svg");
    std::size_t documents = 0;
    // dot writes one SVG document per graph, so their count must match the number of pictures too.
    for (std::size_t at = svg.find("<svg "); at != std::string::npos; at = svg.find("<svg ", at + 1))
        ++documents;
    EXPECT_EQ(documents, pictureCases.size());
    // Temporary files are removed only when the test reaches this point.
    for (const char* ending : {".dot", ".svg", ".err"})
        std::remove((base + ending).c_str());
}

// The texts of an SVG document as a viewer shows them: character references decoded, and a
// no-break space (Graphviz writes runs of blanks with them) read as a blank.
std::vector<std::string> svgTexts(const std::string& svg)
{
    // Each element's content is taken between the end of its opening tag and "</text>".
    std::vector<std::string> texts;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        // The opening tag is taken to end at its first '>'.
        std::size_t start = svg.find('>', at) + 1;
        std::string raw = svg.substr(start, svg.find("</text>", start) - start);
        std::string text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Only the six references listed are decoded. Any other '&' is copied as a plain
            // character, and scanning goes on after it.
            std::size_t end = raw[i] == '&' ? raw.find(';', i) : std::string::npos;
            std::string entity = end == std::string::npos ? "" : raw.substr(i, end - i + 1);
            const std::pair<const char*, const char*> known[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#160;", " "}};
            auto found =
                std::find_if(std::begin(known), std::end(known), [&](const auto& k) { return entity == k.first; });
            if (found != std::end(known)) {
                text += found->second;
                // Skips past the ';' of the reference just decoded. The loop's ++i then moves to
                // the next character.
                i = end;
            } else {
                text += raw[i];
            }
        }
        texts.push_back(text);
    }
    return texts;
}

// Names as typed, with what DOT and SVG would otherwise read as markup, and runs of blanks: the
// rendered graph shows each one as it was typed.
TEST(DotPictures, NamesRenderAsTyped)
{
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    // The first name contains text that looks like a reference. For it to show as typed, the '&'
    // must be escaped when written, and decoding in svgTexts must give back exactly "&lt;3
    // AT&amp;T".
    const std::vector<std::string> names = {"&lt;3 AT&amp;T", "a   b  c", "{Boss} \"<x>\" | \\", "Tom & Jerry"};
    std::string base = testing::TempDir() + "draw_test_names_" + std::to_string(::getpid());
    std::FILE* file = std::fopen((base + ".dot").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    drawAsDot(file);
    auto records = registerOf({{1, names[0].c_str(), names[1].c_str()}, {2, names[2].c_str(), names[3].c_str()}});
    drawRegister("after insert", "head", first(records), noChange, registerKeys);
    // The buffer's text also looks like a reference after three blanks. It is drawn in quotes, as
    // 1160 expects.
    char buffer[12] = "a   &amp;";
    Person person{7, buffer};
    drawPersons("moment", "person", person, "name", buffer);
    ASSERT_TRUE(finishDot());
    std::string command = "timeout 120 dot -Tsvg '" + base + ".dot' >'" + base + ".svg' 2>'" + base + ".err'";
    EXPECT_EQ(std::system(command.c_str()), 0) << fileText(base + ".err");
    std::vector<std::string> texts = svgTexts(fileText(base + ".svg"));
    for (const std::string& name : names)
        EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << "not shown as typed: " << name;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "\"a   &amp;\""), texts.end()) << "the buffer's text";
    for (const char* ending : {".dot", ".svg", ".err"})
        std::remove((base + ending).c_str());
}

// A large tree in DOT: each child left out is a node of its own that says how many nodes it stands
// for, joined to its parent like any child; no link leads nowhere.
TEST(DotPictures, ChildrenLeftOutAreNodesThatSayHowMany)
{
    // Needs no Graphviz: only the DOT text is checked.
    std::string path = testing::TempDir() + "draw_test_tree_" + std::to_string(::getpid()) + ".dot";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    drawAsDot(file);
    auto nodes = treeOf({100, 50, 116, 108, 104, 102, 101, 103, 106, 105, 107, 112, 110, 109, 111, 114, 113, 115, 124,
        120, 118, 117, 119, 122, 121, 123, 128, 126, 125, 127, 130, 129, 131});
    // The same 33 values as the text picture, which showed nine boxes and eight cut children of 3
    // nodes each.
    drawTree("tree entered", "root", first(nodes));
    ASSERT_TRUE(finishDot());
    std::string dot = fileText(path);
    std::remove(path.c_str());
    // Every node of the 33 is a box of its own or counted in one that stands for its subtree.
    const std::string more = "\xE2\x80\xA6 ";
    std::size_t counted = 0;
    std::size_t runs = 0;
    // Each occurrence of the marker is followed by a number. stoul reads the leading digits, and
    // the sum gives how many nodes the cut children stand for.
    for (std::size_t at = dot.find(more); at != std::string::npos; at = dot.find(more, at + 1), ++runs)
        counted += std::stoul(dot.substr(at + more.size()));
    std::size_t boxes = 0;
    // Each drawn tree node is counted by its cell with port "left". The sum with the counted nodes
    // must give all 33.
    for (std::size_t at = dot.find("<td port=\"left\""); at != std::string::npos; at = dot.find("<td port=\"left\"", at + 1))
        ++boxes;
    EXPECT_GT(runs, 0u) << dot;
    EXPECT_EQ(counted + boxes, 33u) << dot;
    for (std::size_t at = dot.find(" -> "); at != std::string::npos; at = dot.find(" -> ", at + 1)) {
        // The edge's target runs up to a blank, a ':' before a port, or a ';'. Each target must
        // have its own node statement, indented by two blanks.
        std::string target = dot.substr(at + 4, dot.find_first_of(" :;", at + 4) - at - 4);
        EXPECT_NE(dot.find("  " + target + " [label="), std::string::npos)
            << "a link to " << target << ", which is not drawn";
    }
    // This is the first picture drawn since drawAsDot, so it is numbered 1. "\l" is Graphviz's
    // escape for a left-justified line end.
    EXPECT_NE(dot.find("label=\"Picture 1: tree entered\\l\""), std::string::npos) << dot;
}

}  // namespace
