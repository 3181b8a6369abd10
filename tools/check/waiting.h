// A case as it runs, and the one loop that waits on the program: for its output to agree so far,
// for it to read, for it to end, or for a quiet moment. Every wait takes the output as it comes,
// stops at the time limit, and looks at what the program does once its output goes quiet.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "activity.h"
#include "child.h"
#include "dialogue.h"
#include "run.h"

using Clock = std::chrono::steady_clock;

enum class Event {
    none,            // go on waiting
    reached,         // the output agrees up to where the wait was for
    ready,           // the program reads the next input
    ended,           // the program ended
    differs,         // the output differs from the expected one
    waitedForInput,  // it waits for input before printing all that comes before it
    lineMode,        // it reads a whole line where the case presses a key
    stillWaiting,    // it waits for input once all the expected output has come
    timedOut,
    runaway,         // far more output than expected
    quiet,           // the output was quiet for the time asked
};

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
    Clock::time_point quietFrom{};    // the last output, or the start of this wait
    Clock::time_point quietSince{};
    long long quietTicks = -1;        // processor time when the output went quiet
    Look lastLook{};
    std::size_t quietLooks = 0;       // looks since the last output
};

// Everything the program wrote before now (after it blocked in a read, or ended).
void drainOutput(Run& run);

// Waits until the output agrees with the expected one up to `end`; waitedForInput when the
// program reads before it does.
Event awaitExpected(Run& run, std::size_t end);

// Waits until the program reads the input of `turn`, as a person waits to see the question
// answered is really asked.
Event awaitReadiness(Run& run, const Turn& turn);

// Waits for the program's end once all the expected output has come.
Event awaitEnd(Run& run);

// After a difference: what the program goes on printing, until it waits, ends, is quiet for a
// moment or runs away, so the report shows whole lines.
void takeRestOfLine(Run& run);

// Takes output until the program ends or waits for input, whatever it prints.
void takeUntilStill(Run& run);

void send(Run& run, const Turn& turn);

bool pastDeadline(const Run& run);
