// The pictures: each kind of structure drawn as text, byte for byte, and as DOT that Graphviz
// renders without a complaint.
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
#include "pictures/picture.h"
#include "transcript.h"

// The programs' own node types, as they declare them.
struct QueueNode {
    int value;
    QueueNode* next;
};

struct EmployeeRecord {
    int number;
    char name[30];
    char designation[30];
    EmployeeRecord* next;
};

struct TreeNode {
    int value;
    TreeNode* left;
    TreeNode* right;
};

struct Person {
    int age;
    const char* name;
};

namespace {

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
    std::vector<Node> nodes(values.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].value = values[i];
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : ring ? &nodes[0] : nullptr;
    }
    return nodes;
}

template <typename Node>
const Node* first(const std::vector<Node>& nodes)
{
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
    std::vector<EmployeeRecord> records(employees.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].number = employees[i].number;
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
    std::vector<TreeNode> nodes(values.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = TreeNode{values[i], nullptr, nullptr};
        if (i == 0)
            continue;
        TreeNode* parent = &nodes[0];
        for (;;) {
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
    std::string held = addressText(&pointedTo).digits;
    std::string border = "+" + std::string(held.size() + 2, '-') + "+";
    std::string gap(6, ' ');
    return "\naPtr" + std::string(held.size() + 6, ' ') + "a\n" + border + gap + "+---+\n| " + held
        + " |----->| 7 |\n" + border + gap + "+---+\n" + std::string(held.size() + 10, ' ') + "at " + held + "\n\n";
}

struct PictureCase {
    std::string name;
    std::function<void()> draw;  // builds a structure and draws it once
    std::string expected;        // the text picture, its empty line above and below included
};

void PrintTo(const PictureCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::vector<PictureCase> pictureCases = {
    // ---- Lists ----
    {"list_of_three", [] { auto nodes = linked<ListNode>({3, 2, 1}); drawList("head", first(nodes)); }, R"(
head
  |
  v
+---+  +---+  +---+
| 3 |->| 2 |->| 1 |-> NULL
+---+  +---+  +---+

)"},
    {"empty_list", [] { drawList("head", static_cast<const ListNode*>(nullptr)); }, R"(
head
  |
  v
 NULL

)"},
    {"countdown_list_in_one_row", [] {
         auto nodes = linked<ListNode>(counting(9, 10, -1));
         drawList("head", first(nodes));
     }, R"(
head
  |
  v
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+
| 9 |->| 8 |->| 7 |->| 6 |->| 5 |->| 4 |->| 3 |->| 2 |->| 1 |->| 0 |-> NULL
+---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+  +---+

)"},
    {"wide_values_wrap", [] {
         auto nodes = linked<ListNode>({-2147483647 - 1, 2147483647, 1000000, -5, 123456789, 42, 7});
         drawList("head", first(nodes));
     }, R"(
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
         auto nodes = linked<ListNode>(counting(1, 15));
         drawList("head", first(nodes));
     }, R"(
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
         auto nodes = linked<ListNode>(counting(1, 1000));
         drawList("head", first(nodes));
     }, R"(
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
         auto nodes = linked<ListNode>(counting(10, 100, 10));
         drawList("first", first(nodes), {{"trailing", &nodes[49]}, {"leading", &nodes[99]}});
     }, R"(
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
         drawList("first", first(nodes), {{"trailing", &nodes[0]}, {"leading", nullptr}});
     }, R"(
first, trailing                 leading
  |                               |
  v                               v
+----+  +----+  +----+  +----+
| 10 |->| 20 |->| 30 |->| 40 |-> NULL
+----+  +----+  +----+  +----+

)"},
    {"marks_on_neighbours_stack", [] {
         auto nodes = linked<ListNode>({10, 20, 30, 40});
         drawList("first", first(nodes), {{"trailing", &nodes[2]}, {"leading", &nodes[3]}});
     }, R"(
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
         ListNode stray{99, nullptr};
         drawList("first", first(nodes), {{"leading", &stray}});
     }, R"(
first
  |
  v
+----+  +----+
| 10 |->| 20 |-> NULL
+----+  +----+
leading: not a node of this list

)"},
    // ---- Rings ----
    {"ring_of_three", [] { auto nodes = linked<ListNode>({3, 2, 1}, true); drawList("head", first(nodes)); }, R"(
   head
     |
     v
   +---+  +---+  +---+
+->| 3 |->| 2 |->| 1 |--+
|  +---+  +---+  +---+  |
+-----------------------+

)"},
    {"ring_of_one", [] { auto nodes = linked<ListNode>({5}, true); drawList("head", first(nodes)); }, R"(
   head
     |
     v
   +---+
+->| 5 |--+
|  +---+  |
+---------+

)"},
    {"long_ring_wraps_and_closes", [] {
         auto nodes = linked<ListNode>(counting(1000, 30, 1000), true);
         drawList("head", first(nodes));
     }, R"(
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
         drawQueue(static_cast<const QueueNode*>(nullptr), static_cast<const QueueNode*>(nullptr), 0);
     }, R"(
front, rear
  |
  v
 NULL

)"},
    {"queue_of_one", [] { auto nodes = linked<QueueNode>({10}); drawQueue(&nodes[0], &nodes[0], 1); }, R"(
front, rear
  |
  v
+----+
| 10 |-> NULL
+----+

)"},
    {"queue_of_three", [] { auto nodes = linked<QueueNode>({10, 20, 30}); drawQueue(&nodes[0], &nodes[2], 3); }, R"(
front           rear
  |               |
  v               v
+----+  +----+  +----+
| 10 |->| 20 |->| 30 |-> NULL
+----+  +----+  +----+

)"},
    {"long_queue_shortened", [] {
         auto nodes = linked<QueueNode>(counting(10, 20, 10));
         drawQueue(&nodes[0], &nodes[19], 20);
     }, R"(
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

)"},
    {"queue_of_a_million_visits_the_nodes_shown", [] {
         // Only the first nodes and the rear exist: a walk past the nodes shown would fail.
         auto nodes = linked<QueueNode>(counting(1, 8));
         QueueNode rear{1000000, nullptr};
         nodes[7].next = reinterpret_cast<QueueNode*>(alignof(QueueNode));
         drawQueue(&nodes[0], &rear, 1000000);
     }, R"(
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

)"},
    // ---- The register ----
    {"empty_register", [] {
         drawRegister("head", static_cast<const EmployeeRecord*>(nullptr));
     }, R"(
head
  |
  v
 NULL

)"},
    {"register_of_two", [] {
         auto records = registerOf({{102, "Ann Lee", "Clerk"}, {101, "Bo", "Senior Accountant"}});
         drawRegister("head", first(records));
     }, R"(
head
  |
  v
+---------+  +-------------------+
| 102     |->| 101               |-> NULL
| Ann Lee |  | Bo                |
| Clerk   |  | Senior Accountant |
+---------+  +-------------------+

)"},
    {"register_text_kept_in_columns", [] {
         auto records = registerOf(
             {{7, "Zoë Ångström", "Tab\there"}, {8, "{Boss} \"<x>\" | \\", "bad\xFF\xED\xA0\x80 bytes"}});
         drawRegister("head", first(records));
     }, R"(
head
  |
  v
+--------------+  +------------------+
| 7            |->| 8                |-> NULL
| Zoë Ångström |  | {Boss} "<x>" | \ |
| Tab?here     |  | bad???? bytes    |
+--------------+  +------------------+

)"},
    {"long_register_shortened", [] {
         std::vector<Employee> employees;
         for (int number = 120; number > 100; --number)
             employees.push_back({number, number % 2 == 0 ? "Ann Lee" : "Chidi Okonkwo-Smith", "Clerk"});
         auto records = registerOf(employees);
         drawRegister("head", first(records));
     }, R"(
head
  |
  v
+---------+  +---------------------+  +---------+  +---------------------+
| 120     |->| 119                 |->| 118     |->| 117                 |->
| Ann Lee |  | Chidi Okonkwo-Smith |  | Ann Lee |  | Chidi Okonkwo-Smith |
| Clerk   |  | Clerk               |  | Clerk   |  | Clerk               |
+---------+  +---------------------+  +---------+  +---------------------+
  +---------+  +---------------------+
->| 116     |->| 115                 |-> ... 14 more ... -> NULL
  | Ann Lee |  | Chidi Okonkwo-Smith |
  | Clerk   |  | Clerk               |
  +---------+  +---------------------+

)"},
    // ---- The tree and its ring ----
    // The tree with equal values, as treering draws it, is in the programs' picture transcripts.
    {"empty_tree", [] {
         drawTree("root", static_cast<const TreeNode*>(nullptr));
     }, R"(
root
|
v
NULL

)"},
    {"deep_tree_cut", [] { auto nodes = treeOf(counting(1, 40)); drawTree("root", first(nodes)); }, R"(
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
                                                `-- ...
... 27 more ...

)"},
    {"large_tree_cut_to_a_screen", [] {
         std::vector<int> values;
         for (int i = 0; i < 63; ++i)
             values.push_back((i * 37) % 64);
         auto nodes = treeOf(values);
         drawTree("root", first(nodes));
     }, R"(
root
|
v
0
`-- left:  37
    |-- left:  47
    |   |-- left:  57
    |   |   |-- left:  60
    |   |   |   |-- left:  63
    |   |   |   |   `-- right: 62
    |   |   |   |       `-- right: 61
    |   |   |   `-- right: 59
    |   |   |       `-- right: 58
    |   |   `-- right: 50
    |   |       |-- left:  53
    |   |       |   |-- left:  56
    |   |       |   |   `-- right: 55
    |   |       |   |       `-- right: 54
    |   |       |   `-- right: 52
    |   |       |       `-- right: 51
    |   |       `-- right: 49
    |   |           `-- right: 48
    |   `-- right: 40
    |       |-- left:  43
    |       |   |-- left:  46
    |       |   |   `-- right: 45
    |       |   |       `-- right: 44
... 39 more ...

)"},
    {"ring_after_conversion", [] { auto nodes = doubleRingOf({8, 5, 3}); drawDoubleRing("head", first(nodes)); }, R"(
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
    {"ring_of_one_tree_node", [] { auto nodes = doubleRingOf({1}); drawDoubleRing("head", first(nodes)); }, R"(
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
         auto nodes = doubleRingOf(counting(100, 25, -1));
         drawDoubleRing("head", first(nodes));
     }, R"(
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
         const int values[] = {1, 7, 4, 0, 9, 4, 8, 8, 2, 4};
         drawArray("values", values, 10, 4);
     }, R"(
index    0   1   2   3   4   5   6   7   8   9
       +---+---+---+---+---+---+---+---+---+---+
values | 1 | 7 | 4 | 0 | 9 | 4 | 8 | 8 | 2 | 4 |
       +---+---+---+---+---+---+---+---+---+---+
                 ^           ^               ^
^ equal to the key 4

)"},
    {"array_of_twenty_in_two_rows", [] {
         int values[20];
         for (int i = 0; i < 20; ++i)
             values[i] = (i * 7) % 20;
         drawArray("values", values, 20, 7);
     }, R"(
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
         const int values[] = {0, 1, 0};
         drawArray("values", values, 3, 2);
     }, R"(
index    0   1   2
       +---+---+---+
values | 0 | 1 | 0 |
       +---+---+---+

no element equals the key 2

)"},
    {"empty_array", [] { drawArray("values", nullptr, 0, 4); }, R"(
values (no elements)

)"},
    // ---- Person records and name buffers ----
    {"one_record_one_buffer", [] {
         char name[12] = "Ann";
         Person person{34, name};
         drawPersons("person", person, "name", name);
     }, R"(
        age    name
       +-----+------+      +-------+
person |  34 |   *--+----->| "Ann" | name
       +-----+------+      +-------+

)"},
    {"records_sharing_one_buffer", [] {
         char name[12] = "Carla";
         Person persons[5]{{34, name}, {7, name}, {61, name}};
         drawPersons("persons", persons, "name", name);
     }, R"(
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
         Person persons[5]{{34, names[0]}, {7, names[1]}, {-2147483647 - 1, names[2]}};
         drawPersons("persons", persons, "names", names);
     }, R"(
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
    {"pointer_and_variable", [] { drawPointer("aPtr", &pointedTo, "a"); }, pointerPicture()},
};

std::string textPicture(const std::function<void()>& draw)
{
    setPictures({.text = true});
    testing::internal::CaptureStdout();
    draw();
    std::fflush(stdout);
    std::string text = testing::internal::GetCapturedStdout();
    setPictures({});
    return text;
}

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, TextByteForByte)
{
    const PictureCase& row = GetParam();
    std::string actual = textPicture(row.draw);
    EXPECT_EQ(actual, row.expected) << "the picture drawn:\n" << actual;
    for (std::istringstream lines(actual); !lines.eof();) {
        std::string line;
        std::getline(lines, line);
        EXPECT_LT(widthOf(line), 80u) << "reaches the last column of a terminal: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Pictures, testing::ValuesIn(pictureCases), NamedByRow{});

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
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string problem = check();
        ssize_t written = ::write(channel[1], problem.data(), problem.size());
        ::_exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{channel[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            ::kill(child, SIGKILL);
            report = "did not end within " + std::to_string(limit.count()) + " s; " + report;
            break;
        }
        char buffer[4096];
        ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

void drawWithLabels(const ListNode* head, const std::vector<PointerLabel>& labels)
{
    switch (labels.size()) {
    case 0: drawList("first", head); break;
    case 1: drawList("first", head, {labels[0]}); break;
    case 2: drawList("first", head, {labels[0], labels[1]}); break;
    case 3: drawList("first", head, {labels[0], labels[1], labels[2]}); break;
    default: drawList("first", head, {labels[0], labels[1], labels[2], labels[3]}); break;
    }
}

// Lists of random lengths and values, with random sets of pointer labels on random nodes (or on
// NULL), as listfromend and the other programs place them: every picture ends, shows every
// label's name whole, and keeps off the last column of an 80-column terminal.
TEST(LabelLayout, EndsAndShowsEveryLabelForRandomListsAndLabels)
{
    std::string problem = inChildWithin(std::chrono::seconds(30), [] {
        const std::vector<std::string> names = {"first", "trailing", "leading", "head", "tail", "last", "left",
            "right", "previous", "current", "p", "aPointerWithALongName"};
        std::mt19937 random(20261217);
        for (int round = 0; round < 3000; ++round) {
            std::vector<int> values(random() % 24);
            for (int& value : values)
                value = static_cast<int>(random() % 2000001) - 1000000 + (random() % 7 == 0 ? 2147480000 : 0);
            auto nodes = linked<ListNode>(values);
            std::vector<std::string> chosen(random() % 5);
            std::vector<PointerLabel> labels;
            std::string described;
            for (std::string& name : chosen) {
                name = names[random() % names.size()];
                std::size_t at = random() % (nodes.size() + 1);
                labels.push_back({name.c_str(), at < nodes.size() ? &nodes[at] : nullptr});
                described += " " + name + "@" + std::to_string(at);
            }
            std::string text = textPicture([&] { drawWithLabels(first(nodes), labels); });
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);)
                if (widthOf(line) >= 80)
                    return "round " + std::to_string(round) + ": a line reaches the last column: " + line;
            for (const std::string& name : chosen)
                if (text.find(name) == std::string::npos)
                    return "round " + std::to_string(round) + ", " + std::to_string(values.size()) + " nodes,"
                        + described + ": " + name + " is not shown whole in\n" + text;
        }
        return std::string();
    });
    EXPECT_EQ(problem, "");
}

// ---- Which nodes a long list shows ----

struct RangeCase {
    std::string name;
    std::size_t count;
    std::vector<std::size_t> marked;
    std::vector<std::pair<std::size_t, std::size_t>> shown;
};

void PrintTo(const RangeCase& row, std::ostream* out)
{
    *out << row.name;
}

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
    {"MarkFourAfterTheFirstNodesHidesFour", 100, {13}, {{0, 8}, {12, 15}, {96, 100}}},
    {"MarkThreeAfterTheFirstNodesJoinsThem", 100, {12}, {{0, 14}, {96, 100}}},
};

class ShownRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(ShownRanges, FirstLastAndMarkedNodes)
{
    const RangeCase& row = GetParam();
    std::vector<std::pair<std::size_t, std::size_t>> shown;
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
    ASSERT_EQ(std::system("command -v dot >/dev/null 2>&1"), 0) << "Graphviz's dot is needed (Debian: graphviz)";
    std::string base = testing::TempDir() + "draw_test_" + std::to_string(::getpid());
    std::string dotPath = base + ".dot";
    std::FILE* file = std::fopen(dotPath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    drawAsDot(file);
    for (const PictureCase& row : pictureCases)
        row.draw();
    ASSERT_TRUE(finishDot());
    std::string dot = fileText(dotPath);
    std::size_t graphs = 0;
    for (std::size_t at = dot.find("digraph "); at != std::string::npos; at = dot.find("\ndigraph ", at + 1))
        ++graphs;
    EXPECT_EQ(graphs, pictureCases.size());

    // Each graph's SVG document follows the one before on standard output.
    std::string command = "timeout 120 dot -Tsvg '" + dotPath + "' >'" + base + ".svg' 2>'" + base + ".err'";
    int status = std::system(command.c_str());
    std::string complaints = fileText(base + ".err");
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "");
    std::string svg = fileText(base + ".svg");
    std::size_t documents = 0;
    for (std::size_t at = svg.find("<svg "); at != std::string::npos; at = svg.find("<svg ", at + 1))
        ++documents;
    EXPECT_EQ(documents, pictureCases.size());
    for (const char* ending : {".dot", ".svg", ".err"})
        std::remove((base + ending).c_str());
}

// The texts of an SVG document as a viewer shows them: character references decoded, and a
// no-break space (Graphviz writes runs of blanks with them) read as a blank.
std::vector<std::string> svgTexts(const std::string& svg)
{
    std::vector<std::string> texts;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        std::size_t start = svg.find('>', at) + 1;
        std::string raw = svg.substr(start, svg.find("</text>", start) - start);
        std::string text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            std::size_t end = raw[i] == '&' ? raw.find(';', i) : std::string::npos;
            std::string entity = end == std::string::npos ? "" : raw.substr(i, end - i + 1);
            const std::pair<const char*, const char*> known[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#160;", " "}};
            auto found = std::find_if(std::begin(known), std::end(known), [&](const auto& k) { return entity == k.first; });
            if (found != std::end(known)) {
                text += found->second;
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
    const std::vector<std::string> names = {"&lt;3 AT&amp;T", "a   b  c", "{Boss} \"<x>\" | \\", "Tom & Jerry"};
    std::string base = testing::TempDir() + "draw_test_names_" + std::to_string(::getpid());
    std::FILE* file = std::fopen((base + ".dot").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    drawAsDot(file);
    auto records = registerOf({{1, names[0].c_str(), names[1].c_str()}, {2, names[2].c_str(), names[3].c_str()}});
    drawRegister("head", first(records));
    char buffer[12] = "a   &amp;";
    Person person{7, buffer};
    drawPersons("person", person, "name", buffer);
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

}  // namespace
