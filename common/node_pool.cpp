#include "node_pool.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define POOL_STEPS_ASIDE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_STEPS_ASIDE 1
#endif
#endif

namespace {

constexpr std::size_t grain = 8;
constexpr std::size_t largestPooled = 256;  // larger nodes are allocations of their own
constexpr std::size_t nodesInFirstBlock = 8;
constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t largestBlock = hugePage;

struct FreeNode {
    FreeNode* next;
};

// The nodes of one size: those deleted and waiting for reuse, and the block being cut up.
struct SizeClass {
    FreeNode* freed = nullptr;
    char* next = nullptr;
    char* limit = nullptr;
    std::size_t blockBytes = 0;
    std::size_t live = 0;
};

SizeClass classes[largestPooled / grain + 1];
std::size_t liveLarge = 0;  // nodes too large for the pool

std::size_t roundedSize(std::size_t size)
{
    return size == 0 ? grain : (size + grain - 1) / grain * grain;
}

bool stepAside()
{
#ifdef POOL_STEPS_ASIDE
    return true;
#else
    // valgrind's memory checker loads its own library into the program through LD_PRELOAD.
    // (Its other tools, such as the instruction counter, see the pool as the program uses it.)
    static const bool underMemcheck = [] {
        const char* preloaded = std::getenv("LD_PRELOAD");
        return preloaded != nullptr && std::strstr(preloaded, "vgpreload_memcheck") != nullptr;
    }();
    return underMemcheck;
#endif
}

// A new block for the class, twice the last one; past 1 MiB, a 2 MiB block on a huge-page
// boundary. False when memory has run out.
bool addBlock(SizeClass& sizeClass, std::size_t size)
{
    std::size_t bytes = sizeClass.blockBytes == 0 ? size * nodesInFirstBlock : sizeClass.blockBytes * 2;
    void* block = nullptr;
    if (bytes > largestBlock / 2) {
        bytes = largestBlock / size * size;
#if defined(MADV_HUGEPAGE)
        if (::posix_memalign(&block, hugePage, largestBlock) != 0)
            block = nullptr;
        else
            ::madvise(block, largestBlock, MADV_HUGEPAGE);
#else
        block = std::malloc(bytes);
#endif
    } else {
        block = std::malloc(bytes);
    }
    if (block == nullptr)
        return false;
    sizeClass.blockBytes = bytes;
    sizeClass.next = static_cast<char*>(block);
    sizeClass.limit = sizeClass.next + bytes;
    return true;
}

}  // namespace

void* allocateNode(std::size_t size) noexcept
{
    size = roundedSize(size);
    if (size > largestPooled) {
        void* node = std::malloc(size);
        liveLarge += node != nullptr ? 1 : 0;
        return node;
    }
    SizeClass& sizeClass = classes[size / grain];
    void* node = nullptr;
    if (stepAside()) {
        node = std::malloc(size);
    } else if (sizeClass.freed != nullptr) {
        node = sizeClass.freed;
        sizeClass.freed = sizeClass.freed->next;
    } else if (sizeClass.limit - sizeClass.next >= static_cast<std::ptrdiff_t>(size) || addBlock(sizeClass, size)) {
        node = sizeClass.next;
        sizeClass.next += size;
    }
    sizeClass.live += node != nullptr ? 1 : 0;
    return node;
}

void releaseNode(void* node, std::size_t size) noexcept
{
    if (node == nullptr)
        return;
    size = roundedSize(size);
    if (size > largestPooled) {
        std::free(node);
        --liveLarge;
        return;
    }
    SizeClass& sizeClass = classes[size / grain];
    --sizeClass.live;
    if (stepAside()) {
        std::free(node);
        return;
    }
    auto* freed = static_cast<FreeNode*>(node);
    freed->next = sizeClass.freed;
    sizeClass.freed = freed;
}

std::size_t liveNodes()
{
    std::size_t count = liveLarge;
    for (const SizeClass& sizeClass : classes)
        count += sizeClass.live;
    return count;
}

std::size_t liveNodesOfSize(std::size_t size)
{
    size = roundedSize(size);
    return size > largestPooled ? liveLarge : classes[size / grain].live;
}
