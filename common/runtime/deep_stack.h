// Deep recursion over a long list or a tall tree: one call per node can need far more stack than
// a program starts with (8 MiB on most systems). runOnDeepStack runs a function on a thread whose
// stack is a large reservation of address space (deep_stack.cpp says how large); only the pages
// the recursion reaches are ever used, and running past its end ends the program with the
// out-of-memory note instead of a crash.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// Runs work(context) on such a stack and waits for it.
void runWithDeepStack(void (*work)(void*), void* context);

// Calls function(arguments...) on such a stack, waits, and returns what it returned:
//     TreeNode* head = runOnDeepStack(treeToRing, root);
//     runOnDeepStack(printListBackward, head);
template <typename Function, typename... Arguments>
auto runOnDeepStack(Function&& function, Arguments&&... arguments)
{
    using Result = std::invoke_result_t<Function, Arguments...>;
    auto work = [&] { return std::invoke(std::forward<Function>(function), std::forward<Arguments>(arguments)...); };
    using Work = decltype(work);
    if constexpr (std::is_void_v<Result>) {
        runWithDeepStack([](void* context) { (*static_cast<Work*>(context))(); }, &work);
    } else {
        struct Call {
            Work& work;
            Result result{};
        } call{work};
        runWithDeepStack([](void* context) {
            auto* pending = static_cast<Call*>(context);
            pending->result = pending->work();
        }, &call);
        return call.result;
    }
}
