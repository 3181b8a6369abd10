#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "input_internal.h"
#include "program.h"

namespace {

constexpr int terminalFd = 0;

// The settings the terminal had before the key was asked for, and whether the key mode is on now
// and a key read is going on (it is taken up again after a stop).
termios savedSettings;
bool handlersInstalled = false;
volatile std::sig_atomic_t keyModeOn = 0;
volatile std::sig_atomic_t keyReadGoingOn = 0;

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

// Puts the saved settings back when the key mode is on. Any number of calls do no harm.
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
    errno = savedErrno;
}

void installHandlersOnce()
{
    if (handlersInstalled)
        return;
    handlersInstalled = true;
    runAtEveryExit(restoreTerminal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        install(signal, restoreAndRedeliver);
    install(SIGTSTP, stopWithTerminalRestored);
    install(SIGCONT, resumeKeyMode);
}

// How the terminal would have shown bytes typed while it was in key mode: nothing when its echo
// is off, control characters as ^X when it shows them so, everything else as it is.
void echoAsTerminal(const char* bytes, std::size_t count)
{
    if ((savedSettings.c_lflag & ECHO) == 0)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        bool control = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f;
        if (control && (savedSettings.c_lflag & ECHOCTL) != 0) {
            std::putchar('^');
            std::putchar(c ^ 0x40);
        } else {
            std::putchar(c);
        }
    }
}

// How many of the bytes still to be read had come while the terminal was in its line mode: it
// echoed them, and they were typed as lines.
std::size_t lineModeBytes = 0;

void addInput(std::size_t count)
{
    std::size_t lineMode = std::min(count, lineModeBytes);
    lineModeBytes -= lineMode;
    if (lineMode > 0)
        addLineModeInput(lineMode);
    if (count > lineMode)
        addKeyModeInput(count - lineMode, echoAsTerminal);
}

// Reads what the terminal has within waitMs (-1: as long as it takes) into the input buffer.
// False when nothing came in time, or input has ended.
bool readKeyModeInput(int waitMs)
{
    for (;;) {
        pollfd entry{terminalFd, POLLIN, 0};
        int ready = ::poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        InputRoom room = inputRoom();
        if (room.size == 0)
            return false;
        ssize_t count = ::read(terminalFd, room.bytes, room.size);
        if (count > 0) {
            addInput(static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return false;
    }
}

bool isEndOfInputKey(int byte)
{
    cc_t endKey = savedSettings.c_cc[VEOF];
    return endKey != _POSIX_VDISABLE && byte == endKey;
}

}  // namespace

int readTerminalKey()
{
    // The flush rule: the prompt is on the screen before the program waits for the key.
    flushStandardOutput();
    installHandlersOnce();
    // Without the key mode (the settings cannot be changed) bytes are read as they come.
    bool settingsRead = ::tcgetattr(terminalFd, &savedSettings) == 0;
    keyReadGoingOn = 1;
    bool keyMode = settingsRead && enterKeyMode();
    // What the terminal holds now, lines and a line begun, came before the key mode.
    int pending = 0;
    lineModeBytes = keyMode && ::ioctl(terminalFd, FIONREAD, &pending) == 0 && pending > 0
        ? static_cast<std::size_t>(pending) : 0;
    int key = noKeyYet;
    while (key == noKeyYet && readKeyModeInput(-1))
        key = takeBufferedKey(readKeyModeInput);
    if (key == noKeyYet || (keyMode && isEndOfInputKey(key)))
        key = noKey;
    // What came in with the key (a paste, keys typed quickly) is taken before the terminal goes
    // back to its line mode, which would otherwise hand it over as one line with no echo.
    while (key != noKey && readKeyModeInput(0)) {
    }
    lineModeBytes = 0;
    keyReadGoingOn = 0;
    restoreTerminal();
    return key;
}
