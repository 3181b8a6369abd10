// The three-float form "a, b, c" on arbitrary bytes: a form that does not fit costs one note and
// its line and starts again whole; the values are the floats that were typed; a comma must follow
// its number directly.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    readUntilEnd(input.rest(), {{Read::floats}});
    return 0;
}
