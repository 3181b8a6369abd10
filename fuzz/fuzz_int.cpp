// The integer read on arbitrary bytes: every value is the signed 32-bit number that was typed,
// every rejected token costs one note and its line, and nothing else is taken or left behind.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    readUntilEnd(input.rest(), {{Read::integer}});
    return 0;
}
