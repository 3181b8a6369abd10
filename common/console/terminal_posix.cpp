#include "console/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/input_buffer.h"
#include "runtime/platform.h"
#include "runtime/program.h"

namespace {

constexpr int terminalFd = 0;

// The settings the terminal had before the key was asked for, and whether the key mode is on now
// and a key read is going on (it is taken up again after a stop).
termios savedSettings;
bool handlersInstalled = false;
volatile std::sig_atomic_t keyModeOn = 0;
volatile std::sig_atomic_t keyReadGoingOn = 0;
volatile std::sig_atomic_t continuedInKeyRead = 0;  // a stop and continue came during a key read

// Changes the terminal's settings. From the background the change is made all the same instead
// of stopping the program (SIGTTOU), so a restore never leaves it stopped. Safe in a signal
// handler.
bool setSettings(const termios& settings)
{
    sigset_t ttou, previous;
    ::sigemptyset(&ttou);
    ::sigaddset(&ttou, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    int result = 0;
    while ((result = ::tcsetattr(terminalFd, TCSANOW, &settings)) != 0 && errno == EINTR) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result == 0;
}

// Puts the saved settings back when the key mode is on. Any number of calls do no harm, and it is
// safe in a signal handler.
void restoreTerminal()
{
    if (keyModeOn == 0)
        return;
    int savedErrno = errno;
    setSettings(savedSettings);
    keyModeOn = 0;
    errno = savedErrno;
}

// Key by key, without the terminal's echo; Ctrl-C, Ctrl-Z and the other signal keys still work.
bool enterKeyMode()
{
    termios keyMode = savedSettings;
    keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    keyMode.c_cc[VMIN] = 1;
    keyMode.c_cc[VTIME] = 0;
    // Marked on before the change, so a signal arriving in between still restores.
    keyModeOn = 1;
    int result = 0;
    while ((result = ::tcsetattr(terminalFd, TCSANOW, &keyMode)) != 0 && errno == EINTR) {
    }
    if (result != 0)
        keyModeOn = 0;
    return result == 0;
}

bool inForeground()
{
    return ::tcgetpgrp(terminalFd) == ::getpgrp();
}

// A signal that ends the program: the terminal is put back first, then the signal takes its
// ordinary course (it is delivered again, with the default action, once the handler returns).
void restoreAndRedeliver(int signal)
{
    restoreTerminal();
    struct sigaction ordinary {};
    ordinary.sa_handler = SIG_DFL;
    ::sigemptyset(&ordinary.sa_mask);
    ::sigaction(signal, &ordinary, nullptr);
    ::raise(signal);
}

void install(int signal, void (*handler)(int))
{
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN)
        return;  // a program started to ignore it (nohup) goes on ignoring it
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Ctrl-Z: the terminal gets its own settings back before the program stops, as the shell and
// whatever runs while the program is stopped expect.
void stopWithTerminalRestored(int)
{
    int savedErrno = errno;
    restoreTerminal();
    struct sigaction ordinary {};
    ordinary.sa_handler = SIG_DFL;
    ::sigemptyset(&ordinary.sa_mask);
    ::sigaction(SIGTSTP, &ordinary, nullptr);
    sigset_t tstp;
    ::sigemptyset(&tstp);
    ::sigaddset(&tstp, SIGTSTP);
    ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);
    // Here the program goes on again (fg or bg).
    install(SIGTSTP, stopWithTerminalRestored);
    errno = savedErrno;
}

// After a stop: when a key is being waited for and the program is in the foreground again, the
// key mode is taken up again from the settings the terminal has now. In the background nothing is
// changed; the next read stops the program until it is brought back.
void resumeKeyMode(int)
{
    int savedErrno = errno;
    if (keyReadGoingOn != 0 && keyModeOn == 0 && inForeground()
        && ::tcgetattr(terminalFd, &savedSettings) == 0)
        enterKeyMode();
    continuedInKeyRead = keyReadGoingOn;
    errno = savedErrno;
}

void installHandlersOnce()
{
    if (handlersInstalled)
        return;
    handlersInstalled = true;
    // The quick exit of a failed write and the program's normal end run it (program_end.cpp).
    onQuickExit(restoreTerminal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        install(signal, restoreAndRedeliver);
    install(SIGTSTP, stopWithTerminalRestored);
    install(SIGCONT, resumeKeyMode);
}

// The descriptor the echo of typed-ahead bytes is written to: the terminal that standard input
// is, opened for writing once (standard input itself may be open for reading only).
int echoFd()
{
    static const int fd = [] {
        const char* name = ::ttyname(terminalFd);
        return name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    }();
    return fd;
}

// Every byte written to a terminal, or false.
bool writeAll(int fd, const char* bytes, std::size_t count)
{
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// ---- The pause of --step ----

using Kind = PauseAnswer::Kind;

// The terminal the pictures are shown on, opened at the first pause: -1 when there is none, or
// the pictures do not go to it.
int pictureTerminal()
{
    static const int fd = isTerminal(1) ? ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY) : -1;
    return fd;
}

// Standard input is that terminal (the program's controlling terminal, which /dev/tty is).
bool inputIsPictureTerminal()
{
    return isTerminal(0) && ::tcgetpgrp(terminalFd) != -1;
}

bool writeText(int fd, const std::string& text)
{
    return writeAll(fd, text.data(), text.size());
}

// The answer up to its line end; false at the end of the terminal's input or on an error.
bool readAnswer(int fd, char (&answer)[24])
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
        if (length + 1 < sizeof answer && c != ' ')
            answer[length++] = c;
    }
    answer[length] = '\0';
    return true;
}

// The pause when standard input is another file: a line from the terminal itself.
PauseAnswer pauseWithLine(int terminal, const std::string& prompt)
{
    if (!writeText(terminal, prompt))
        return {Kind::noMorePauses};
    char answer[24] = {};
    bool answered = readAnswer(terminal, answer);
    // The prompt goes from the screen again, so the screen shows what standard output holds: where
    // the terminal echoed the Enter, the prompt is on the line above.
    termios settings{};
    bool echoed = ::tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0
        && (settings.c_lflag & ICANON) != 0 && answered;
    writeText(terminal, echoed ? "\033[A\r\033[K" : "\r\033[K");
    return pauseLineAnswer(answered ? answer : nullptr);
}

// Keys read at a pause after the one that answered it: the next pause (after back, forward or a
// jump) takes them first.
std::string keysAhead;

// A key of the pause at the start of keys: its answer and its length. A key that is not the
// pause's has length 0; `more` when keys end before the key does.
struct PauseKey {
    Kind kind;
    std::size_t length;
    bool more;
    bool stop;  // the key does not end the pause (a digit of a jump, an arrow it ignores)
};

PauseKey pauseKey(std::string_view keys, int endOfInputKey, std::string& number)
{
    char first = keys[0];
    if (!number.empty()) {  // after #: digits, then Enter
        if (first >= '0' && first <= '9' && number.size() < 19)
            return number += first, PauseKey{Kind::goOn, 1, false, true};
        if (first == '\n' || first == '\r')
            return {Kind::jump, 1, false, false};
        number.clear();  // not a number after all: the key counts as itself
    }
    if (first == '\n' || first == '\r' || first == ' ' || first == endOfInputKey)
        return {Kind::goOn, 1, false, false};
    if (first == '<' || first == '>')
        return {first == '<' ? Kind::back : Kind::forward, 1, false, false};
    if (first == '#')
        return number = "#", PauseKey{Kind::goOn, 1, false, true};
    if (first != '\033')
        return {Kind::goOn, 0, false, false};
    if (keys.size() == 1)
        return {Kind::noMorePauses, 1, true, false};
    if (keys[1] != '[' && keys[1] != 'O')
        return {Kind::noMorePauses, 1, false, false};
    std::size_t end = 2;
    while (end < keys.size() && (keys[end] < 0x40 || keys[end] > 0x7e))
        ++end;
    if (end == keys.size())
        return {Kind::goOn, 0, true, true};
    char final = keys[end];
    bool step = final == 'C' || final == 'D';
    return {final == 'D' ? Kind::back : Kind::forward, end + 1, false, !step};
}

// Bytes for the program: into its input, as keys pressed in key mode (shown as it takes them).
void keepForProgram(std::string_view bytes)
{
    InputRoom room = inputRoom();
    std::size_t count = std::min(bytes.size(), room.size);
    std::memcpy(room.bytes, bytes.data(), count);
    addInput(count, true);
}

// Keys pressed at the pause, read as readTerminal reads them; after a stop (Ctrl-Z) and fg the
// prompt, which the shell's lines have pushed away, is shown again.
long readPauseKeys(int terminal, const std::string& prompt, char* bytes, std::size_t size, int waitMs)
{
    for (;;) {
        pollfd entry{terminalFd, POLLIN, 0};
        int ready = ::poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR) {
            if (continuedInKeyRead != 0 && inForeground()) {
                continuedInKeyRead = 0;
                writeText(terminal, prompt);
            }
            continue;
        }
        return ready <= 0 ? ready : readTerminal(bytes, size, 0);
    }
}

// The pause when standard input is the terminal: key by key, leaving every key that is not the
// pause's to the program.
PauseAnswer pauseWithKeys(int terminal, const std::string& prompt)
{
    KeyMode mode = beginKeyMode();
    // What was typed before the pause is the program's, shown by the terminal as it was typed.
    for (std::size_t left = mode.pendingBytes; left > 0;) {
        InputRoom room = inputRoom();
        long count = readTerminal(room.bytes, std::min(left, room.size), 0);
        if (count <= 0)
            break;
        addInput(static_cast<std::size_t>(count), false);
        left -= static_cast<std::size_t>(count);
    }
    PauseAnswer answer{Kind::goOn};
    continuedInKeyRead = 0;
    bool answered = !mode.on || !writeText(terminal, prompt);
    std::string number;
    for (bool readMore = keysAhead.empty(); !answered; readMore = true) {
        char bytes[64];
        long count = readMore ? readPauseKeys(terminal, prompt, bytes, sizeof bytes, keysAhead.empty() ? -1 : 100) : 0;
        if (count < 0)
            break;
        keysAhead.append(bytes, static_cast<std::size_t>(count));
        while (!keysAhead.empty() && !answered) {
            PauseKey key = pauseKey(keysAhead, mode.endOfInputKey, number);
            if (key.more && count > 0)
                break;  // the rest of an Escape sequence may be on its way
            if (key.length == 0 && !key.stop) {  // not the pause's: the program's next input
                keepForProgram(keysAhead);
                keysAhead.clear();
                answered = true;
            } else if (key.length == 0) {
                keysAhead.clear();  // a sequence that never ended
            } else {
                if (!number.empty() && key.stop)  // the number typed after #, shown as typed
                    writeAll(terminal, keysAhead.data(), 1);
                answer = {key.kind, key.kind == Kind::jump ? pictureNumber(number.c_str() + 1) : 0};
                answered = !key.stop;
                keysAhead.erase(0, key.length);
            }
        }
    }
    // Keys still coming after the answer are the program's.
    if (answer.kind == Kind::goOn || answer.kind == Kind::noMorePauses) {
        keepForProgram(keysAhead);
        keysAhead.clear();
    }
    InputRoom room = inputRoom();
    addInput(endKeyMode(room.bytes, room.size), true);
    writeText(terminal, "\r\033[K");
    return answer;
}

}  // namespace

KeyMode beginKeyMode()
{
    installHandlersOnce();
    // Without the key mode (the settings cannot be changed) bytes are read as they come.
    bool settingsRead = ::tcgetattr(terminalFd, &savedSettings) == 0;
    keyReadGoingOn = 1;
    bool on = settingsRead && enterKeyMode();
    // What the terminal holds now, lines and a line begun, came before the key mode.
    int pending = 0;
    if (!on || ::ioctl(terminalFd, FIONREAD, &pending) != 0 || pending < 0)
        pending = 0;
    cc_t endKey = savedSettings.c_cc[VEOF];
    return {on, static_cast<std::size_t>(pending), on && endKey != _POSIX_VDISABLE ? endKey : -1};
}

long readTerminal(char* buffer, std::size_t size, int waitMs)
{
    for (;;) {
        pollfd entry{terminalFd, POLLIN, 0};
        int ready = ::poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return 0;
        if (ready < 0)
            return -1;
        ssize_t count = ::read(terminalFd, buffer, size);
        if (count > 0)
            return static_cast<long>(count);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return -1;
    }
}

std::size_t endKeyMode(char* buffer, std::size_t size)
{
    std::size_t count = 0;
    for (long read = 0; count < size && (read = readTerminal(buffer + count, size - count, 0)) > 0;)
        count += static_cast<std::size_t>(read);
    keyReadGoingOn = 0;
    restoreTerminal();
    return count;
}

void showOnTerminal(const char* bytes, std::size_t count)
{
    if ((savedSettings.c_lflag & ECHO) == 0 || echoFd() < 0)
        return;
    char shown[256];
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (length + 2 > sizeof shown) {
            writeAll(echoFd(), shown, length);
            length = 0;
        }
        auto c = static_cast<unsigned char>(bytes[i]);
        bool control = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f;
        if (control && (savedSettings.c_lflag & ECHOCTL) != 0) {
            shown[length++] = '^';
            shown[length++] = static_cast<char>(c ^ 0x40);
        } else {
            shown[length++] = static_cast<char>(c);
        }
    }
    writeAll(echoFd(), shown, length);
}

PauseAnswer pauseAtPicture(const char* position, std::size_t width)
{
    int terminal = pictureTerminal();
    if (terminal < 0)
        return {Kind::noMorePauses};
    bool keys = inputIsPictureTerminal();
    std::string prompt = std::string("-- ") + position
        + (keys ? "  Enter: go on  <- ->: back, forward  #N: picture N  Esc: no pauses --"
                : "  Enter: go on  < >: back, forward  N: picture N  q: no pauses --");
    if (width > 1 && prompt.size() > width - 1)
        prompt.resize(width - 1);
    return keys ? pauseWithKeys(terminal, prompt) : pauseWithLine(terminal, prompt);
}

void showAtPause(const char* text, std::size_t length)
{
    if (pictureTerminal() >= 0)
        writeAll(pictureTerminal(), text, length);
}
