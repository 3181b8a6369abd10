#include "key.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "input_internal.h"
#include "platform.h"
#include "program.h"
#include "terminal.h"
#include "text.h"

namespace {

constexpr int escape = 0x1b;

// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// nothing following it within this time.
constexpr int sequenceWaitMs = 100;

// Longer runs of bytes after an Escape are not one key; this bounds what one key may take.
constexpr std::size_t longestSequence = 32;

// The bytes of the key at the read position, as far as they have arrived.
struct KeyBytes {
    bool (*more)(int waitMs);
    std::size_t length = 1;

    // The next byte of the key, counted in; -1 when none follows in time.
    int follow()
    {
        if (length >= longestSequence)
            return -1;
        int byte = bufferedByte(length);
        if (byte == -1 && more != nullptr && more(sequenceWaitMs))
            byte = bufferedByte(length);
        if (byte != -1)
            ++length;
        return byte;
    }
};

// After an Escape: a control sequence (ESC [ parameters final, as arrows and most function keys
// send), ESC O and one byte (other function keys), or ESC and one key (Alt held).
void followEscapeSequence(KeyBytes& key)
{
    int byte = key.follow();
    while (byte == escape)
        byte = key.follow();
    if (byte == 'O') {
        key.follow();
    } else if (byte == '[') {
        byte = key.follow();
        if (byte == '[') {  // the Linux console's F1 to F5: ESC [ [ letter
            key.follow();
            return;
        }
        while (byte >= 0x20 && byte <= 0x3f)  // parameters and intermediates
            byte = key.follow();
    }
}

// The rest of a character in UTF-8 (a key such as é).
void followCharacter(KeyBytes& key, int lead)
{
    int following = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
    for (int i = 0; i < following; ++i) {
        int byte = bufferedByte(key.length);
        if (byte == -1 && key.more != nullptr && key.more(sequenceWaitMs))
            byte = bufferedByte(key.length);
        if (byte == -1 || (byte & 0xC0) != 0x80)
            return;
        ++key.length;
    }
}

// A script's key: the next character that is not a line end.
int keyFromScript()
{
    for (;;) {
        int c = peekInput();
        if (c == -1)
            return noKey;
        takeInput();
        if (c != '\n' && c != '\r')
            return c;
    }
}

// At a terminal, the rest of the line an earlier answer was typed on belongs to that answer: it is
// dropped (with a note when it held more than blanks), so the key comes from a new line.
void dropRestOfAnswer()
{
    char rest[QuotedText::shown + 1];
    std::size_t length = 0;
    std::size_t shownLength = 0;
    for (int c = peekInput(); c != -1; c = peekInput()) {
        takeInput();
        if (c == '\n')
            break;
        if (length == 0 && isBlank(c))
            continue;
        if (length < sizeof rest)
            rest[length++] = static_cast<char>(c);
        if (!isBlank(c))
            shownLength = length;
    }
    if (shownLength > 0)
        note("%s after the answer was dropped", quoteText(std::string_view(rest, shownLength)).text);
}

int keyFromTerminal()
{
    if (!atLineStart())
        dropRestOfAnswer();
    int key = takeBufferedKey(nullptr);
    return key != noKeyYet ? key : readTerminalKey();
}

bool isPrintable(int key)
{
    return key >= 0x20 && key < 0x7f;
}

}  // namespace

int takeBufferedKey(bool (*more)(int waitMs))
{
    int first = bufferedByte(0);
    while ((first == '\n' || first == '\r') && !nextCameInKeyMode()) {
        takeInput();
        first = bufferedByte(0);
    }
    if (first == -1)
        return noKeyYet;
    KeyBytes key{more};
    if (first == escape)
        followEscapeSequence(key);
    else if (first >= 0xc0)
        followCharacter(key, first);
    takeKeyBytes(key.length);
    return key.length == 1 ? first : otherKey;
}

std::optional<char> readKeyEchoOrEnd()
{
    // Asked once: a script of a million keys would otherwise make a million failing calls.
    static const bool fromTerminal = isTerminal(0);
    int key = fromTerminal ? keyFromTerminal() : keyFromScript();
    if (key == noKey)
        return std::nullopt;
    if (isPrintable(key))
        std::printf("%c", key);
    return key == otherKey ? '\0' : static_cast<char>(key);
}

char readKeyEcho()
{
    return valueOrExit(readKeyEchoOrEnd(), "key");
}
