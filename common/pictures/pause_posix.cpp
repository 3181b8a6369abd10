// The pause of --step on Linux and other POSIX systems: a line read from the terminal itself
// (/dev/tty), never from standard input, so a dialogue piped in is left whole.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "pictures/picture.h"
#include "runtime/platform.h"

namespace {

const char prompt[] = "-- Enter: go on   q, Enter: no more pauses --";

// The terminal, opened at the first pause: -1 when there is none, or the pictures do not go to it.
int openTerminal()
{
    if (!isTerminal(1))
        return -1;
    return ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
}

bool writeAll(int fd, const char* text, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The answer up to its line end; false at the end of the terminal's input or on an error.
bool readAnswer(int fd, char (&answer)[8])
{
    std::size_t length = 0;
    for (;;) {
        char c = 0;
        ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        if (c == '\n' || c == '\r')
            break;
        if (length + 1 < sizeof answer && c != '\r' && c != ' ')
            answer[length++] = c;
    }
    answer[length] = '\0';
    return true;
}

}  // namespace

bool pauseForEnter()
{
    static int terminal = openTerminal();
    if (terminal < 0)
        return false;
    if (!writeAll(terminal, prompt, sizeof prompt - 1))
        return false;
    char answer[8] = {};
    bool answered = readAnswer(terminal, answer);
    // The prompt goes from the screen again, so the screen shows what standard output holds: where
    // the terminal echoed the Enter, the prompt is on the line above.
    termios settings{};
    bool echoed = ::tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0
        && (settings.c_lflag & ICANON) != 0 && answered;
    const char* erase = echoed ? "\033[A\r\033[K" : "\r\033[K";
    writeAll(terminal, erase, std::strlen(erase));
    return answered && std::strcmp(answer, "q") != 0 && std::strcmp(answer, "Q") != 0;
}
