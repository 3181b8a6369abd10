#include "visible.h"

#include "console/text.h"

std::string visibleText(std::string_view text)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        char byte = text[at];
        if (byte == '\n' || byte == '\t' || byte == '"' || byte == '\\') {
            shown += byte;
            ++at;
            continue;
        }
        ShownCharacter character = showCharacter(text.substr(at));
        shown += character.text;
        at += character.length;
    }
    return shown;
}
