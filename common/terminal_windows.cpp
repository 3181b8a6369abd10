#include "terminal.h"

#include "program.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The console's input records are read as they are: a key press is one record, whatever the
// console's line and echo modes, so the modes are never changed and there is nothing to restore
// on any way out. Ctrl-C stays the console's own: it ends the program as usual.

namespace {

constexpr WCHAR endOfInputKey = 0x1a;  // Ctrl-Z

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

}  // namespace

int readTerminalKey()
{
    // The flush rule: the prompt is on the screen before the program waits for the key.
    flushStandardOutput();
    HANDLE console = ::GetStdHandle(STD_INPUT_HANDLE);
    KEY_EVENT_RECORD press;
    if (!nextKeyPress(console, press))
        return noKey;
    unsigned int unit = press.uChar.UnicodeChar;
    if (unit == endOfInputKey)
        return noKey;
    // A character beyond the basic plane comes as two records, one for each half.
    if (isHighSurrogate(unit)) {
        KEY_EVENT_RECORD second;
        nextKeyPress(console, second);
    }
    return unit != 0 && unit < 0x80 ? static_cast<int>(unit) : otherKey;
}
