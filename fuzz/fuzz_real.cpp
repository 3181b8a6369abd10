// The decimal number read on arbitrary bytes: only decimal notation is taken, values that
// overflow or vanish are rejected with a note, and the character after the number stays unread.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    readUntilEnd(input.rest(), {{Read::real}});
    return 0;
}
