/*
 * Runs one case against the program under check. runCase sets up a Run with the case's dialogue, a
 * deadline and an output cap, and starts the child. It then drives the dialogue either turn by
 * turn or all at once, and finish turns the last event, the exit status and the findings into a
 * CaseResult. The Run is the state these steps share: the wait point, the turns sent, the captured
 * output and the child. skipReason decides beforehand whether a case runs at all.
 */
#include "run.h"

#include <algorithm>
#include <sys/wait.h>

#include "memcheck.h"
#include "verdict.h"
#include "waiting.h"

namespace {

// Each turn waits for the output up to that turn's end, then for readiness, and only then sends.
// waitPoint is set before each wait so that findings know which prompt was awaited. Any event
// other than the expected one returns at once.
Event sendEachInTurn(Run& run)
{
    for (const Turn& turn : run.dialogue.turns) {
        run.waitPoint = turn.expectedEnd;
        Event event = awaitExpected(run, turn.expectedEnd);
        if (event != Event::reached)
            return event;
        event = awaitReadiness(run, turn);
        // A program that ended before asking for this input loses the echo of turns never sent,
        // and its remaining output is still checked against the whole expected text.
        if (event == Event::ended) {
            dropUnsentEcho(run.dialogue, run.turnsSent);
            break;
        }
        if (event != Event::ready)
            return event;
        send(run, turn);
    }
    // No turn is awaited any more: the whole expected text must arrive, and then the end of the
    // program.
    run.waitPoint = std::string::npos;
    Event event = awaitExpected(run, run.dialogue.expected.text.size());
    return event == Event::reached ? awaitEnd(run) : event;
}

// With every turn sent before any output is read, only the whole expected text and the end are
// awaited.
Event sendAllAtOnce(Run& run)
{
    for (const Turn& turn : run.dialogue.turns)
        send(run, turn);
    Event event = awaitExpected(run, run.dialogue.expected.text.size());
    return event == Event::reached ? awaitEnd(run) : event;
}

CaseResult finish(Run& run, Event event, std::size_t awaited)
{
    // On a difference, the rest of the differing line is read as well, so the report can show it
    // whole.
    if (event == Event::differs)
        takeRestOfLine(run);
    Findings findings;
    outputFindings(run, event, awaited, findings);
    // This is read before stopChild, so a child that was still running counts as stopped, and
    // keeps status -1 and signal 0.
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
    // The first problem is the reason, and the further problems and then the findings' notes
    // follow as notes: problems {a, b} and notes {c} give reason a and notes b, c.
    result.reason = findings.problems.empty() ? "" : findings.problems.front();
    for (std::size_t i = 1; i < findings.problems.size(); ++i)
        result.notes.push_back(findings.problems[i]);
    result.notes.insert(result.notes.end(), findings.notes.begin(), findings.notes.end());
    result.verdict = result.reason.empty() ? Verdict::passed : Verdict::failed;
    result.shown = result.verdict == Verdict::failed ? findings.shown : Shown::nothing;
    result.point = findings.point;
    result.dialogue = run.dialogue;
    result.allSent = run.options.allAtOnce;
    // When the findings marked the wait, the turns and output are as they stood at that wait, not
    // at the end.
    result.turnsSent = findings.atTheWait ? findings.turnsAtTheWait : run.turnsSent;
    result.out = findings.atTheWait ? findings.outAtTheWait : run.captured.out;
    result.err = run.captured.err;
    result.address = run.match.address;
    result.memory = findings.memory;
    return result;
}

std::vector<std::string> commandFor(const Case& testCase, const CheckOptions& options)
{
    std::vector<std::string> command;
    // The leak check is off when either the options or the case say that the program keeps its
    // memory.
    if (!options.memcheck.empty())
        command = memcheckCommand(options.memcheck, !(options.keepsMemory || testCase.keepsMemory), options.memcheckLog);
    command.insert(command.end(), options.command.begin(), options.command.end());
    return command;
}

}  // namespace

std::string skipReason(const Case& testCase, const CheckOptions& options)
{
    // The checks go in this order, so a terminal case under --all-at-once is skipped even with
    // --pty.
    if (options.everyCaseAtTerminal && !testCase.terminal && !pipeOnly(testCase).empty())
        return "runs through a pipe only: it " + pipeOnly(testCase);
    if (testCase.terminal && options.allAtOnce)
        return "needs a terminal, and --all-at-once gives the input through a pipe";
    if (testCase.terminal && !options.terminals)
        return "needs a terminal: run with --pty";
    return "";
}

CaseResult runCase(const Case& testCase, const CheckOptions& options)
{
    // A case runs at a terminal when it needs one or every case does, but never with
    // --all-at-once.
    bool atTerminal = (testCase.terminal || options.everyCaseAtTerminal) && !options.allAtOnce;
    Run run{.testCase = testCase, .options = options, .dialogue = dialogueFor(testCase, atTerminal)};
    run.started = Clock::now();
    run.deadline = run.started + options.timeout;
    // Ten times the expected output, at least 4096 bytes: 300 expected bytes give 4096, and 1000
    // give 10000.
    run.outputCap = std::max<std::size_t>(10 * run.dialogue.expected.text.size(), 4096);
    std::string problem = startChild(commandFor(testCase, options), atTerminal, options.confinement,
        std::chrono::duration<double>(options.timeout).count(), run.child);
    CaseResult result;
    if (problem.empty()) {
        Event event = options.allAtOnce ? sendAllAtOnce(run) : sendEachInTurn(run);
        // This is the end of the first turn not yet sent, or the whole expected text once all are
        // sent: with 2 of 3 turns sent, it is turns[2].expectedEnd.
        std::size_t awaited = run.turnsSent < run.dialogue.turns.size() ? run.dialogue.turns[run.turnsSent].expectedEnd
                                                                         : run.dialogue.expected.text.size();
        result = finish(run, event, awaited);
    } else {
        result.verdict = Verdict::failed;
        result.reason = "cannot be started: " + problem;
    }
    // Releasing happens on both paths, including when the start failed.
    releaseChild(run.child);
    result.testCase = &testCase;
    // Time is counted from before the start, so starting the child is included.
    result.seconds = std::chrono::duration<double>(Clock::now() - run.started).count();
    return result;
}
