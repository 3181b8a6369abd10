// Linked into the copy of a program that the build runs to measure its recursion's stack
// (cmake/StackProfile.cmake): that copy reports what the stack used instead of using a profile.
#include "deep_stack.h"

const StackProfile stackProfile{0, 0, true};
