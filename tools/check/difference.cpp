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
    if (blanksToLineEnd(expected, point) && blanksToLineEnd(actual, point))
        return "blanks at the end of a line differ";
    return "the output differs";
}
