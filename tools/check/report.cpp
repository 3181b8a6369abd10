#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/text.h"
#include "difference.h"

namespace {

constexpr std::size_t labelWidth = 10;
constexpr std::string_view indent = "    ";

// The points of the dialogue where input was sent, in the expected output.
std::vector<std::size_t> typingPoints(const CaseResult& result)
{
    std::vector<std::size_t> points;
    std::size_t sent = result.allSent ? result.dialogue.turns.size() : result.turnsSent;
    for (std::size_t i = 0; i < sent && i < result.dialogue.turns.size(); ++i)
        points.push_back(result.dialogue.turns[i].expectedEnd);
    return points;
}

// Where the line or the answer that holds `point` starts: after a line end, or where something
// was typed.
std::size_t segmentStart(const std::string& text, std::size_t point, const std::vector<std::size_t>& typed)
{
    std::size_t start = 0;
    if (point > 0) {
        std::size_t lineEnd = text.rfind('\n', std::min(point, text.size()) - 1);
        start = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    }
    for (std::size_t at : typed)
        if (at <= point)
            start = std::max(start, at);
    return start;
}

// The expected text from `start` to its line end, or to where the case types next.
std::string expectedSegment(const CaseResult& result, const std::string& expected, std::size_t start)
{
    std::size_t end = expected.find('\n', start);
    end = end == std::string::npos ? expected.size() : end + 1;
    std::size_t sent = result.allSent ? result.dialogue.turns.size() : result.turnsSent;
    for (std::size_t i = 0; i < result.dialogue.turns.size(); ++i) {
        std::size_t at = result.dialogue.turns[i].expectedEnd;
        if (at > start || (at == start && i >= sent))
            end = std::min(end, at);
    }
    return start < expected.size() ? expected.substr(start, end - start) : "";
}

bool onlyLineEnd(std::string_view text)
{
    return text == "\n" || text == "\r\n";
}

// The actual text from `start` to a line end, taking in at least as many bytes as the expected
// line has, so a line end printed too early shows with what follows it.
std::string actualSegment(const std::string& out, std::size_t start, const std::string& expected)
{
    if (start >= out.size())
        return "";
    std::size_t end = out.find('\n', start + (expected.empty() ? 0 : expected.size() - 1));
    if (end != std::string::npos && onlyLineEnd(std::string_view(out).substr(start, end + 1 - start))
        && !expected.empty() && !onlyLineEnd(expected))
        end = out.find('\n', end + 1);
    return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

std::string labelled(std::string_view label, const std::string& text)
{
    std::string line(indent);
    line += label;
    line.append(labelWidth - label.size(), ' ');
    return line + text + "\n";
}

// The two lines one above the other, from a little before `offset` where they part, with a mark
// under the place.
std::string expectedAndActual(std::string expected, std::string actual, std::size_t offset)
{
    std::string front;
    while (shownWidth(std::string_view(expected).substr(0, offset)) > 60) {
        std::size_t cut = std::min(offset, std::size_t{10});
        expected.erase(0, cut);
        actual.erase(0, cut);
        offset -= cut;
        front = "...";
    }
    auto shown = [&](const std::string& text) {
        std::string clipped = text.size() > offset + 80 ? text.substr(0, offset + 80) : text;
        return front + quoted(clipped) + (clipped.size() < text.size() ? "..." : "");
    };
    std::size_t column = indent.size() + labelWidth + front.size() + 1
        + shownWidth(std::string_view(actual).substr(0, std::min(offset, actual.size())));
    return labelled("expected", shown(expected)) + labelled("actual", shown(actual)) + std::string(column, ' ') + "^\n";
}

// The question asked last before `start` (the text printed since its line began, or since the
// input before it), and what was sent for it; answers sent one after another with nothing
// printed between them are shown together.
std::string askedAndTyped(const CaseResult& result, const std::string& expected, std::size_t start)
{
    const std::vector<Turn>& turns = result.dialogue.turns;
    std::vector<std::size_t> points = typingPoints(result);
    std::size_t count = 0;
    while (count < points.size() && points[count] <= start)
        ++count;
    if (count == 0)
        return "";
    std::size_t first = count - 1;
    while (first > 0 && turns[first - 1].expectedEnd == turns[first].expectedEnd)
        --first;
    std::string typed;
    bool ended = false, key = false;
    for (std::size_t i = first; i < count; ++i) {
        ended = ended || turns[i].kind == StepKind::endOfInput;
        key = key || turns[i].kind == StepKind::key;
        typed += turns[i].typed;
    }
    std::size_t at = turns[first].expectedEnd;
    std::vector<std::size_t> before(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
    std::size_t questionStart = segmentStart(expected, at, before);
    if (questionStart == at && at > 0)
        questionStart = segmentStart(expected, at - 1, before);
    std::string sent = typed.empty() ? "nothing more: the input ended"
                                     : quoted(typed) + (ended ? ", then the input ended" : "");
    return labelled("asked", quoted(expected.substr(questionStart, at - questionStart)))
        + labelled(key ? "pressed" : "typed", sent);
}

// The last line the program printed before it stopped, or what it printed of the line so far.
std::string printedSoFar(const CaseResult& result, const std::vector<std::size_t>& points)
{
    const std::string& out = result.out;
    std::size_t point = std::min(result.point, out.size());
    std::size_t start = std::min(segmentStart(out, point, points), point);
    bool afterAnswer = std::find(points.begin(), points.end(), point) != points.end();
    if (start == point && point > 0 && !afterAnswer)
        start = segmentStart(out, point - 1, points);
    std::string printed = out.substr(start, point - start);
    constexpr std::size_t longest = 80;  // bytes of a long line shown, from its start
    if (printed.size() > longest)
        return labelled("printed", quoted(printed.substr(0, longest)) + "...");
    return labelled("printed", start == point ? "nothing" : quoted(printed));
}

// The line the program printed right before the one that differs, where it printed a line of its
// own since the last answer, so that a learner sees which of several displays is wrong.
std::string lineBefore(const std::string& expected, std::size_t start, const std::vector<std::size_t>& points)
{
    if (start == 0 || start > expected.size() || expected[start - 1] != '\n')
        return "";
    if (std::find(points.begin(), points.end(), start) != points.end())
        return "";
    std::size_t previous = std::min(segmentStart(expected, start - 1, points), start - 1);
    std::string_view line = std::string_view(expected).substr(previous, start - previous);
    // A line that starts where an answer was typed is the rest of the question's line, or the
    // prompts of answers typed ahead: "asked" and "typed" show them.
    if (onlyLineEnd(line) || std::find(points.begin(), points.end(), previous) != points.end())
        return "";
    return labelled("after", quoted(line));
}

// The dialogue up to the point the report is about: the question asked last and the answer, and
// the expected and the actual output one above the other, or what was printed last.
std::string context(const CaseResult& result)
{
    std::string expected = shownExpected(result.dialogue.expected, result.address);
    std::vector<std::size_t> points = typingPoints(result);
    bool difference = result.shown == Shown::difference;
    const std::string& agreed = difference && result.point <= expected.size() ? expected : result.out;
    std::size_t start = std::min(segmentStart(agreed, result.point, points), result.point);
    std::string text = askedAndTyped(result, expected, difference ? start : result.point);
    if (!difference)
        return text + printedSoFar(result, points);
    std::string expectedLine = expectedSegment(result, expected, start);
    text += lineBefore(expected, start, points);
    return text + expectedAndActual(expectedLine, actualSegment(result.out, start, expectedLine),
        result.point - start);
}

// Text for JSON: escaped as the format needs, and any byte that is not part of a UTF-8 character
// as U+FFFD.
std::string json(std::string_view text)
{
    std::string escaped = "\"";
    for (std::size_t at = 0; at < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        std::size_t length = characterLength(text.substr(at));
        if (c >= 0x80 && length == 1) {
            escaped += "\\ufffd";
        } else if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += static_cast<char>(c);
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            escaped += code;
        } else {
            escaped.append(text.substr(at, length));
        }
        at += length;
    }
    return escaped + "\"";
}

// Points as JSON writes a number: 2, 0.5.
std::string pointsText(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", points);
    return text;
}

const char* verdictWord(Verdict verdict)
{
    return verdict == Verdict::passed ? "passed" : verdict == Verdict::failed ? "failed" : "skipped";
}

std::string jsonCase(const CaseResult& result)
{
    const Case& testCase = *result.testCase;
    // A hidden case says only its verdict: its text, and a reason that may quote it, stay with the
    // teacher's file.
    bool shown = !testCase.hidden;
    std::string notes;
    for (const std::string& note : result.notes)
        notes += (notes.empty() ? "" : ", ") + json(note);
    auto text = [&](std::string_view value) { return shown ? json(value) : std::string("null"); };
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", result.seconds);
    return "{\"name\": " + json(testCase.name) + ", \"about\": " + text(testCase.about) + ", \"hidden\": "
        + (testCase.hidden ? "true" : "false") + ", \"points\": " + pointsText(testCase.points) + ", \"verdict\": \""
        + verdictWord(result.verdict) + "\", \"reason\": " + text(result.reason) + ", \"notes\": ["
        + (shown ? notes : "") + "], \"input\": " + text(allInput(testCase)) + ", \"expected\": "
        + text(shownExpected(result.dialogue.expected, result.address)) + ", \"actual\": " + text(result.out)
        + ", \"status\": " + (result.exited && result.signal == 0 ? std::to_string(result.status) : "null")
        + ", \"signal\": " + (result.signal != 0 ? json(signalName(result.signal)) : "null")
        + ", \"stderr\": " + text(result.err) + ", \"time\": " + time + "}";
}

// Text in a Markdown code block, so a course platform shows it in a fixed-width font and the mark
// under a difference stands under its place; the fence is longer than any run of backquotes inside.
std::string codeBlock(const std::string& text)
{
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::string fence(std::max<std::size_t>(3, longest + 1), '`');
    return fence + "\n" + text + (text.empty() || text.back() == '\n' ? "" : "\n") + fence + "\n";
}

// What the platform shows for a case: its report, with its about line once; only the verdict for a
// hidden case.
std::string gradescopeOutput(const CaseResult& result)
{
    const Case& testCase = *result.testCase;
    if (result.verdict == Verdict::failed)
        return codeBlock(caseText(result));
    if (testCase.hidden || testCase.about.empty())
        return "";
    return codeBlock(testCase.about + "\n");
}

std::string gradescopeVisibility(const Case& testCase)
{
    if (!testCase.visibility.empty())
        return testCase.visibility;
    return testCase.hidden ? "hidden" : "visible";
}

std::string gradescopeTest(const CaseResult& result)
{
    const Case& testCase = *result.testCase;
    bool passed = result.verdict == Verdict::passed;
    return "  {\"name\": " + json(testCase.name) + ", \"score\": " + (passed ? pointsText(testCase.points) : "0")
        + ", \"max_score\": " + pointsText(testCase.points) + ", \"status\": \"" + (passed ? "passed" : "failed")
        + "\", \"output\": " + json(gradescopeOutput(result)) + ", \"output_format\": \"md\", \"visibility\": \""
        + gradescopeVisibility(testCase) + "\"}";
}

}  // namespace

std::string jsonText(std::string_view text)
{
    return json(text);
}

Tally tally(const std::vector<CaseResult>& results)
{
    Tally counts;
    for (const CaseResult& result : results)
        ++(result.verdict == Verdict::passed ? counts.passed
                : result.verdict == Verdict::failed ? counts.failed : counts.skipped);
    return counts;
}

std::string caseText(const CaseResult& result, bool withHidden)
{
    const Case& testCase = *result.testCase;
    if (result.verdict == Verdict::passed)
        return "PASS " + testCase.name + "\n";
    if (result.verdict == Verdict::skipped)
        return "SKIP " + testCase.name + ": " + result.reason + "\n";
    if (testCase.hidden && !withHidden)
        return "FAIL " + testCase.name + " (a hidden case)\n";
    std::string text = "FAIL " + testCase.name + ": " + result.reason + "\n";
    if (!testCase.about.empty())
        text += labelled("about", testCase.about);
    if (result.shown != Shown::nothing)
        text += context(result);
    for (const std::string& note : result.notes)
        text += std::string(indent) + note + "\n";
    return text;
}

std::string closingLine(const Tally& counts)
{
    std::string line = std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed";
    if (counts.skipped > 0)
        line += ", " + std::to_string(counts.skipped) + " skipped";
    return line + "\n";
}

std::string jsonReport(const std::vector<CaseResult>& results, const RunNotes& notes)
{
    Tally counts = tally(results);
    std::string text = "{\"build\": " + json(notes.build) + ", \"warnings\": "
        + (notes.warnings.empty() ? "null" : json(notes.warnings)) + ", \"not_fully_confined\": "
        + (notes.confinement.empty() ? "null" : json(notes.confinement)) + ", \"passed\": " + std::to_string(counts.passed)
        + ", \"failed\": " + std::to_string(counts.failed) + ", \"skipped\": " + std::to_string(counts.skipped)
        + ", \"cases\": [";
    for (std::size_t i = 0; i < results.size(); ++i)
        text += (i == 0 ? "\n" : ",\n") + jsonCase(results[i]);
    return text + "\n]}\n";
}

std::string gradescopeReport(const std::vector<CaseResult>& results, double seconds, const RunNotes& notes)
{
    Tally counts = tally(results);
    double score = 0;
    std::string tests;
    for (const CaseResult& result : results) {
        if (result.verdict == Verdict::skipped)
            continue;
        score += result.verdict == Verdict::passed ? result.testCase->points : 0;
        tests += std::string(tests.empty() ? "\n" : ",\n") + gradescopeTest(result);
    }
    std::string summary = notes.confinement.empty() ? "" : notes.confinement + "\n";
    summary += closingLine(counts);
    if (!notes.warnings.empty())
        summary += "\nThe program builds, with warnings:\n" + notes.warnings;
    return "{\"score\": " + pointsText(score) + ", \"execution_time\": "
        + std::to_string(static_cast<long>(std::ceil(seconds))) + ", \"output\": " + json(codeBlock(summary))
        + ", \"output_format\": \"md\", \"tests\": [" + tests + "\n]}\n";
}

std::string gradescopeFailure(const std::string& message)
{
    return "{\"score\": 0, \"output\": " + json(codeBlock(message)) + ", \"output_format\": \"md\", \"tests\": []}\n";
}
