// The word read on arbitrary bytes, into a buffer of 1 to 40 characters chosen by the first
// byte: what fits is kept with its terminator inside the buffer, a longer word is cut with one
// note, and the blank after the word stays unread.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    std::size_t capacity = 1 + input.take() % 40u;
    readUntilEnd(input.rest(), {{Read::word, capacity}});
    return 0;
}
