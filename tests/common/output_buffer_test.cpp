// Standard output on a pipe or file: the start-up gives it a 64 KiB buffer, so a long run writes
// once per 64 KiB. Without a buffer of its own the C library takes the device's block size
// (4 KiB), sixteen times the writes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#endif

#include "runtime/platform.h"

TEST(OutputBuffer, PipeOrFileGetsSixtyFourKibibytes)
{
#if __has_include(<stdio_ext.h>)
    if (isTerminal(1))
        GTEST_SKIP() << "standard output is a terminal, which is line-buffered";
    std::printf("%s", "");  // the buffer is in place before anything is printed
    EXPECT_EQ(__fbufsize(stdout), std::size_t{1} << 16);
#else
    GTEST_SKIP() << "this C library does not tell its buffer's size";
#endif
}
