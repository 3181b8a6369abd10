#include "verdict.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "difference.h"
#include "memcheck.h"
#include "signals.h"

namespace {

using std::chrono::milliseconds;

// The note after an early end, which a crash makes needless.
const std::string expectsNext = "The case expects next: ";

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
    return front + quoted(missing);
}

// The expected output from where the program's output ends up to `end`, as a report quotes it:
// its first lines, as many as fit in a line of the report.
std::string expectedRest(const Run& run, std::size_t end)
{
    std::string expected = shownExpected(run.dialogue.expected, run.match.address);
    std::size_t from = std::min(run.match.agreed, end);
    std::string_view rest = std::string_view(expected).substr(from, end - from);
    std::string back;
    while (shownWidth(rest) > 80) {
        std::size_t lineEnd = rest.rfind('\n', rest.size() - 2);
        rest = rest.substr(0, lineEnd == std::string_view::npos || lineEnd == 0 ? 60 : lineEnd + 1);
        back = "...";
    }
    return quoted(rest) + back;
}

// Whether more than the one line a report shows lies between the end of the output and `end`.
bool moreThanALine(const Run& run, std::size_t end)
{
    const std::string& expected = run.dialogue.expected.text;
    std::size_t lineEnd = expected.find('\n', run.match.agreed);
    return run.match.agreed < end && lineEnd != std::string::npos && lineEnd + 1 < end;
}

// The question the program was to ask last before `awaited`: the expected text since the line
// began, or since the input before it.
std::string_view promptBefore(std::string_view expected, const Run& run, std::size_t awaited)
{
    std::size_t start = awaited == 0 ? 0 : expected.rfind('\n', awaited - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    if (awaited == 0)
        start = 0;
    for (const Turn& turn : run.dialogue.turns)
        if (turn.expectedEnd < awaited)
            start = std::max(start, turn.expectedEnd);
    return expected.substr(start, awaited - start);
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
    takeUntilStill(run);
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

void showDifference(const Run& run, Findings& findings)
{
    findings.shown = Shown::difference;
    findings.point = run.match.agreed;
}

// Whether the program, run through the case again at a pseudo-terminal, gets past the point
// where it waited through the pipe: as a C program does whose output is line-buffered there and
// flushed whenever it reads, but not one that prints its question only after reading the answer.
bool getsPastItAtATerminal(const Run& run, std::size_t turnsAtTheWait)
{
    CheckOptions atTerminal = run.options;
    atTerminal.everyCaseAtTerminal = true;
    atTerminal.memcheck.clear();
    CaseResult again = runCase(run.testCase, atTerminal);
    return again.verdict == Verdict::passed || again.turnsSent > turnsAtTheWait;
}

// A prompt printed whole but for the blanks at its end, which the case expects before the wait.
bool lacksItsBlanks(std::string_view missing)
{
    return !missing.empty() && missing.find_first_not_of(" \t") == std::string_view::npos;
}

void blanksFindings(const Run& run, std::size_t awaited, std::string_view missing, Findings& findings)
{
    std::string expected = shownExpected(run.dialogue.expected, run.match.address);
    std::string_view prompt = promptBefore(expected, run, awaited);
    std::string_view printed = prompt.substr(0, prompt.size() - missing.size());
    std::string what = missing == " " ? "its blank" : missing == "\t" ? "its tab" : "its blanks " + quoted(missing);
    findings.problems.push_back("the prompt ends without " + what + ": " + quoted(printed) + " where the case expects "
        + quoted(prompt));
    showDifference(run, findings);
}

// A program that waited before its question was on the pipe: given the rest of the input at
// once, does it print the rest right? Then the text was only held back: at a terminal, where a
// C program's output is flushed when it reads, a missing flush shows in time, while a question
// printed only after the read that takes its answer still comes late.
void heldBackFindings(Run& run, std::size_t awaited, Findings& findings)
{
    std::string missing = missingText(run, awaited);
    std::string expected = shownExpected(run.dialogue.expected, run.match.address);
    std::string notPrinted = expected.substr(std::min(run.match.agreed, awaited), awaited - std::min(run.match.agreed, awaited));
    // At a terminal its output is flushed when it reads: what it has not printed is not held back.
    if (run.child.atTerminal && lacksItsBlanks(notPrinted)) {
        blanksFindings(run, awaited, notPrinted, findings);
        return;
    }
    if (run.child.atTerminal) {
        findings.problems.push_back("waited for input before printing " + missing);
        return;
    }
    findings.outAtTheWait = run.captured.out;
    findings.turnsAtTheWait = run.turnsSent;
    findings.atTheWait = rightWithTheRestAtOnce(run);
    if (!findings.atTheWait && lacksItsBlanks(notPrinted)) {
        blanksFindings(run, awaited, notPrinted, findings);
    } else if (!findings.atTheWait) {
        findings.problems.push_back("waited for input before printing " + missing);
        findings.notes.push_back("Given the rest of the input at once, its output still differs, as shown.");
        showDifference(run, findings);
    } else if (!pipeOnly(run.testCase).empty()) {
        // Its input cannot be typed at a terminal, so there is no telling the two apart there.
        findings.problems.push_back("waited for input before printing " + missing);
        findings.notes.push_back("Given the rest of the input at once, the output is exactly right: the text is printed,");
        findings.notes.push_back("but only after the read, or not flushed before it (in C, fflush(stdout)).");
    } else if (getsPastItAtATerminal(run, findings.turnsAtTheWait)) {
        findings.problems.push_back("waited for input before printing " + missing);
        findings.notes.push_back("The text is there but not flushed: given the rest of the input at once, the output is");
        findings.notes.push_back("exactly right, and at a terminal, where a C program's output is flushed when it reads,");
        findings.notes.push_back("it shows in time. Flush standard output before each read: in C, fflush(stdout).");
    } else {
        findings.problems.push_back("printed " + missing + " only after reading its input");
        findings.notes.push_back("Given the rest of the input at once, the output is exactly right, but at a terminal too");
        findings.notes.push_back("the program waits before printing this: it reads first and prints after. Print the");
        findings.notes.push_back("question before the read that takes its answer.");
    }
}

// All the input is typed and the program waits for more before it prints the rest: it reads
// further than the case types, as one that reads until input ends does.
void readsOnFindings(const Run& run, std::size_t awaited, Findings& findings)
{
    findings.problems.push_back("waited for more input than the case gives, before printing " + missingText(run, awaited));
    if (!endsInput(run.testCase))
        findings.notes.push_back("The case types nothing more and leaves the input open, as a person at the keyboard does.");
}

}  // namespace

void outputFindings(Run& run, Event event, std::size_t awaited, Findings& findings)
{
    findings.shown = Shown::printedSoFar;
    findings.point = run.captured.out.size();
    if (event == Event::runaway) {
        bool errors = run.captured.err.size() >= run.outputCap;
        findings.problems.push_back(std::string(errors ? "runaway output on standard error" : "runaway output")
            + ": it printed more than " + std::to_string(run.outputCap)
            + " bytes, ten times what the case expects, and was stopped");
    } else if (event == Event::waitedForInput && (run.options.allAtOnce || run.turnsSent == run.dialogue.turns.size())) {
        readsOnFindings(run, awaited, findings);
    } else if (event == Event::waitedForInput) {
        heldBackFindings(run, awaited, findings);
    } else if (event == Event::lineMode) {
        findings.problems.push_back("read a whole line where the case presses a key alone (the terminal was still in line mode)");
    } else if (event == Event::stillWaiting) {
        findings.problems.push_back("still waiting for input that the case does not give");
    } else if (event == Event::timedOut) {
        findings.problems.push_back(timeoutReason(run));
    } else if (!run.match.differs && run.turnsSent < run.dialogue.turns.size() && !run.options.allAtOnce
        && run.match.agreed >= awaited && run.match.agreed < run.dialogue.expected.text.size()) {
        findings.problems.push_back("ended where the case expects it to wait for input");
    } else if (event == Event::differs || run.match.agreed < run.dialogue.expected.text.size()) {
        std::string expected = shownExpected(run.dialogue.expected, run.match.address);
        findings.problems.push_back(run.printedBeforeInput ? "printed more before waiting for the next answer"
                                                           : differenceReason(expected, run.captured.out, run.match.agreed));
        if (!run.match.differs && run.match.agreed == run.captured.out.size() && moreThanALine(run, awaited))
            findings.notes.push_back(expectsNext + expectedRest(run, awaited));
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
            std::erase_if(findings.notes, [](const std::string& note) { return note.starts_with(expectsNext); });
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
    if (!run.options.memcheck.empty())
        findings.memory = takeMemcheckFindings(run.options.memcheckLog);
}

namespace {

// One finding of valgrind: its first line and the frames of its stack (and its other lines).
struct MemoryFinding {
    std::string headline;
    std::vector<std::string> lines;
    std::string key;  // the same finding in another case: numbers and addresses left out
    std::vector<std::string> cases;
};

// Text without its hexadecimal numbers (addresses), and where `digits`, without any number.
std::string withoutNumbers(std::string_view text, bool digits)
{
    std::string kept;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.substr(at, 2) == "0x") {
            at += 2;
            while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])))
                ++at;
            --at;
        } else if (!digits || !std::isdigit(static_cast<unsigned char>(text[at]))) {
            kept += text[at];
        }
    }
    return kept;
}

// What kind of finding a first line tells, the same in every case: a loss by its kind (the
// bytes lost differ from case to case), another error by its words.
std::string findingKind(const std::string& headline)
{
    for (const char* kind : {"definitely lost", "indirectly lost", "possibly lost", "still reachable"})
        if (headline.find(kind) != std::string::npos)
            return kind;
    return withoutNumbers(headline, true);
}

// A frame as a learner reads it: "by build (list.c:38)", without the address; nothing for a
// frame of valgrind's own preloaded library.
std::string shownFrame(std::string line)
{
    if (line.find("vgpreload") != std::string::npos)
        return "";
    std::size_t start = line.find_first_not_of(' ');
    line.erase(0, start == std::string::npos ? line.size() : start);
    std::size_t address = line.find("0x");
    std::size_t colon = line.find(": ", address);
    if ((line.starts_with("at 0x") || line.starts_with("by 0x")) && colon != std::string::npos)
        line.erase(3, colon + 2 - 3);
    return line;
}

std::vector<MemoryFinding> findingsOf(const std::vector<std::string>& lines)
{
    std::vector<MemoryFinding> found;
    for (const std::string& line : lines) {
        if (!line.starts_with(" ")) {
            std::string headline = line.substr(0, line.find(" in loss record "));
            found.push_back({headline, {}, findingKind(headline), {}});
        } else if (!found.empty()) {
            std::string frame = shownFrame(line);
            if (!frame.empty()) {
                found.back().lines.push_back(frame);
                found.back().key += "\n" + withoutNumbers(frame, false);
            }
        }
    }
    // A crash is the case's own reason, said there.
    std::erase_if(found, [](const MemoryFinding& finding) { return finding.headline.starts_with("Process terminating"); });
    // Memory lost only through a block that is definitely lost is that block's loss.
    bool definite = std::any_of(found.begin(), found.end(),
        [](const MemoryFinding& finding) { return finding.headline.find("definitely lost") != std::string::npos; });
    if (definite)
        std::erase_if(found, [](const MemoryFinding& finding) { return finding.headline.find("indirectly lost") != std::string::npos; });
    return found;
}

std::string caseList(const std::vector<std::string>& names, std::size_t ran)
{
    constexpr std::size_t named = 3;
    if (names.size() == ran && ran > 1)
        return "in every case";
    std::string text = "in " + std::to_string(names.size()) + (names.size() == 1 ? " case" : " cases");
    for (std::size_t i = 0; i < names.size() && i < named; ++i)
        text += (i == 0 ? ": " : ", ") + names[i];
    if (names.size() > named)
        text += " and " + std::to_string(names.size() - named) + " more";
    return text;
}

}  // namespace

CaseResult memoryVerdict(const std::vector<CaseResult>& results)
{
    static Case memoryCase;
    memoryCase.name = "memory";
    memoryCase.about = "valgrind's memcheck over every case that ran";
    std::vector<MemoryFinding> all;
    std::size_t ran = 0;
    for (const CaseResult& result : results) {
        ran += result.verdict != Verdict::skipped;
        for (MemoryFinding& finding : findingsOf(result.memory)) {
            // What a crashed program had not freed is no leak of its own: the crash is the fault.
            if (result.signal != 0 && finding.key.find(" lost") != std::string::npos)
                continue;
            auto same = std::find_if(all.begin(), all.end(), [&](const MemoryFinding& seen) { return seen.key == finding.key; });
            if (same == all.end())
                same = all.insert(all.end(), finding);
            if (same->cases.empty() || same->cases.back() != result.testCase->name)
                same->cases.push_back(result.testCase->name);
        }
    }
    CaseResult verdict;
    verdict.testCase = &memoryCase;
    if (all.empty())
        return verdict;
    std::vector<std::string> headlines;
    for (const MemoryFinding& finding : all)
        headlines.push_back(finding.headline);
    verdict.verdict = Verdict::failed;
    verdict.reason = memoryHeadline(headlines);
    if (all.size() > 1)
        verdict.reason += " (and " + std::to_string(all.size() - 1) + (all.size() == 2 ? " more finding)" : " more findings)");
    for (const MemoryFinding& finding : all) {
        verdict.notes.push_back(finding.headline + ", " + caseList(finding.cases, ran) + ":");
        for (const std::string& line : finding.lines)
            verdict.notes.push_back("   " + line);
    }
    return verdict;
}
