#include "difference.h"

#include <cstring>

#include "console/text.h"

namespace {

// The rest of the line from `at` without its line end; whether it holds only blanks and tabs.
bool blanksToLineEnd(std::string_view text, std::size_t at)
{
    std::size_t end = text.find('\n', at);
    std::string_view rest = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!rest.empty() && rest.back() == '\r')
        rest.remove_suffix(1);
    return rest.find_first_not_of(" \t") == std::string_view::npos;
}

// How the line ends part: the program's CR LF where the case has LF alone, or the other way round.
std::string lineEndReason(std::string_view expected, std::string_view actual, std::size_t point)
{
    if (expected[point] == '\n' && actual[point] == '\r')
        return "a line ends with \"\\r\\n\" (CR LF, as on Windows) where the case expects \"\\n\"";
    if (expected[point] == '\r' && actual[point] == '\n')
        return "a line ends with \"\\n\" where the case expects \"\\r\\n\" (CR LF)";
    return "";
}

// A blank or a tab left out at `point` (the rest goes on as the case expects), or one too many:
// the slip that is hardest to see.
std::string oneBlankReason(std::string_view expected, std::string_view actual, std::size_t point)
{
    constexpr std::size_t compared = 8;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto named = [](char c) { return c == ' ' ? std::string("a blank (\" \")") : std::string("a tab (\"\\t\")"); };
    std::string_view expectedAfter = expected.substr(point + 1, compared);
    std::string_view actualAfter = actual.substr(point + 1, compared);
    if (blank(expected[point]) && !expectedAfter.empty() && actual.substr(point).starts_with(expectedAfter))
        return named(expected[point]) + " is missing";
    if (blank(actual[point]) && !actualAfter.empty() && expected.substr(point).starts_with(actualAfter))
        return named(actual[point]) + " is one too many";
    return "";
}

}  // namespace

std::string quoted(std::string_view text)
{
    return "\"" + escapedText(text, text.size()) + "\"";
}

std::size_t shownWidth(std::string_view text)
{
    // An escape takes a column for each of its characters; a character shown as it is (é) one.
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        ShownCharacter shown = showCharacter(text.substr(at));
        width += shown.length > 1 ? 1 : std::strlen(shown.text);
        at += shown.length;
    }
    return width;
}

std::string differenceReason(std::string_view expected, std::string_view actual, std::size_t point)
{
    bool expectedEnds = point >= expected.size();
    bool actualEnds = point >= actual.size();
    if (expectedEnds && actualEnds)
        return "";
    if (actualEnds && expected.substr(point) == "\n")
        return "the last line has no line end";
    if (actualEnds && expected.substr(point) == "\r\n")
        return "the last line has no line end";
    if (actualEnds)
        return "the output ends too soon";
    if (expectedEnds)
        return "printed more than the case expects";
    std::string lineEnd = lineEndReason(expected, actual, point);
    if (!lineEnd.empty())
        return lineEnd;
    if (blanksToLineEnd(expected, point) && blanksToLineEnd(actual, point))
        return "blanks at the end of a line differ";
    std::string oneBlank = oneBlankReason(expected, actual, point);
    return oneBlank.empty() ? "the output differs" : "the output differs: " + oneBlank;
}
