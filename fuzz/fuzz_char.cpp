// The character read on arbitrary bytes: every byte comes out once, in order, NUL and line ends
// included, and then the end of input.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    readUntilEnd(input.rest(), {{Read::character}});
    return 0;
}
