// The single-key read when standard input is not a terminal, on arbitrary bytes: the key is the
// next character that is not a line end, a printable key is echoed on standard output and
// nothing else is, and no byte after the key is taken.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    readUntilEnd(input.rest(), {{Read::key}});
    return 0;
}
