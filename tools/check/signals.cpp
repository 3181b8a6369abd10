/*
 * Names a signal from a fixed table by linear search, pairing the name with a short meaning. A
 * number not in the table comes out as "signal" followed by the number in decimal.
 */
#include "signals.h"

#include <csignal>
#include <utility>

std::string signalName(int signal)
{
    static const std::pair<int, const char*> names[] = {
        {SIGSEGV, "SIGSEGV (segmentation fault)"}, {SIGABRT, "SIGABRT (aborted)"},
        {SIGFPE, "SIGFPE (arithmetic error, such as a division by zero)"}, {SIGBUS, "SIGBUS (bus error)"},
        {SIGILL, "SIGILL (illegal instruction)"}, {SIGKILL, "SIGKILL (killed)"}, {SIGTERM, "SIGTERM (terminated)"},
        {SIGINT, "SIGINT (interrupted)"}, {SIGPIPE, "SIGPIPE (broken pipe)"}, {SIGHUP, "SIGHUP (hang-up)"},
        {SIGTRAP, "SIGTRAP (trap)"}, {SIGSYS, "SIGSYS (bad system call)"}, {SIGXCPU, "SIGXCPU (processor time limit)"},
        {SIGXFSZ, "SIGXFSZ (file size limit)"},
    };
    for (const auto& [number, name] : names)
        if (number == signal)
            return name;
    return "signal " + std::to_string(signal);
}
