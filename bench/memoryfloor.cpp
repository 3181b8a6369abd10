// memoryfloor: the memory work of the forward-and-reverse list program for n entries, with no
// input or output: n list nodes allocated one by one as the programs allocate them, then (unless
// "nodes" is given) a recursion one call deep per node on a thread stack of its own, then the
// release. It shows what the fresh memory costs apart from any reads and prints.
//   memoryfloor N [nodes] [huge]
// With "huge" the thread stack asks for transparent huge pages (madvise), so its first touches
// take one fault per 2 MiB instead of one per 4 KiB; bench/run also starts it with glibc's
// malloc tunable for huge pages (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) to do the same for the
// nodes.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sys/mman.h>

#include "list/list.h"

namespace {

long long total = 0;

// One pending call per node, as the reverse print keeps; the work after the call keeps it from
// becoming a loop.
void visitBackward(const ListNode* node)
{
    if (node == nullptr)
        return;
    visitBackward(node->next);
    total += node->value;
}

void* visitTask(void* first)
{
    visitBackward(static_cast<const ListNode*>(first));
    return nullptr;
}

// The stack is reserved address space; only the pages the recursion touches are used.
bool recurseOnOwnStack(ListNode* head, std::size_t stackBytes, bool hugePages)
{
    void* stack = mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
        -1, 0);
    if (stack == MAP_FAILED)
        return false;
    if (hugePages)
        madvise(stack, stackBytes, MADV_HUGEPAGE);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    bool ran = pthread_attr_setstack(&attributes, stack, stackBytes) == 0
        && pthread_create(&thread, &attributes, visitTask, head) == 0 && pthread_join(thread, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    munmap(stack, stackBytes);
    return ran;
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 0;
    bool usable = argc >= 2 && std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), count).ec == std::errc{}
        && count >= 0;
    bool recurse = true;
    bool hugePages = false;
    for (int i = 2; usable && i < argc; ++i) {
        if (std::strcmp(argv[i], "nodes") == 0)
            recurse = false;
        else if (std::strcmp(argv[i], "huge") == 0)
            hugePages = true;
        else
            usable = false;
    }
    if (!usable) {
        std::fprintf(stderr, "usage: memoryfloor N [nodes] [huge]\n");
        return 125;
    }
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* node = new (std::nothrow) ListNode{i, nullptr};
        if (node == nullptr) {
            std::fprintf(stderr, "memoryfloor: out of memory\n");
            return 2;
        }
        (tail == nullptr ? head : tail->next) = node;
        tail = node;
    }
    // 256 bytes a call is several times what an optimised build uses; the rest is for the thread.
    std::size_t stackBytes = static_cast<std::size_t>(count) * 256 + (std::size_t{1} << 20);
    if (recurse && !recurseOnOwnStack(head, stackBytes, hugePages)) {
        std::fprintf(stderr, "memoryfloor: no stack of %zu bytes\n", stackBytes);
        return 2;
    }
    while (head != nullptr) {
        ListNode* next = head->next;
        delete head;
        head = next;
    }
    return total == -1 ? 1 : 0;
}
