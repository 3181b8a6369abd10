#include "key.h"

#include <cstdio>

#include "input_buffer.h"
#include "platform.h"
#include "terminal.h"

namespace {

bool isPrintable(char key)
{
    return key >= 0x20 && key < 0x7f;
}

// A script's key: the next character that is not a line end.
std::optional<char> keyFromScript()
{
    for (;;) {
        int c = peekInput();
        if (c == -1)
            return std::nullopt;
        takeInput();
        if (c != '\n' && c != '\r')
            return static_cast<char>(c);
    }
}

// A key press at the terminal; several bytes for one press leave `single` false.
std::optional<char> keyFromTerminal(bool& single)
{
    // The flush rule: the prompt is on the screen before the program waits for the key.
    std::fflush(stdout);
    char bytes[8];
    std::size_t length = readTerminalKey(bytes, sizeof bytes);
    if (length == 0)
        return std::nullopt;
    single = length == 1;
    return bytes[0];
}

}  // namespace

std::optional<char> readKeyEchoOrEnd()
{
    // Asked once: a script of a million keys would otherwise make a million failing calls.
    static const bool fromTerminal = isTerminal(0);
    bool single = true;
    std::optional<char> key = fromTerminal ? keyFromTerminal(single) : keyFromScript();
    if (key && single && isPrintable(*key))
        std::printf("%c", *key);
    return key;
}

char readKeyEcho()
{
    std::optional<char> key = readKeyEchoOrEnd();
    if (!key)
        exitInputEnded("key");
    return *key;
}
