#include "console/text.h"
#include "console/terminal.h"

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length a lead byte announces, and the range its first continuation byte must lie in (which
// rules out overlong forms, surrogates and values past U+10FFFF). 0: not a lead byte.
struct Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

Lead leadOf(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// How many bytes of text, at most `available`, continue the sequence that lead announces.
std::size_t validBytes(const unsigned char* text, std::size_t available)
{
    Lead lead = leadOf(text[0]);
    std::size_t valid = 1;
    while (valid < lead.length && valid < available) {
        unsigned char byte = text[valid];
        bool fits = valid == 1 ? byte >= lead.low && byte <= lead.high : isContinuation(byte);
        if (!fits)
            break;
        ++valid;
    }
    return valid;
}

std::size_t sequenceLength(const unsigned char* text, std::size_t available)
{
    Lead lead = leadOf(text[0]);
    if (lead.length == 0)
        return 1;
    return validBytes(text, available) == lead.length ? lead.length : 1;
}

}  // namespace

std::size_t characterLength(const char* text)
{
    return sequenceLength(reinterpret_cast<const unsigned char*>(text), 4);
}

std::size_t characterLength(std::string_view text)
{
    return text.empty() ? 1 : sequenceLength(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::size_t countCharacters(std::string_view text)
{
    auto bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters)
        at += sequenceLength(bytes + at, text.size() - at);
    return characters;
}

std::size_t wholeCharacterLength(std::string_view text, std::string_view following)
{
    if (text.empty() || following.empty())
        return text.size();
    // The last character of text begins at most three bytes back, at a byte that does not
    // continue another.
    auto bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && isContinuation(bytes[start]))
        --start;
    std::size_t inText = text.size() - start;
    Lead lead = leadOf(bytes[start]);
    if (lead.length <= inText || inText + following.size() < lead.length)
        return text.size();
    // That character in full, from its bytes in text and those that followed: cut only if it is
    // a valid one.
    unsigned char whole[4] = {};
    for (std::size_t i = 0; i < lead.length; ++i)
        whole[i] = static_cast<unsigned char>(i < inText ? bytes[start + i] : following[i - inText]);
    return validBytes(whole, lead.length) == lead.length ? start : text.size();
}

namespace {

// The one rule of what text may reach a terminal as it is, for messages and pictures alike: the
// length of the first character of text (not empty) when it is printable ASCII or a whole UTF-8
// character that is no control character, else 0.
std::size_t printableLength(std::string_view text)
{
    auto byte = static_cast<unsigned char>(text[0]);
    std::size_t length = characterLength(text);
    // U+0080 to U+009F are control characters, written C2 80 to C2 9F: as unsafe at a terminal as
    // the ASCII ones.
    bool control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
    if (length > 1)
        return control ? 0 : length;
    return byte >= 0x20 && byte < 0x7F ? 1 : 0;
}

}  // namespace

ShownCharacter showCharacter(std::string_view text)
{
    auto byte = static_cast<unsigned char>(text[0]);
    switch (byte) {
    case '\\': return {"\\\\", 1};
    case '"': return {"\\\"", 1};
    case '\n': return {"\\n", 1};
    case '\r': return {"\\r", 1};
    case '\t': return {"\\t", 1};
    default:
        break;
    }
    ShownCharacter shown{};
    std::size_t length = printableLength(text);
    if (length > 0) {
        for (std::size_t i = 0; i < length; ++i)
            shown.text[i] = text[i];
        shown.length = length;
    } else {
        std::snprintf(shown.text, sizeof shown.text, "\\x%02X", byte);
        shown.length = 1;
    }
    return shown;
}

std::string maskedText(std::string_view text)
{
    std::string masked;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = printableLength(text.substr(at));
        if (length > 0)
            masked.append(text, at, length);
        else
            masked += '?';
        at += length > 0 ? length : 1;
    }
    return masked;
}

std::string characterLiteral(std::string_view character)
{
    if (character.empty())
        return "'\\0'";
    switch (character[0]) {
    case '\'': return "'\\''";
    case '\\': return "'\\\\'";
    case '\0': return "'\\0'";
    case '\a': return "'\\a'";
    case '\b': return "'\\b'";
    case '\f': return "'\\f'";
    case '\n': return "'\\n'";
    case '\r': return "'\\r'";
    case '\t': return "'\\t'";
    case '\v': return "'\\v'";
    default:
        break;
    }
    std::string literal = "'";
    if (printableLength(character) == character.size()) {
        literal += character;
    } else {
        for (char byte : character) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
            literal += escaped;
        }
    }
    return literal + "'";
}

QuotedText quoteText(std::string_view text)
{
    QuotedText quoted{};
    std::size_t length = 0;
    auto add = [&](const char* part) {
        for (; *part != '\0'; ++part)
            quoted.text[length++] = *part;
    };
    add("\"");
    std::size_t at = 0;
    for (; at < text.size(); ) {
        ShownCharacter shown = showCharacter(text.substr(at));
        if (at + shown.length > QuotedText::shown)
            break;
        add(shown.text);
        at += shown.length;
    }
    if (at < text.size())
        add("...");
    add("\"");
    quoted.text[length] = '\0';
    return quoted;
}

std::string escapedText(std::string_view text, std::size_t limit)
{
    std::string result;
    std::size_t at = 0;
    while (at < text.size() && at < limit) {
        ShownCharacter shown = showCharacter(text.substr(at));
        result += shown.text;
        at += shown.length;
    }
    if (at < text.size())
        result += "...(" + std::to_string(text.size()) + " bytes)";
    return result;
}

AddressText addressText(const void* address)
{
    AddressText text{};
    std::snprintf(text.digits, sizeof text.digits, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
        reinterpret_cast<std::uintptr_t>(address));
    return text;
}

unsigned long long pictureNumber(const char* digits)
{
    std::string_view typed(digits);
    unsigned long long number = 0;
    if (typed.empty() || typed.size() > 18 || typed.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    std::from_chars(typed.data(), typed.data() + typed.size(), number);
    return number;
}

PauseAnswer pauseLineAnswer(const char* line)
{
    using Kind = PauseAnswer::Kind;
    std::string_view answer = line != nullptr ? line : "q";
    if (answer == "q" || answer == "Q")
        return {Kind::noMorePauses};
    if (answer == "<" || answer == ">")
        return {answer == "<" ? Kind::back : Kind::forward};
    unsigned long long picture = pictureNumber(line + (answer.starts_with('#') ? 1 : 0));
    if (picture != 0)
        return {Kind::jump, picture};
    return {Kind::goOn};
}
