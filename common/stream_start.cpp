// Compiled into the program that writes through the C++ text streams: std::cout writes through
// the same checked standard output as printf does (program.h), so the two stay in order and a
// failed write is caught the same way.
#include <iostream>
#ifdef __GLIBC__
#include <ext/stdio_sync_filebuf.h>
#include <new>
#endif

#include "program.h"

namespace {

struct StreamsOverStandardOutput {
    StreamsOverStandardOutput()
    {
        setUpStandardStreams();
#ifdef __GLIBC__
        // std::cout was tied to the C library's first standard output; it takes the one set up.
        // The buffer is never destroyed: std::cout still flushes through it as the program ends.
        using Buffer = __gnu_cxx::stdio_sync_filebuf<char>;
        alignas(Buffer) static unsigned char storage[sizeof(Buffer)];
        std::cout.rdbuf(new (storage) Buffer(stdout));
#endif
    }
};
const StreamsOverStandardOutput streamsOverStandardOutput;

}  // namespace
