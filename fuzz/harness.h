// What every fuzz target shares: the notes the input layer gives, what it writes on standard
// output, and a way to stop with a clear account when a promise is broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How many notes the input layer has given since the last call.
int takeNoteCount();

// What has been written to standard output since the last call.
std::string takeStandardOutput();

// A finding if output went past the buffer that takeStandardOutput() looks at.
void checkNothingEscaped();

// Reports a broken promise with the input that broke it, then aborts so libFuzzer keeps the
// input as a finding.
[[noreturn, gnu::format(printf, 1, 2)]] void finding(const char* format, ...);

// The input of the current run, for finding()'s report.
void setCurrentInput(std::string_view bytes);

// Splits a fuzz input into a few leading parameter bytes and the text the reads get.
struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;

    // The next parameter byte, 0 when none is left.
    std::uint8_t take()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    std::string_view rest() const { return {reinterpret_cast<const char*>(data), size}; }
};
