#include "run.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "activity.h"
#include "child.h"
#include "difference.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the output stays quiet before the checker looks at what the program does: at once,
// then at growing intervals up to the longest, so a program that waits is seen waiting within a
// millisecond or so, and one that works is not watched needlessly. How long a program that sleeps
// without reading is given before input is sent anyway (where /proc cannot tell), and how long
// output is still taken after the first difference, for the report.
constexpr int quietWaits[] = {0, 1, 1, 2, 4, 8, 16};
constexpr int longestQuietWait = 20;
constexpr milliseconds settleTime{200};
constexpr milliseconds afterDifference{200};

enum class Event { reached, ready, ended, differs, waitedForInput, lineMode, stillWaiting, timedOut, runaway };

struct Run {
    const Case& testCase;
    const CheckOptions& options;
    Dialogue dialogue{};
    Child child{};
    Captured captured{};
    MatchState match{};
    Clock::time_point started{};
    Clock::time_point deadline{};
    std::size_t outputCap = 0;
    std::size_t turnsSent = 0;
    bool runaway = false;
    // Answer by answer, the output may not go past the next point where the case types something
    // until it is typed: the program should be waiting there.
    std::size_t waitPoint = std::string::npos;
    bool printedBeforeInput = false;  // it went on past that point
    Clock::time_point quietSince{};
    long long quietTicks = -1;        // processor time when the output went quiet
    Look lastLook{};
    std::size_t quietLooks = 0;       // looks since the last output
};

int nextWait(Run& run)
{
    std::size_t count = std::size(quietWaits);
    return run.quietLooks < count ? quietWaits[run.quietLooks++] : longestQuietWait;
}

// Takes what the program wrote within waitMs; output far beyond what is expected is cut.
bool takeOutput(Run& run, int waitMs)
{
    bool happened = pump(run.child, run.captured, waitMs);
    if (run.captured.out.size() > run.outputCap || run.captured.err.size() > run.outputCap) {
        run.runaway = true;
        run.captured.out.resize(std::min(run.captured.out.size(), run.outputCap));
        run.captured.err.resize(std::min(run.captured.err.size(), run.outputCap));
    }
    advanceMatch(run.dialogue.expected, run.captured.out, run.match);
    if (run.captured.out.size() > run.waitPoint && run.match.agreed >= run.waitPoint) {
        run.match.differs = true;
        run.match.agreed = run.waitPoint;
        run.printedBeforeInput = true;
    }
    if (happened) {
        run.quietTicks = -1;
        run.quietLooks = 0;
    }
    return happened;
}

// Everything the program wrote before now (after it blocked in a read, or ended).
void drainOutput(Run& run)
{
    while (takeOutput(run, 0) && !run.runaway) {
    }
}

Look quietLook(Run& run)
{
    run.lastLook = lookAt(run.child.pid);
    if (run.quietTicks < 0) {
        run.quietTicks = run.lastLook.cpuTicks;
        run.quietSince = Clock::now();
    }
    return run.lastLook;
}

bool readingInput(Run& run)
{
    return quietLook(run).activity == Activity::readingInput && run.child.pending.empty();
}

// Whether the program waits for input for good: blocked in a read, and still, a moment later,
// with nothing printed meanwhile. A line typed at a terminal reaches the program's read a moment
// after it is sent, through the terminal's own work; a pipe hands it over at once.
bool waitsForInput(Run& run)
{
    if (!readingInput(run))
        return false;
    if (run.child.atTerminal && takeOutput(run, 5))
        return false;
    return !run.child.atTerminal || readingInput(run);
}

bool pastDeadline(const Run& run)
{
    return Clock::now() >= run.deadline;
}

// Output that disagrees, or more output than expected so far.
bool outputProblem(const Run& run)
{
    return run.runaway || run.match.differs;
}

Event problemEvent(const Run& run)
{
    return run.runaway ? Event::runaway : Event::differs;
}

// Waits until the output agrees with the expected one up to `end`.
Event awaitExpected(Run& run, std::size_t end)
{
    while (true) {
        if (outputProblem(run))
            return problemEvent(run);
        if (run.match.agreed >= end)
            return Event::reached;
        if (hasExited(run.child)) {
            drainOutput(run);
            return outputProblem(run) ? problemEvent(run) : run.match.agreed >= end ? Event::reached : Event::ended;
        }
        if (pastDeadline(run))
            return Event::timedOut;
        if (takeOutput(run, nextWait(run)))
            continue;
        if (waitsForInput(run)) {
            drainOutput(run);
            if (!outputProblem(run) && run.match.agreed < end)
                return Event::waitedForInput;
        }
    }
}

// Whether the program waits for the input of `turn`: blocked in a read of its standard input,
// and at a terminal, for a key, with the terminal's line mode off.
Event readiness(Run& run, const Turn& turn, Clock::time_point quietFrom)
{
    bool key = turn.kind == StepKind::key && run.child.atTerminal;
    if (readingInput(run)) {
        drainOutput(run);
        if (outputProblem(run))
            return Event::differs;
        if (key && !terminalInKeyMode(run.child))
            return Event::lineMode;
        return Event::ready;
    }
    // Where /proc cannot tell, a program that has been still for a while is taken to wait.
    bool still = run.lastLook.activity == Activity::sleeping || run.lastLook.activity == Activity::unknown;
    if (still && Clock::now() - quietFrom >= settleTime && (!key || terminalInKeyMode(run.child)))
        return Event::ready;
    return Event::reached;
}

// Waits until the program reads the input of `turn`, as a person waits to see the question
// answered is really asked.
Event awaitReadiness(Run& run, const Turn& turn)
{
    Clock::time_point quietFrom = Clock::now();
    while (true) {
        if (outputProblem(run))
            return problemEvent(run);
        if (hasExited(run.child))
            return Event::ended;
        if (pastDeadline(run))
            return Event::timedOut;
        if (takeOutput(run, nextWait(run))) {
            quietFrom = Clock::now();
            continue;
        }
        Event event = readiness(run, turn, quietFrom);
        if (event != Event::reached && event != Event::differs)
            return event;
    }
}

bool lineStartedAt(const Run& run)
{
    if (run.turnsSent == 0)
        return false;
    const Turn& previous = run.dialogue.turns[run.turnsSent - 1];
    return previous.kind == StepKind::types && !previous.sent.empty() && previous.sent.back() != '\r';
}

void send(Run& run, const Turn& turn)
{
    if (turn.kind == StepKind::endOfInput)
        endInput(run.child, lineStartedAt(run));
    else
        queueInput(run.child, turn.sent);
    ++run.turnsSent;
}

// Waits for the program's end once all the expected output has come.
Event awaitEnd(Run& run)
{
    while (true) {
        if (outputProblem(run))
            return problemEvent(run);
        if (hasExited(run.child)) {
            drainOutput(run);
            return outputProblem(run) ? problemEvent(run) : Event::ended;
        }
        if (pastDeadline(run))
            return Event::timedOut;
        if (takeOutput(run, nextWait(run)))
            continue;
        if (waitsForInput(run)) {
            drainOutput(run);
            return outputProblem(run) ? problemEvent(run) : Event::stillWaiting;
        }
    }
}

// After a difference: what the program goes on printing, until it waits, ends, is quiet for a
// moment or runs away, so the report shows whole lines.
void takeRestOfLine(Run& run)
{
    Clock::time_point quietFrom = Clock::now();
    while (!run.runaway && !pastDeadline(run) && Clock::now() - quietFrom < afterDifference) {
        if (hasExited(run.child)) {
            drainOutput(run);
            return;
        }
        if (takeOutput(run, nextWait(run)))
            quietFrom = Clock::now();
        else if (readingInput(run))
            return;
    }
}

Event sendEachInTurn(Run& run)
{
    for (const Turn& turn : run.dialogue.turns) {
        run.waitPoint = turn.expectedEnd;
        Event event = awaitExpected(run, turn.expectedEnd);
        if (event != Event::reached)
            return event;
        event = awaitReadiness(run, turn);
        if (event == Event::ended)
            break;
        if (event != Event::ready)
            return event;
        send(run, turn);
    }
    run.waitPoint = std::string::npos;
    Event event = awaitExpected(run, run.dialogue.expected.text.size());
    return event == Event::reached ? awaitEnd(run) : event;
}

Event sendAllAtOnce(Run& run)
{
    for (const Turn& turn : run.dialogue.turns)
        send(run, turn);
    Event event = awaitExpected(run, run.dialogue.expected.text.size());
    return event == Event::reached ? awaitEnd(run) : event;
}

// The expected output that the program did not print before it waited: whole lines from the
// end, as many as fit in a line of the report.
std::string missingText(const Run& run, std::size_t end)
{
    std::string expected = shownExpected(run.dialogue.expected, run.match.address);
    std::size_t from = std::min(run.match.agreed, end);
    std::string_view missing = std::string_view(expected).substr(from, end - from);
    std::string front;
    while (shownWidth(missing) > 80) {
        std::size_t lineEnd = missing.find('\n');
        std::size_t cut = lineEnd == std::string_view::npos || lineEnd + 1 == missing.size() ? missing.size() - 60 : lineEnd + 1;
        missing.remove_prefix(cut);
        front = "...";
    }
    std::string shown = quoted(missing);
    return "'" + front + shown.substr(1, shown.size() - 2) + "'";
}

std::string secondsText(milliseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// What a program that ran past the time limit was doing at its end.
std::string timeoutReason(Run& run)
{
    std::string limit = "ran past the time limit of " + secondsText(run.options.timeout) + " s";
    if (run.quietTicks < 0)
        return limit + ", still printing";
    Look look = lookAt(run.child.pid);
    double quietSeconds = std::chrono::duration<double>(Clock::now() - run.quietSince).count();
    double busySeconds = static_cast<double>(look.cpuTicks - run.quietTicks) / static_cast<double>(ticksPerSecond());
    if (look.activity == Activity::running || busySeconds > 0.25 * quietSeconds)
        return limit + ", busy without printing";
    if (look.activity == Activity::readingInput)
        return limit + ", still waiting for input that the case does not give";
    if (look.activity == Activity::sleeping)
        return limit + ", neither printing nor reading its input";
    return limit;
}

// Gives the rest of the input at once to a program that waited before its question was shown,
// and tells whether its whole output is then right: the text was only held back.
bool rightWithTheRestAtOnce(Run& run)
{
    run.waitPoint = std::string::npos;
    while (run.turnsSent < run.dialogue.turns.size())
        send(run, run.dialogue.turns[run.turnsSent]);
    while (!run.runaway && !pastDeadline(run)) {
        if (hasExited(run.child)) {
            drainOutput(run);
            break;
        }
        if (!takeOutput(run, nextWait(run)) && readingInput(run)) {
            drainOutput(run);
            break;
        }
    }
    return !run.match.differs && run.match.agreed == run.dialogue.expected.text.size()
        && run.captured.out.size() == run.match.agreed;
}

std::string errorProblem(const Case& testCase, const std::string& err)
{
    std::string held = err.empty() ? "it is empty" : "it holds " + quoted(err.size() > 300 ? err.substr(0, 300) + "..." : err);
    if (testCase.errorRule == ErrorRule::empty && !err.empty())
        return "standard error should be empty; " + held;
    if (testCase.errorRule == ErrorRule::exact && err != testCase.errorText)
        return "standard error should be " + quoted(testCase.errorText) + "; " + held;
    if (testCase.errorRule == ErrorRule::contains && err.find(testCase.errorText) == std::string::npos)
        return "standard error lacks " + quoted(testCase.errorText) + "; " + held;
    return "";
}

// The first lines of valgrind's findings, without its process number before each.
std::vector<std::string> memcheckFindings(const std::string& log)
{
    std::ifstream file(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line) && lines.size() < 24;) {
        if (line.starts_with("=="))
            line.erase(0, std::min(line.find("== ") + 3, line.size()));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The finding a report names first: an invalid access or another error before any lost
// memory, and of that, what is definitely lost.
std::string memoryHeadline(const std::vector<std::string>& lines)
{
    std::string lost;
    for (const std::string& line : lines) {
        if (line.starts_with(" "))
            continue;
        if (line.find(" lost in loss record ") == std::string::npos)
            return line;
        if (lost.empty() || (line.find("definitely") != std::string::npos && lost.find("definitely") == std::string::npos))
            lost = line;
    }
    return lost.empty() ? lines.front() : lost;
}

struct Findings {
    std::vector<std::string> problems;  // the first is the case's reason
    std::vector<std::string> notes;
    Shown shown = Shown::nothing;
    std::size_t point = 0;
    // What the report shows of a program that only held its text back: the output and the
    // input as they were when it waited.
    bool atTheWait = false;
    std::string outAtTheWait;
    std::size_t turnsAtTheWait = 0;
};

void showDifference(const Run& run, Findings& findings)
{
    findings.shown = Shown::difference;
    findings.point = run.match.agreed;
}

// A program that waited before its question was on the pipe: given the rest of the input at
// once, does it print the rest right, so that only a flush was missing?
void heldBackFindings(Run& run, std::size_t awaited, Findings& findings)
{
    findings.problems.push_back("waited for input before printing " + missingText(run, awaited));
    if (run.child.atTerminal)
        return;
    findings.outAtTheWait = run.captured.out;
    findings.turnsAtTheWait = run.turnsSent;
    findings.atTheWait = rightWithTheRestAtOnce(run);
    if (findings.atTheWait) {
        findings.notes.push_back("Given the rest of the input at once, it prints exactly the expected output:");
        findings.notes.push_back("the text was there, but not flushed before the program read its input.");
    } else {
        findings.notes.push_back("Given the rest of the input at once, its output still differs, as shown.");
        showDifference(run, findings);
    }
}

void outputFindings(Run& run, Event event, std::size_t awaited, Findings& findings)
{
    findings.shown = Shown::printedSoFar;
    findings.point = run.captured.out.size();
    if (event == Event::runaway) {
        bool errors = run.captured.err.size() >= run.outputCap;
        findings.problems.push_back(std::string(errors ? "runaway output on standard error" : "runaway output")
            + ": it printed more than " + std::to_string(run.outputCap)
            + " bytes, ten times what the case expects, and was stopped");
        if (run.match.differs)
            showDifference(run, findings);
    } else if (event == Event::waitedForInput && run.options.allAtOnce) {
        findings.problems.push_back("waited for more input than the case gives, before printing " + missingText(run, awaited));
    } else if (event == Event::waitedForInput) {
        heldBackFindings(run, awaited, findings);
    } else if (event == Event::lineMode) {
        findings.problems.push_back("read a whole line where the case presses a key alone (the terminal was still in line mode)");
    } else if (event == Event::stillWaiting) {
        findings.problems.push_back("still waiting for input that the case does not give");
    } else if (event == Event::timedOut) {
        findings.problems.push_back(timeoutReason(run));
    } else if (!run.match.differs && run.turnsSent < run.dialogue.turns.size() && !run.options.allAtOnce
        && run.match.agreed < run.dialogue.expected.text.size()) {
        findings.problems.push_back("ended where the case expects it to wait for input");
    } else if (event == Event::differs || run.match.agreed < run.dialogue.expected.text.size()) {
        std::string expected = shownExpected(run.dialogue.expected, run.match.address);
        findings.problems.push_back(run.printedBeforeInput ? "printed more before waiting for the next answer"
                                                           : differenceReason(expected, run.captured.out, run.match.agreed));
        showDifference(run, findings);
    } else {
        findings.shown = Shown::nothing;
    }
}

void endFindings(const Run& run, const CaseResult& result, Findings& findings)
{
    if (result.signal != 0) {
        // What a crash cut short is no difference of its own.
        bool cutShort = findings.shown == Shown::difference && !run.match.differs;
        if (cutShort) {
            findings.problems.erase(findings.problems.begin());
            findings.shown = Shown::printedSoFar;
            findings.point = run.captured.out.size();
        }
        findings.problems.insert(findings.problems.begin(), "crashed: killed by " + signalName(result.signal));
        if (findings.shown == Shown::nothing) {
            findings.shown = Shown::printedSoFar;
            findings.point = run.captured.out.size();
        }
    }
    if (!result.exited || result.signal != 0)
        return;
    if (result.status != run.testCase.status)
        findings.problems.push_back("exit status " + std::to_string(result.status) + ", where the case expects "
            + std::to_string(run.testCase.status));
    std::string errors = errorProblem(run.testCase, run.captured.err);
    if (!errors.empty())
        findings.problems.push_back(errors);
}

void memoryFindings(const Run& run, Findings& findings)
{
    if (run.options.memcheck.empty())
        return;
    std::vector<std::string> lines = memcheckFindings(run.options.memcheckLog);
    ::unlink(run.options.memcheckLog.c_str());
    if (lines.empty())
        return;
    findings.problems.push_back("memory: " + memoryHeadline(lines));
    findings.notes.insert(findings.notes.end(), lines.begin(), lines.end());
}

CaseResult finish(Run& run, Event event, std::size_t awaited)
{
    if (event == Event::differs)
        takeRestOfLine(run);
    Findings findings;
    outputFindings(run, event, awaited, findings);
    bool stopped = !hasExited(run.child);
    stopChild(run.child);
    drainOutput(run);
    CaseResult result;
    result.exited = !stopped;
    if (!stopped && WIFEXITED(run.child.waitStatus))
        result.status = WEXITSTATUS(run.child.waitStatus);
    if (!stopped && WIFSIGNALED(run.child.waitStatus))
        result.signal = WTERMSIG(run.child.waitStatus);
    endFindings(run, result, findings);
    memoryFindings(run, findings);
    result.reason = findings.problems.empty() ? "" : findings.problems.front();
    for (std::size_t i = 1; i < findings.problems.size(); ++i)
        result.notes.push_back(findings.problems[i]);
    result.notes.insert(result.notes.end(), findings.notes.begin(), findings.notes.end());
    result.verdict = result.reason.empty() ? Verdict::passed : Verdict::failed;
    result.shown = result.verdict == Verdict::failed ? findings.shown : Shown::nothing;
    result.point = findings.point;
    result.dialogue = run.dialogue;
    result.allSent = run.options.allAtOnce;
    result.turnsSent = findings.atTheWait ? findings.turnsAtTheWait : run.turnsSent;
    result.out = findings.atTheWait ? findings.outAtTheWait : run.captured.out;
    result.err = run.captured.err;
    result.address = run.match.address;
    return result;
}

std::vector<std::string> commandFor(const Case& testCase, const CheckOptions& options)
{
    std::vector<std::string> command;
    if (!options.memcheck.empty()) {
        command = options.memcheck;
        bool leaks = !(options.keepsMemory || testCase.keepsMemory);
        command.push_back(leaks ? "--leak-check=full" : "--leak-check=no");
        command.push_back("--log-file=" + options.memcheckLog);
    }
    command.insert(command.end(), options.command.begin(), options.command.end());
    return command;
}

}  // namespace

std::string signalName(int signal)
{
    static const std::pair<int, const char*> names[] = {
        {SIGSEGV, "SIGSEGV (segmentation fault)"}, {SIGABRT, "SIGABRT (aborted)"},
        {SIGFPE, "SIGFPE (arithmetic error, such as a division by zero)"}, {SIGBUS, "SIGBUS (bus error)"},
        {SIGILL, "SIGILL (illegal instruction)"}, {SIGKILL, "SIGKILL (killed)"}, {SIGTERM, "SIGTERM (terminated)"},
        {SIGINT, "SIGINT (interrupted)"}, {SIGPIPE, "SIGPIPE (broken pipe)"}, {SIGHUP, "SIGHUP (hang-up)"},
        {SIGTRAP, "SIGTRAP (trap)"}, {SIGSYS, "SIGSYS (bad system call)"}, {SIGXCPU, "SIGXCPU (processor time limit)"},
    };
    for (const auto& [number, name] : names)
        if (number == signal)
            return name;
    return "signal " + std::to_string(signal);
}

std::string skipReason(const Case& testCase, const CheckOptions& options)
{
    if (testCase.terminal && options.allAtOnce)
        return "needs a terminal, and --all-at-once gives the input through a pipe";
    if (testCase.terminal && !options.terminals)
        return "needs a terminal: run with --pty";
    return "";
}

CaseResult runCase(const Case& testCase, const CheckOptions& options)
{
    bool atTerminal = testCase.terminal && !options.allAtOnce;
    Run run{.testCase = testCase, .options = options, .dialogue = dialogueFor(testCase, atTerminal)};
    run.started = Clock::now();
    run.deadline = run.started + options.timeout;
    run.outputCap = std::max<std::size_t>(10 * run.dialogue.expected.text.size(), 4096);
    std::string problem = startChild(commandFor(testCase, options), atTerminal, run.child);
    CaseResult result;
    if (problem.empty()) {
        Event event = options.allAtOnce ? sendAllAtOnce(run) : sendEachInTurn(run);
        std::size_t awaited = run.turnsSent < run.dialogue.turns.size() ? run.dialogue.turns[run.turnsSent].expectedEnd
                                                                         : run.dialogue.expected.text.size();
        result = finish(run, event, awaited);
    } else {
        result.verdict = Verdict::failed;
        result.reason = "cannot be started: " + problem;
    }
    releaseChild(run.child);
    result.testCase = &testCase;
    result.seconds = std::chrono::duration<double>(Clock::now() - run.started).count();
    return result;
}
