#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int terminalFd = 0;

// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// nothing following it within this time.
constexpr int sequenceWaitMs = 100;

// Longer runs of bytes after an Escape are not one key; this bounds what one key may take.
constexpr std::size_t longestSequence = 32;

constexpr int noByte = -1;      // nothing came in time
constexpr int endOfInput = -2;  // the terminal hung up or cannot be read

constexpr int escape = 0x1b;

// The settings the terminal had before the first key was read, and whether the key mode is on.
termios savedSettings;
bool settingsSaved = false;
volatile std::sig_atomic_t keyModeOn = 0;

// Puts the saved settings back when the key mode is on. Any number of calls do no harm, and it
// is safe in a signal handler (tcsetattr is async-signal-safe).
void restoreTerminal()
{
    if (keyModeOn == 0)
        return;
    ::tcsetattr(terminalFd, TCSANOW, &savedSettings);
    keyModeOn = 0;
}

// A signal that ends the program: the terminal is put back first, then the signal takes its
// ordinary course (it is delivered again, with the default action, once the handler returns).
void restoreAndRedeliver(int signal)
{
    int savedErrno = errno;
    restoreTerminal();
    struct sigaction ordinary {};
    ordinary.sa_handler = SIG_DFL;
    ::sigemptyset(&ordinary.sa_mask);
    ::sigaction(signal, &ordinary, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

void restoreOnEveryWayOut()
{
    std::atexit(restoreTerminal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN)
            continue;  // a program started to ignore it (nohup) goes on ignoring it
        struct sigaction handler {};
        handler.sa_handler = restoreAndRedeliver;
        ::sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

bool saveSettingsOnce()
{
    if (settingsSaved)
        return true;
    if (::tcgetattr(terminalFd, &savedSettings) != 0)
        return false;
    settingsSaved = true;
    restoreOnEveryWayOut();
    return true;
}

// Key by key, without the terminal's echo; Ctrl-C and the other signal keys still work.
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

// The next byte from the terminal, waiting at most timeoutMs (-1: for as long as it takes).
int nextByte(int timeoutMs)
{
    for (;;) {
        pollfd entry{terminalFd, POLLIN, 0};
        int ready = ::poll(&entry, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return noByte;
        if (ready < 0)
            return endOfInput;
        unsigned char byte = 0;
        ssize_t count = ::read(terminalFd, &byte, 1);
        if (count == 1)
            return byte;
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return endOfInput;
    }
}

// The bytes of one key, as they are read.
struct Key {
    char* bytes;
    std::size_t capacity;
    std::size_t stored = 0;
    std::size_t taken = 0;

    void add(int byte)
    {
        if (stored < capacity)
            bytes[stored++] = static_cast<char>(byte);
        ++taken;
    }
    // Takes the next byte of the key if one follows in time; returns it, or noByte.
    int follow()
    {
        if (taken >= longestSequence)
            return noByte;
        int byte = nextByte(sequenceWaitMs);
        if (byte < 0)
            return noByte;
        add(byte);
        return byte;
    }
};

// After an Escape: a control sequence (ESC [ parameters final, as arrows and most function keys
// send), ESC O and one byte (other function keys), or ESC and one key (Alt held).
void takeEscapeSequence(Key& key)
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

// The continuation bytes of a character in UTF-8 (a key such as é).
void takeCharacterRest(Key& key, int lead)
{
    int following = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
    for (int i = 0; i < following; ++i)
        if (key.follow() == noByte)
            return;
}

bool isEndOfInputKey(int byte)
{
    cc_t endKey = savedSettings.c_cc[VEOF];
    return endKey != _POSIX_VDISABLE && byte == endKey;
}

}  // namespace

std::size_t readTerminalKey(char* bytes, std::size_t capacity)
{
    // Without the key mode (the settings cannot be changed) bytes are read as they come.
    bool keyMode = saveSettingsOnce() && enterKeyMode();
    int first = nextByte(-1);
    Key key{bytes, capacity};
    if (first != endOfInput && !(keyMode && isEndOfInputKey(first))) {
        key.add(first);
        if (first == escape)
            takeEscapeSequence(key);
        else if (first >= 0xc0)
            takeCharacterRest(key, first);
    }
    restoreTerminal();
    return key.stored;
}
