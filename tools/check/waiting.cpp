#include "waiting.h"

#include <algorithm>
#include <iterator>

namespace {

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

// What one wait is for: how far the output should agree, whether a difference ends it, and what
// it does once the output is quiet (Event::none: wait on).
struct Wait {
    std::size_t until = std::string::npos;
    bool endsAtDifference = true;
    Event (*onQuiet)(Run& run, const Wait& wait) = nullptr;
    const Turn* turn = nullptr;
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

// Whether the program waits for input for good: blocked in a read, and still, a while later,
// with nothing printed meanwhile. What a program writes to a terminal reaches the checker's side
// through the terminal's own work, which on a busy machine can lag well behind the write (a C
// program's output is flushed as it starts the read), and a line typed there reaches the read the
// same way; a pipe hands both over at once. Output that comes ends the wait at once, so the time
// is spent only on a program that does wait.
bool waitsForInput(Run& run)
{
    if (!readingInput(run))
        return false;
    if (run.child.atTerminal && takeOutput(run, static_cast<int>(settleTime.count())))
        return false;
    return !run.child.atTerminal || readingInput(run);
}

bool endsWait(const Run& run, const Wait& wait)
{
    return run.runaway || (wait.endsAtDifference && run.match.differs);
}

Event problemEvent(const Run& run)
{
    return run.runaway ? Event::runaway : Event::differs;
}

// The one waiting loop: output taken as it comes, the end of the program, the time limit, and,
// whenever the output is quiet, the wait's own look at the program.
Event waitFor(Run& run, const Wait& wait)
{
    run.quietFrom = Clock::now();
    while (true) {
        if (endsWait(run, wait))
            return problemEvent(run);
        if (run.match.agreed >= wait.until)
            return Event::reached;
        if (hasExited(run.child)) {
            drainOutput(run);
            if (endsWait(run, wait))
                return problemEvent(run);
            return run.match.agreed >= wait.until ? Event::reached : Event::ended;
        }
        if (pastDeadline(run))
            return Event::timedOut;
        if (takeOutput(run, nextWait(run))) {
            run.quietFrom = Clock::now();
            continue;
        }
        Event event = wait.onQuiet(run, wait);
        if (event != Event::none)
            return event;
    }
}

Event quietBeforeExpected(Run& run, const Wait& wait)
{
    if (!waitsForInput(run))
        return Event::none;
    drainOutput(run);
    return !endsWait(run, wait) && run.match.agreed < wait.until ? Event::waitedForInput : Event::none;
}

// Whether the program waits for the input of `turn`: blocked in a read of its standard input,
// and at a terminal, for a key, with the terminal's line mode off.
Event quietBeforeInput(Run& run, const Wait& wait)
{
    bool key = wait.turn->kind == StepKind::key && run.child.atTerminal;
    if (readingInput(run)) {
        drainOutput(run);
        if (endsWait(run, wait))
            return Event::none;
        if (key && !terminalInKeyMode(run.child))
            return Event::lineMode;
        return Event::ready;
    }
    // Where /proc cannot tell, a program that has been still for a while is taken to wait.
    bool still = run.lastLook.activity == Activity::sleeping || run.lastLook.activity == Activity::unknown;
    if (still && Clock::now() - run.quietFrom >= settleTime && (!key || terminalInKeyMode(run.child)))
        return Event::ready;
    return Event::none;
}

Event quietAtTheEnd(Run& run, const Wait& wait)
{
    if (!waitsForInput(run))
        return Event::none;
    drainOutput(run);
    return endsWait(run, wait) ? Event::none : Event::stillWaiting;
}

Event quietAfterDifference(Run& run, const Wait&)
{
    if (Clock::now() - run.quietFrom >= afterDifference || readingInput(run))
        return Event::quiet;
    return Event::none;
}

Event quietAndReading(Run& run, const Wait&)
{
    if (!readingInput(run))
        return Event::none;
    drainOutput(run);
    return Event::stillWaiting;
}

bool lineStartedAt(const Run& run)
{
    if (run.turnsSent == 0)
        return false;
    const Turn& previous = run.dialogue.turns[run.turnsSent - 1];
    return previous.kind == StepKind::types && !previous.sent.empty() && previous.sent.back() != '\r';
}

}  // namespace

void drainOutput(Run& run)
{
    while (takeOutput(run, 0) && !run.runaway) {
    }
}

bool pastDeadline(const Run& run)
{
    return Clock::now() >= run.deadline;
}

Event awaitExpected(Run& run, std::size_t end)
{
    return waitFor(run, {.until = end, .onQuiet = quietBeforeExpected});
}

Event awaitReadiness(Run& run, const Turn& turn)
{
    return waitFor(run, {.onQuiet = quietBeforeInput, .turn = &turn});
}

Event awaitEnd(Run& run)
{
    return waitFor(run, {.onQuiet = quietAtTheEnd});
}

void takeRestOfLine(Run& run)
{
    waitFor(run, {.endsAtDifference = false, .onQuiet = quietAfterDifference});
}

void takeUntilStill(Run& run)
{
    waitFor(run, {.endsAtDifference = false, .onQuiet = quietAndReading});
}

void send(Run& run, const Turn& turn)
{
    if (turn.kind == StepKind::endOfInput)
        endInput(run.child, lineStartedAt(run));
    else
        queueInput(run.child, turn.sent);
    ++run.turnsSent;
}
