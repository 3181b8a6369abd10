// The line read on arbitrary bytes, into a buffer of 1 to 100 characters chosen by the first
// byte: the line end (LF, or CR LF) is taken and not stored, a longer line is cut with one note,
// and the next read starts on the next line.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    std::size_t capacity = 1 + input.take() % 100u;
    readUntilEnd(input.rest(), {{Read::line, capacity}});
    return 0;
}
