// How the pictures scale: each kind of structure at 10^4, 10^5 and 10^6 nodes, drawn as text into
// a file. For one picture it prints its lines and bytes and the time it took; for the structures
// drawn after every step (the queue, the register, a list built at its head with --draw=steps) it
// also times a whole run of 10^n steps with a picture asked for after each, beside the same run
// with drawing off. Lines and bytes of one picture should not grow with the size; a run draws a
// few hundred pictures however long it is, and its time should grow in step with the number of
// steps, not with its square.
//
// Built with the bench preset: cmake --preset bench && cmake --build --preset bench, then
// build-bench/bench/draw_scale (it writes its pictures into draw_scale.txt in the current folder,
// and removes it at the end).
#include <chrono>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "pictures/draw.h"
#include "pictures/shapes.h"
#include "list/list.h"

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

namespace {

using Clock = std::chrono::steady_clock;

const char* const picturesPath = "draw_scale.txt";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Drawn {
    long bytes = 0;
    long lines = 0;
    double seconds = 0;
};

// Runs draw with the pictures going to the file that standard output now is, and measures what
// it wrote there.
template <typename Draw>
Drawn measure(Draw draw)
{
    std::fflush(stdout);
    long before = static_cast<long>(::lseek(1, 0, SEEK_CUR));
    auto start = Clock::now();
    draw();
    Drawn drawn;
    drawn.seconds = secondsSince(start);
    std::fflush(stdout);
    drawn.bytes = static_cast<long>(::lseek(1, 0, SEEK_CUR)) - before;
    std::FILE* file = std::fopen(picturesPath, "rb");
    std::fseek(file, before, SEEK_SET);
    for (int c; (c = std::fgetc(file)) != EOF;)
        drawn.lines += c == '\n';
    std::fclose(file);
    return drawn;
}

void report(std::FILE* out, const char* what, std::size_t nodes, const Drawn& one)
{
    std::fprintf(out, "%-34s %8zu %6ld %7ld %10.3f ms\n", what, nodes, one.lines, one.bytes, one.seconds * 1e3);
}

// A whole run of steps with a picture asked for after each, and the same run with drawing off;
// the settings in force are put back afterwards, each run starting its count of pictures afresh.
template <typename Run>
void reportRun(std::FILE* out, const char* what, std::size_t steps, Run run)
{
    PictureSettings drawing = pictureSettings();
    setPictures(drawing);
    Drawn drawn = measure(run);
    setPictures({});
    Drawn off = measure(run);
    setPictures(drawing);
    std::fprintf(out, "%-34s %8zu   %7.3f s drawn, %7.3f s not drawn, %6.3f MB of pictures\n", what, steps,
        drawn.seconds, off.seconds, static_cast<double>(drawn.bytes) / 1e6);
}

// A balanced ordered tree over values 0..count-1, built directly (the program's own entry would
// take longer than the picture for sorted input, and is not what is measured here).
TreeNode* balanced(std::vector<TreeNode>& nodes, std::size_t begin, std::size_t end)
{
    if (begin == end)
        return nullptr;
    std::size_t middle = begin + (end - begin) / 2;
    TreeNode& node = nodes[middle];
    // Greater values go left, as in the program.
    node.left = balanced(nodes, middle + 1, end);
    node.right = balanced(nodes, begin, middle);
    return &node;
}

void runSize(std::FILE* out, std::size_t count)
{
    int values = static_cast<int>(count);
    std::vector<ListNode> list(count);
    for (std::size_t i = 0; i < count; ++i)
        list[i] = ListNode{static_cast<int>(i), i + 1 < count ? &list[i + 1] : nullptr};
    report(out, "list, one picture", count, measure([&] { drawList("list entered", "head", &list[0]); }));
    report(out, "list with two marks, one picture", count, measure([&] {
        drawList("leading at the last node", "first", &list[0],
            {{"trailing", &list[count / 2]}, {"leading", &list[count - 1]}});
    }));
    report(out, "calls of a recursion over the list", count, measure([&] {
        drawPendingCalls("printListBackward", "node", &list[0]);
    }));
    list[count - 1].next = &list[0];
    report(out, "ring, one picture", count, measure([&] { drawList("ring closed", "head", &list[0]); }));

    std::vector<TreeNode> tree(count);
    for (std::size_t i = 0; i < count; ++i)
        tree[i].value = static_cast<int>(i);
    TreeNode* root = balanced(tree, 0, count);
    report(out, "balanced tree, one picture", count, measure([&] { drawTree("tree entered", "root", root); }));
    std::vector<TreeNode> chain(count);
    for (std::size_t i = 0; i < count; ++i)
        chain[i] = TreeNode{static_cast<int>(i), i + 1 < count ? &chain[i + 1] : nullptr, nullptr};
    report(out, "one-branch tree, one picture", count, measure([&] { drawTree("tree entered", "root", &chain[0]); }));
    for (std::size_t i = 0; i < count; ++i) {
        chain[i].right = &chain[(i + 1) % count];
        chain[i].left = &chain[(i + count - 1) % count];
    }
    report(out, "doubly linked ring, one picture", count, measure([&] {
        drawDoubleRing("ring made", "head", &chain[0], {{"root", &chain[count / 2]}});
    }));


    // The queue: count steps, each an enqueue and a picture.
    std::vector<QueueNode> queue(count);
    auto enqueueAll = [&] {
        QueueNode* front = nullptr;
        QueueNode* rear = nullptr;
        int length = 0;
        for (int i = 0; i < values; ++i) {
            QueueNode* node = &queue[static_cast<std::size_t>(i)];
            *node = QueueNode{i, nullptr};
            (rear == nullptr ? front : rear->next) = node;
            rear = node;
            drawQueue("after enqueue", front, rear, ++length, justAdded(node), "");
        }
    };
    report(out, "queue, the last picture", count, measure([&] {
        drawQueue("after enqueue", &queue[0], &queue[count - 1], values, noChange, "");
    }));
    reportRun(out, "queue, a picture after each step", count, enqueueAll);

    // The register: count inserts at the head, each followed by a picture.
    std::vector<EmployeeRecord> records(count);
    auto insertAll = [&] {
        EmployeeRecord* head = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            records[i] = EmployeeRecord{static_cast<int>(i), "Ann Lee", "Clerk", head};
            head = &records[i];
            drawRegister("after insert", "head", head, justAdded(head), "");
        }
    };
    reportRun(out, "register, a picture after each step", count, insertAll);
    report(out, "register, the last picture", count, measure([&] {
        drawRegister("after insert", "head", &records[count - 1], noChange, "");
    }));

    // A list built at its head, with --draw=steps: a picture asked for after each entry.
    auto buildAtHead = [&] {
        ListNode* head = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            list[i] = ListNode{static_cast<int>(i), head};
            head = &list[i];
            drawListStep("after entering", "head", head, justAdded(head));
        }
    };
    setPictures({.text = true, .everyStep = true});
    reportRun(out, "list at the head, every step", count, buildAtHead);
    setPictures({.text = true});
}

}  // namespace

int main()
{
    // The figures go to standard error; standard output carries the pictures, into a file. The
    // file takes the place of descriptor 1 under the stream the start-up made, and that stream
    // gets the buffer it has in a program whose output goes to a file.
    std::FILE* out = stderr;
    int file = ::open(picturesPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || ::dup2(file, 1) < 0) {
        std::perror(picturesPath);
        return 1;
    }
    ::close(file);
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    setPictures({.text = true});
    std::fprintf(out, "%-34s %8s %6s %7s %13s\n", "structure", "nodes", "lines", "bytes", "time");
    for (std::size_t count : {10000u, 100000u, 1000000u})
        runSize(out, count);
    std::fflush(stdout);
    std::remove(picturesPath);
    return 0;
}
