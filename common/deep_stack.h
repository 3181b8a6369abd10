// Deep recursion over a long list or a tall tree: one call per node can need far more stack than
// a program starts with (8 MiB on most systems). runOnDeepStack runs a piece of main on a stack
// with room for one call per node allocated now, sized from what one call takes in this very
// build (measured when it was built), so a million nodes need no more than they use.
#pragma once

#include <cstddef>
#include <type_traits>

// Runs work(context) on such a stack and waits for it.
void runWithRoomPerNode(void (*work)(void*), void* context);

// The same for a callable, such as a lambda that captures what it works on.
template <typename Work>
void runOnDeepStack(Work&& work)
{
    runWithRoomPerNode([](void* context) { (*static_cast<std::remove_reference_t<Work>*>(context))(); }, &work);
}

// What one level of this program's recursion takes, and the stack beneath the first level (the
// thread's start, and the deepest level's own calls, such as printf), in bytes. Each program that
// recurses deeply has its own, written by the build (cmake/StackProfile.cmake) after running the
// program with `measuring` set, which reports what it used instead.
struct StackProfile {
    std::size_t bytesPerLevel;
    std::size_t fixedBytes;
    bool measuring;
};
extern const StackProfile stackProfile;
