// Compiled into the programs that write through the C++ text streams (add_program's STREAMS):
// std::cout writes through the C library's standard output as printf does, the stream the start
// of the program checks (runtime/platform.h), so the two stay in order and a failed write is
// caught the same way. std::cout on its own keeps writing to the standard output the C library
// had before the start replaced it.
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace {

// Hands every character straight to the C library's standard output; it keeps no buffer of its
// own, so nothing waits here when the program flushes or ends.
class StandardOutputBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), stdout));
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

// Puts the buffer under std::cout for the run, and gives std::cout its own back before the buffer
// goes, as the program ends.
struct CoutOverStandardOutput {
    StandardOutputBuffer buffer;
    std::streambuf* original;
    CoutOverStandardOutput() : original(std::cout.rdbuf(&buffer)) {}
    ~CoutOverStandardOutput()
    {
        std::cout.flush();
        std::cout.rdbuf(original);
    }
};

const CoutOverStandardOutput coutOverStandardOutput;

}  // namespace
