#include "runtime/node_pool.h"

#include <cstddef>
#include <cstdlib>

#include "runtime/platform.h"

#ifndef COLLECTION_NODE_POOL
#error "COLLECTION_NODE_POOL is set to 0 or 1 by common/CMakeLists.txt"
#endif

namespace {

constexpr bool poolOn = COLLECTION_NODE_POOL != 0;
constexpr std::size_t grain = 8;
constexpr std::size_t largestPooled = 256;  // larger nodes are allocations of their own
constexpr std::size_t nodesInFirstBlock = 8;
constexpr std::size_t largestBlock = std::size_t{2} << 20;

struct FreeNode {
    FreeNode* next;
};

// The nodes of one size: those deleted and waiting for reuse, and the block being cut up.
struct SizeClass {
    FreeNode* freed = nullptr;
    char* next = nullptr;
    char* limit = nullptr;
    std::size_t blockBytes = 0;
};

SizeClass classes[largestPooled / grain + 1];

std::size_t roundedSize(std::size_t size)
{
    return size == 0 ? grain : (size + grain - 1) / grain * grain;
}

// A new block for the class, twice the last one, up to largestBlock. False when memory has run
// out.
bool addBlock(SizeClass& sizeClass, std::size_t size)
{
    std::size_t bytes = sizeClass.blockBytes == 0 ? size * nodesInFirstBlock : sizeClass.blockBytes * 2;
    if (bytes > largestBlock / 2)
        bytes = largestBlock;
    void* block = allocateBlock(bytes);
    if (block == nullptr)
        return false;
    sizeClass.blockBytes = bytes;
    sizeClass.next = static_cast<char*>(block);
    sizeClass.limit = sizeClass.next + bytes / size * size;
    return true;
}

}  // namespace

void* allocateNode(std::size_t size) noexcept
{
    size = roundedSize(size);
    if (!poolOn || size > largestPooled)
        return std::malloc(size);
    SizeClass& sizeClass = classes[size / grain];
    if (sizeClass.freed != nullptr) {
        FreeNode* node = sizeClass.freed;
        sizeClass.freed = node->next;
        return node;
    }
    if (sizeClass.next == sizeClass.limit && !addBlock(sizeClass, size))
        return nullptr;
    void* node = sizeClass.next;
    sizeClass.next += size;
    return node;
}

void releaseNode(void* node, std::size_t size) noexcept
{
    if (node == nullptr)
        return;
    size = roundedSize(size);
    if (!poolOn || size > largestPooled) {
        std::free(node);
        return;
    }
    auto* freed = static_cast<FreeNode*>(node);
    SizeClass& sizeClass = classes[size / grain];
    freed->next = sizeClass.freed;
    sizeClass.freed = freed;
}
