#include "console/terminal.h"

#include <algorithm>
#include <cstring>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "runtime/platform.h"

// The console's input records are read as they are: a key press is one record, whatever the
// console's line and echo modes, so the modes are never changed and there is nothing to restore
// on any way out. Ctrl-C stays the console's own: it ends the program as usual.

namespace {

constexpr int endOfInputKey = 0x1a;  // Ctrl-Z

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

bool isHighSurrogate(WCHAR unit)
{
    return unit >= 0xd800 && unit < 0xdc00;
}


// ---- The pause of --step: a line read from the console itself (CONIN$), never from standard input ----

HANDLE openConsole(const wchar_t* name)
{
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        0, nullptr);
}

// The pause of --step: the answer up to its line end; false at the end of the console's input or on an error.
bool readAnswer(HANDLE input, char (&answer)[24])
{
    std::size_t length = 0;
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (::ReadConsoleA(input, &c, 1, &got, nullptr) == 0 || got == 0 || c == 26)  // 26: Ctrl-Z
            return false;
        if (c == '\n')
            break;
        if (length + 1 < sizeof answer && c != '\r' && c != ' ')
            answer[length++] = c;
    }
    answer[length] = '\0';
    return true;
}

// The prompt goes from the screen again, so the screen shows what standard output holds: the echo
// of Enter left it on the line above the cursor.
void erasePrompt(HANDLE output)
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (::GetConsoleScreenBufferInfo(output, &screen) == 0 || screen.dwCursorPosition.Y == 0)
        return;
    COORD start{0, static_cast<SHORT>(screen.dwCursorPosition.Y - 1)};
    DWORD cleared = 0;
    ::FillConsoleOutputCharacterA(output, ' ', static_cast<DWORD>(screen.dwSize.X), start, &cleared);
    ::SetConsoleCursorPosition(output, start);
}

}  // namespace

KeyMode beginKeyMode()
{
    return {true, 0, endOfInputKey};
}

long readTerminal(char* buffer, std::size_t size, int waitMs)
{
    HANDLE console = ::GetStdHandle(STD_INPUT_HANDLE);
    if (waitMs >= 0 && ::WaitForSingleObject(console, static_cast<DWORD>(waitMs)) != WAIT_OBJECT_0)
        return 0;
    KEY_EVENT_RECORD press;
    if (!nextKeyPress(console, press))
        return -1;
    WCHAR units[2] = {press.uChar.UnicodeChar, 0};
    int length = 1;
    // A character beyond the basic plane comes as two records, one for each half.
    if (isHighSurrogate(units[0])) {
        KEY_EVENT_RECORD second;
        if (nextKeyPress(console, second))
            units[length++] = second.uChar.UnicodeChar;
    }
    if (units[0] == 0) {
        // A key without a character (an arrow, a function key) comes as the control sequence a
        // terminal would send for such a key, which the key read takes as one press.
        const char sequence[] = "\x1b[~";
        std::size_t count = std::min(size, sizeof sequence - 1);
        std::copy(sequence, sequence + count, buffer);
        return static_cast<long>(count);
    }
    int count = ::WideCharToMultiByte(CP_UTF8, 0, units, length, buffer, static_cast<int>(size), nullptr, nullptr);
    return count > 0 ? count : 0;
}

std::size_t endKeyMode(char*, std::size_t)
{
    // The console's modes were never changed, and what else was typed stays in the console for the
    // reads that follow, which show it as they take it.
    return 0;
}

void showOnTerminal(const char*, std::size_t)
{
    // Nothing is ever read ahead of the key here (see endKeyMode), so nothing needs showing.
}

namespace {

// The console, opened at the first pause; none when the pictures do not go to it.
HANDLE pauseConsole(const wchar_t* name)
{
    return isTerminal(1) ? openConsole(name) : INVALID_HANDLE_VALUE;
}

HANDLE pauseOutput()
{
    static HANDLE output = pauseConsole(L"CONOUT$");
    return output;
}

// Keys typed ahead at the console that standard input is: they are the program's answers, which a
// line read here would take.
bool typedAhead(HANDLE input)
{
    if (!isTerminal(0))
        return false;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (::PeekConsoleInputW(input, records, 64, &count) == 0)
        return false;
    for (DWORD i = 0; i < count; ++i)
        if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown
            && records[i].Event.KeyEvent.uChar.UnicodeChar != 0)
            return true;
    return false;
}

}  // namespace

// Here the pause reads a line from the console itself, whatever standard input is; it does not
// wait when answers were typed ahead, which are the program's.
PauseAnswer pauseAtPicture(const char* position, std::size_t width)
{
    using Kind = PauseAnswer::Kind;
    static HANDLE input = pauseConsole(L"CONIN$");
    HANDLE output = pauseOutput();
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE)
        return {Kind::noMorePauses};
    if (typedAhead(input))
        return {Kind::goOn};
    std::string prompt = std::string("-- ") + position + "  Enter: go on  < >: back, forward  N: picture N  q: no pauses --";
    if (width > 1 && prompt.size() > width - 1)
        prompt.resize(width - 1);
    DWORD written = 0;
    if (::WriteConsoleA(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr) == 0)
        return {Kind::noMorePauses};
    char answer[24] = {};
    bool answered = readAnswer(input, answer);
    if (answered)
        erasePrompt(output);
    return pauseLineAnswer(answered ? answer : nullptr);
}

void showAtPause(const char* text, std::size_t length)
{
    DWORD written = 0;
    if (pauseOutput() != INVALID_HANDLE_VALUE)
        ::WriteConsoleA(pauseOutput(), text, static_cast<DWORD>(length), &written, nullptr);
}
