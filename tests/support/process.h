// Runs a built program the way its users meet it: bytes on standard input, and standard output,
// standard error and exit status captured exactly. Every run has a timeout; a hang or a signal
// shows up in the result, never as a hung or crashed test binary.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

using namespace std::chrono_literals;

struct RunOptions {
    std::vector<std::string> arguments;            // the command line after the program's name
    std::chrono::milliseconds timeout = 20s;
    std::optional<std::size_t> stackLimit;         // RLIMIT_STACK in bytes
    std::optional<std::size_t> addressSpaceLimit;  // RLIMIT_AS in bytes
    bool outputToFullDevice = false;               // standard output is /dev/full
    bool closeOutputAtStart = false;               // standard output is a pipe with no reader
    bool brokenPipeIgnored = false;                // the program starts with SIGPIPE ignored
    bool inputNonBlocking = false;                 // standard input is set not to wait (O_NONBLOCK)
    bool outputNonBlocking = false;                // standard output too
    std::chrono::milliseconds inputDelay{0};       // the input is written only after this long
    std::chrono::milliseconds outputDelay{0};      // the output is read only after this long
    std::optional<std::string> inputPath;          // standard input is this file or folder instead
    bool inputClosed = false;                      // standard input is not open at all
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;      // exit status, when the program exited
    int signal = 0;       // the signal that ended it, when one did
    bool timedOut = false;
    std::chrono::milliseconds elapsed{};
};

// The path of a program built by this tree, by its name ("listcount").
std::string programPath(std::string_view name);

RunResult runProgram(std::string_view name, std::string_view input, const RunOptions& options = {});

// Any command (its full path first) with the same capture, without the launcher: a tool of the
// collection's own, or a program the tests built.
RunResult runCommand(const std::vector<std::string>& command, std::string_view input, const RunOptions& options = {});

// One line describing how a run ended: "exit 0", "signal 11", "timed out".
std::string describeEnd(const RunResult& result);

// A program driven like a person would drive it: read what it printed, then answer.
class Session {
public:
    enum class Console { pipes, terminal };

    // The program of that name, through pipes or at a new pseudo-terminal whose settings
    // `adjustTerminal` may change before the program starts, with these arguments.
    explicit Session(std::string_view name, Console console = Console::pipes,
        const std::function<void(termios&)>& adjustTerminal = {}, const std::vector<std::string>& arguments = {});
    // Any command (its full path first) at a new pseudo-terminal: an interactive shell, say.
    explicit Session(const std::vector<std::string>& command);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Waits until the output printed since the last expect() contains text; false on timeout or
    // when the program ended first. The timeouts of a session only keep a test that went wrong
    // from hanging: they are generous, as a busy machine with few cores runs it slowly.
    bool expect(std::string_view text, std::chrono::milliseconds timeout = 30s);
    void send(std::string_view bytes);
    void closeInput();
    // Waits for the end of the program; output not yet taken by expect() lands in out.
    RunResult finish(std::chrono::milliseconds timeout = 30s);
    void sendSignal(int signal);

    // Everything printed so far, and the part not yet matched by expect().
    const std::string& transcript() const { return output; }
    int terminalFd() const { return outputFd; }

    // At a terminal: its settings as they were made, before the program started, and as they are
    // now (also after the program has ended).
    const termios& startingSettings() const { return starting; }
    termios currentSettings() const;
    // Waits until the terminal reads key by key (on) or line by line again (off); false on
    // timeout. A key sent before the program switched would be echoed by the terminal itself.
    bool waitForKeyMode(bool on, std::chrono::milliseconds timeout = 30s);
    // Waits until the program, in key mode, is blocked reading the terminal, where a paste finds a
    // person's program: bytes sent the moment the key mode is on could still arrive while the program
    // asks the terminal what it already holds, and count as typed before it.
    bool waitForKeyRead(std::chrono::milliseconds timeout = 30s);

private:
    bool readSome(std::chrono::milliseconds timeout);
    void startAtTerminal(const std::vector<std::string>& command, const std::function<void(termios&)>& adjust,
        int errorPipe[2]);

    int pid = -1;
    int inputFd = -1;
    int outputFd = -1;
    int errorFd = -1;
    bool terminal = false;
    std::string output;
    std::string errors;
    std::size_t matched = 0;
    termios starting{};
};

// Whether two sets of terminal settings are the same in every flag and control character.
bool sameSettings(const termios& first, const termios& second);
