#include "deep_stack.h"

#include <cstdio>
#include <limits>

#include "node_pool.h"
#include "platform.h"
#include "program.h"

void runWithRoomPerNode(void (*work)(void*), void* context)
{
    // A recursion goes at most one call per node, plus the call that meets the end.
    std::size_t levels = liveNodes() + 2;
    if (stackProfile.measuring) {
        // Room enough for any build; the build reads what was used from standard error.
        constexpr std::size_t roomy = 1024;
        std::size_t used = runOnThread(levels * roomy + (std::size_t{1} << 20), work, context, true);
        std::fprintf(stderr, "stack used: %zu bytes for %zu levels\n", used, levels);
        return;
    }
    if (levels > (std::numeric_limits<std::size_t>::max() - stackProfile.fixedBytes) / stackProfile.bytesPerLevel)
        exitOutOfMemory();
    runOnThread(levels * stackProfile.bytesPerLevel + stackProfile.fixedBytes, work, context, false);
}
