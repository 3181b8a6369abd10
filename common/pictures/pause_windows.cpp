// The pause of --step on Windows: a line read from the console itself (CONIN$), never from
// standard input, so a dialogue piped in is left whole.
#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "pictures/picture.h"
#include "runtime/platform.h"

namespace {

const char prompt[] = "-- Enter: go on   q, Enter: no more pauses --";

HANDLE openConsole(const wchar_t* name)
{
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        0, nullptr);
}

// The answer up to its line end; false at the end of the console's input or on an error.
bool readAnswer(HANDLE input, char (&answer)[8])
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

bool pauseForEnter()
{
    // The console, opened at the first pause; none when the pictures do not go to it.
    static HANDLE input = isTerminal(1) ? openConsole(L"CONIN$") : INVALID_HANDLE_VALUE;
    static HANDLE output = isTerminal(1) ? openConsole(L"CONOUT$") : INVALID_HANDLE_VALUE;
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    if (::WriteConsoleA(output, prompt, sizeof prompt - 1, &written, nullptr) == 0)
        return false;
    char answer[8] = {};
    bool answered = readAnswer(input, answer);
    if (answered)
        erasePrompt(output);
    return answered && std::strcmp(answer, "q") != 0 && std::strcmp(answer, "Q") != 0;
}
