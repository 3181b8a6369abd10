/*
 * Both entry points share one pass: tabs, quotes, backslashes and, for visibleText only, line ends
 * are copied as they are, and every other byte goes to showCharacter, which returns its shown
 * form.
 */
#include "visible.h"

#include "console/text.h"

namespace {

std::string visible(std::string_view text, bool keepLineEnds)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        char byte = text[at];
        if ((byte == '\n' && keepLineEnds) || byte == '\t' || byte == '"' || byte == '\\') {
            shown += byte;
            ++at;
            continue;
        }
        ShownCharacter character = showCharacter(text.substr(at));
        shown += character.text;
        // The step is the length showCharacter reports, so a character of several bytes is taken
        // whole.
        at += character.length;
    }
    return shown;
}

}  // namespace

std::string visibleText(std::string_view text)
{
    return visible(text, true);
}

std::string visibleLine(std::string_view text)
{
    return visible(text, false);
}
