// Preloaded into a program by the fault tests (LD_PRELOAD): operator new fails as it does when
// memory has run out. FAIL_NEW_SIZE, when set and not -1, picks the allocations of that many
// bytes (a node's size), so the failure lands on a node whatever else the program allocates;
// FAIL_NEW_AFTER is how many of the counted allocations succeed first. Every later one fails.
#include <cstdlib>
#include <new>

namespace {

struct Plan {
    long size = -1;   // -1: allocations of every size count
    long after = -1;  // -1: nothing fails
};

const Plan& plan()
{
    static const Plan chosen = [] {
        Plan made;
        if (const char* size = std::getenv("FAIL_NEW_SIZE"))
            made.size = std::atol(size);
        if (const char* after = std::getenv("FAIL_NEW_AFTER"))
            made.after = std::atol(after);
        return made;
    }();
    return chosen;
}

long succeeded = 0;

void* allocate(std::size_t size)
{
    const Plan& chosen = plan();
    bool counts = chosen.after >= 0 && (chosen.size < 0 || static_cast<std::size_t>(chosen.size) == size);
    if (counts && succeeded++ >= chosen.after)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
