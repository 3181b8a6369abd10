#include "terminal.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The console's input records are read as they are: a key press is one record, whatever the
// console's line and echo modes, so the modes are never changed and there is nothing to restore
// on any way out. Ctrl-C stays the console's own: it ends the program as usual.

namespace {

constexpr WCHAR endOfInputKey = 0x1a;  // Ctrl-Z

// A key that types no character (an arrow, a function key) is reported the way the C runtime's
// _getch reports it: this byte, then the key's scan code.
constexpr unsigned char noCharacterLead = 0xe0;

bool isModifier(WORD virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// The bytes of one key, at most capacity of them.
struct Key {
    char* bytes;
    std::size_t capacity;
    std::size_t stored = 0;

    void add(unsigned int byte)
    {
        if (stored < capacity)
            bytes[stored++] = static_cast<char>(byte);
    }
    // The character in UTF-8, as a terminal elsewhere sends it.
    void addCharacter(unsigned int code)
    {
        if (code < 0x80) {
            add(code);
        } else if (code < 0x800) {
            add(0xc0 | (code >> 6));
            add(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            add(0xe0 | (code >> 12));
            add(0x80 | ((code >> 6) & 0x3f));
            add(0x80 | (code & 0x3f));
        } else {
            add(0xf0 | (code >> 18));
            add(0x80 | ((code >> 12) & 0x3f));
            add(0x80 | ((code >> 6) & 0x3f));
            add(0x80 | (code & 0x3f));
        }
    }
};

// The next key press, skipping key releases, modifier keys alone and events other than keys.
// False when the console cannot be read.
bool nextKeyPress(HANDLE console, KEY_EVENT_RECORD& press)
{
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!::ReadConsoleInputW(console, &record, 1, &count) || count == 0)
            return false;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
            continue;
        if (record.Event.KeyEvent.uChar.UnicodeChar == 0 && isModifier(record.Event.KeyEvent.wVirtualKeyCode))
            continue;
        press = record.Event.KeyEvent;
        return true;
    }
}

bool isHighSurrogate(unsigned int unit)
{
    return unit >= 0xd800 && unit < 0xdc00;
}

bool isLowSurrogate(unsigned int unit)
{
    return unit >= 0xdc00 && unit < 0xe000;
}

}  // namespace

std::size_t readTerminalKey(char* bytes, std::size_t capacity)
{
    HANDLE console = ::GetStdHandle(STD_INPUT_HANDLE);
    KEY_EVENT_RECORD press;
    if (!nextKeyPress(console, press))
        return 0;
    Key key{bytes, capacity};
    unsigned int unit = press.uChar.UnicodeChar;
    if (unit == 0) {
        key.add(noCharacterLead);
        key.add(press.wVirtualScanCode & 0xffu);
    } else if (unit == endOfInputKey) {
        return 0;
    } else if (isHighSurrogate(unit)) {
        // A character beyond the basic plane comes as two records, one for each half.
        KEY_EVENT_RECORD second;
        unsigned int low = nextKeyPress(console, second) ? second.uChar.UnicodeChar : 0;
        key.addCharacter(isLowSurrogate(low) ? 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00) : 0xfffd);
    } else {
        key.addCharacter(unit);
    }
    return key.stored;
}
