#include "runtime/deep_stack.h"

#include <cstddef>

#include "runtime/platform.h"
#include "runtime/program.h"

namespace {

// Room for a recursion of a few hundred million levels at the frames the compilers make here
// (about 14 bytes a level in the release build, around a hundred at -O0 or under the sanitizers):
// more nodes than memory holds. An unused reservation costs nothing; under an address-space limit
// the platform takes what is left instead.
constexpr std::size_t deepStackBytes = sizeof(void*) >= 8 ? std::size_t{8} << 30 : std::size_t{1} << 30;

}  // namespace

void runWithDeepStack(void (*work)(void*), void* context)
{
    if (!runOnThread(deepStackBytes, work, context))
        exitOutOfMemory();
}
