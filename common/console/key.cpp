#include "console/key.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "console/input_buffer.h"
#include "console/terminal.h"
#include "console/text.h"
#include "runtime/platform.h"
#include "runtime/program.h"

namespace {

constexpr int noKey = -1;
constexpr int otherKey = 0x100;  // a key that sends several bytes
constexpr int escape = 0x1b;

// At a terminal the bytes of one key arrive together; a lone Escape is told from the start of a
// sequence by nothing following it within this time.
constexpr int sequenceWaitMs = 100;

// Longer runs of bytes after an Escape are not one key; this bounds what one key may take.
constexpr std::size_t longestSequence = 32;

// ---- At a terminal ----

// How many of the bytes still to come had been typed while the terminal was in its line mode: it
// showed them, and they were typed as lines.
std::size_t lineModeBytes = 0;

// Reads what the terminal has within waitMs into the input buffer; false when nothing came.
bool readFromTerminal(int waitMs)
{
    InputRoom room = inputRoom();
    long count = room.size > 0 ? readTerminal(room.bytes, room.size, waitMs) : 0;
    if (count <= 0)
        return false;
    auto typed = static_cast<std::size_t>(count);
    std::size_t lineMode = std::min(typed, lineModeBytes);
    lineModeBytes -= lineMode;
    addInput(lineMode, false);
    addInput(typed - lineMode, true);
    return true;
}

// The byte `at` places into a key at a terminal, waiting a moment for it.
int terminalByte(std::size_t at)
{
    int byte = bufferedByte(at);
    while (byte == -1 && readFromTerminal(sequenceWaitMs))
        byte = bufferedByte(at);
    return byte;
}

// ---- Keys in the input buffer ----

// How many bytes the key starting at the read position takes: after an Escape, a control sequence
// (ESC [ parameters final, as arrows and most function keys send), ESC O and one byte (other
// function keys) or ESC and one key (Alt held); after the first byte of a UTF-8 character, the
// rest of it. byteAt gives the byte that many places on, waiting as its source does.
std::size_t keyLength(int (*byteAt)(std::size_t at))
{
    std::size_t length = 1;
    auto follow = [&]() {
        int byte = length < longestSequence ? byteAt(length) : -1;
        if (byte != -1)
            ++length;
        return byte;
    };
    int first = byteAt(0);
    if (first == escape) {
        int byte = follow();
        while (byte == escape)
            byte = follow();
        if (byte == 'O') {
            follow();
        } else if (byte == '[') {
            byte = follow();
            if (byte == '[')  // the Linux console's F1 to F5: ESC [ [ letter
                follow();
            else
                while (byte >= 0x20 && byte <= 0x3f)  // parameters and intermediates
                    byte = follow();
        }
    } else if (first >= 0xc0) {
        for (int following = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : 1; following > 0; --following) {
            int byte = byteAt(length);
            if (byte == -1 || (byte & 0xC0) != 0x80)
                break;
            ++length;
        }
    }
    return length;
}

// The key at the read position, taken; noKey when there is none. Line ends that did not come in
// key mode are passed over first: they sent a line, and from a script they end each key's line.
int takeKey(int (*byteAt)(std::size_t at))
{
    int first = byteAt(0);
    while ((first == '\n' || first == '\r') && !nextCameInKeyMode()) {
        takeInput();
        first = byteAt(0);
    }
    if (first == -1)
        return noKey;
    std::size_t length = keyLength(byteAt);
    takeKeyBytes(length);
    return length == 1 ? first : otherKey;
}

// The rest of the line an earlier answer was typed on is dropped, with a note when it held more
// than blanks.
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
    if (shownLength == 0)
        return;
    // At a terminal standard output writes whole lines as they come, so what it still holds is the
    // line of the prompt for this key: the note shows ahead of it. Elsewhere the output before it
    // is written first, as for any note.
    if (!isTerminal(1))
        flushStandardOutput();
    noteAheadOfOutput("%s after the answer was dropped", quoteText(std::string_view(rest, shownLength)).text);
}

int keyFromTerminal()
{
    int key = takeKey(bufferedByte);
    if (key != noKey)
        return key;
    // The flush rule: the prompt is on the screen before the program waits for the key.
    flushStandardOutput();
    KeyMode mode = beginKeyMode();
    lineModeBytes = mode.pendingBytes;
    while (key == noKey && readFromTerminal(-1))
        key = takeKey(terminalByte);
    InputRoom room = inputRoom();
    std::size_t after = endKeyMode(room.bytes, room.size);
    std::size_t lineMode = std::min(after, lineModeBytes);
    addInput(lineMode, false);
    addInput(after - lineMode, true);
    lineModeBytes = 0;
    return mode.on && key == mode.endOfInputKey ? noKey : key;
}

bool isPrintable(int key)
{
    return key >= 0x20 && key < 0x7f;
}

}  // namespace

std::optional<char> readKeyEchoOrEnd()
{
    // Asked once: a script of a million keys would otherwise make a million failing calls.
    static const bool fromTerminal = isTerminal(0);
    if (!atLineStart())
        dropRestOfAnswer();
    int key = fromTerminal ? keyFromTerminal() : takeKey(peekAhead);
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
