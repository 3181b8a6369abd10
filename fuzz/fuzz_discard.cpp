// Discarding pending input between the reads of a register insertion (a number, the discard,
// then a name line and a designation line), and between keys: the discard drops exactly the rest
// of the current line, its line end included, so the next read starts on the next line.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    std::size_t nameCapacity = 1 + input.take() % 30u;
    std::size_t titleCapacity = 1 + input.take() % 60u;
    readUntilEnd(input.rest(),
        {{Read::key}, {Read::integer}, {Read::discard}, {Read::line, nameCapacity}, {Read::line, titleCapacity},
            {Read::discard}});
    return 0;
}
