// Every kind of read, in an order chosen by the leading bytes, over one buffer: the reads never
// disagree about what is left unread, whichever kind follows which.
#include "harness.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    constexpr Read kinds[] = {Read::integer, Read::word, Read::line, Read::character, Read::floats, Read::real,
        Read::key, Read::discard};
    std::vector<ReadRequest> plan(1 + input.take() % 8u);
    for (ReadRequest& request : plan) {
        std::uint8_t choice = input.take();
        request.kind = kinds[choice % 8u];
        request.capacity = 1 + (choice >> 3) % 32u;
    }
    readUntilEnd(input.rest(), plan);
    return 0;
}
