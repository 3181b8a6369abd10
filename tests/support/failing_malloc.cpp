// Preloaded into a program by the fault tests (LD_PRELOAD): the C library's allocations fail as
// they do when memory has run out. FAIL_ALLOC_SIZE, when set and not -1, picks the allocations of
// that many bytes (a node of a program has a size of its own), so the failure lands where the
// test wants it whatever else the program allocates; FAIL_ALLOC_AFTER is how many of the counted
// allocations succeed first. Every later one fails.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// The C library's own allocator, under the names it exports for programs that wrap it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

struct Plan {
    long size = -1;   // -1: allocations of every size count
    long after = -1;  // -1: nothing fails
};

const Plan& plan()
{
    static const Plan chosen = [] {
        Plan made;
        if (const char* size = std::getenv("FAIL_ALLOC_SIZE"))
            made.size = std::atol(size);
        if (const char* after = std::getenv("FAIL_ALLOC_AFTER"))
            made.after = std::atol(after);
        return made;
    }();
    return chosen;
}

long succeeded = 0;

bool fails(std::size_t size)
{
    const Plan& chosen = plan();
    bool counts = chosen.after >= 0 && (chosen.size < 0 || static_cast<std::size_t>(chosen.size) == size);
    return counts && succeeded++ >= chosen.after;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    return fails(size) ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    return fails(count * size) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    return fails(size) ? nullptr : __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return fails(size) ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    void* made = memalign(alignment, size);
    if (made == nullptr)
        return ENOMEM;
    *block = made;
    return 0;
}

void free(void* block)
{
    __libc_free(block);
}

}  // extern "C"
