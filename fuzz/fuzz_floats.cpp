// The three-float form on arbitrary bytes, with ',' or ';' as separator (first byte): a form that
// does not fit costs one note and its line and starts again whole; the values are the floats
// that were typed; a separator must follow its number directly.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    char separator = input.take() % 4u == 3 ? ';' : ',';
    readUntilEnd(input.rest(), {{Read::floats, 0, separator}});
    return 0;
}
