#include "input.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "input_buffer.h"
#include "platform.h"
#include "program.h"

namespace {

constexpr std::size_t bufferSize = std::size_t{1} << 16;

// A number longer than this is not read as one: it is reported out of range.
constexpr std::size_t longestNumber = 512;

// How far past that length a number is looked at, so that a window's end never cuts an exponent
// ("e+5") in two and leaves its tail for the next read.
constexpr std::size_t numberLookahead = 3;

struct InputBuffer {
    std::string bytes;      // sized by the first fill(), so a program that cannot have it can say so
    std::size_t start = 0;  // next unread byte
    std::size_t end = 0;    // one past the last buffered byte
    bool ended = false;     // the source has nothing more to give
};

InputBuffer input;

// Sizes the buffer; memory that cannot be had ends the program as a node's would.
void resizeBuffer(std::size_t size)
{
    try {
        input.bytes.resize(size);
    } catch (const std::bad_alloc&) {
        exitOutOfMemory();
    }
}

// Reads more from standard input after what is buffered. Returns false at end of input.
bool fill()
{
    if (input.ended)
        return false;
    if (input.start > 0) {
        input.bytes.erase(0, input.start);
        input.end -= input.start;
        input.start = 0;
    }
    if (input.bytes.size() < input.end + bufferSize / 2)
        resizeBuffer(input.end + bufferSize);
    // The flush rule: everything printed is on the screen before the program waits.
    if (!inputWaiting(0))
        std::fflush(stdout);
    long count = readBytes(0, input.bytes.data() + input.end, input.bytes.size() - input.end);
    if (count <= 0) {
        // A read error (a terminal hung up) ends input as surely as end of file does.
        input.ended = true;
        return false;
    }
    input.end += static_cast<std::size_t>(count);
    return true;
}

// The unread bytes from the next one up to the first blank or line end, at most `limit` of them,
// all in the buffer at once. The view may stop short of a blank only at the limit or at the end
// of input.
std::string_view tokenAhead(std::size_t limit)
{
    for (;;) {
        std::size_t scanned = input.start;
        while (scanned < input.end && scanned - input.start < limit && !isBlank(input.bytes[scanned]))
            ++scanned;
        if (scanned < input.end || scanned - input.start == limit || !fill())
            return std::string_view(input.bytes).substr(input.start, scanned - input.start);
    }
}

// What the person typed, for a note: at most 40 characters, unprintable ones escaped. Kept in
// the record itself, so a note needs no memory even when memory has run out.
struct Quoted {
    static constexpr std::size_t shown = 40;
    char text[2 + 4 * shown + 3 + 1];  // quotes, each character escaped at worst, "...", end
};

Quoted quoted(std::string_view text)
{
    Quoted result{};
    std::size_t length = 0;
    auto add = [&](const char* part) {
        for (; *part != '\0'; ++part)
            result.text[length++] = *part;
    };
    add("\"");
    for (std::size_t i = 0; i < text.size() && i < Quoted::shown; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        char shownCharacter[8] = {static_cast<char>(c), '\0'};
        if (c == '"' || c == '\\')
            std::snprintf(shownCharacter, sizeof shownCharacter, "\\%c", c);
        else if (c < 0x20 || c >= 0x7f)
            std::snprintf(shownCharacter, sizeof shownCharacter, "\\x%02X", c);
        add(shownCharacter);
    }
    if (text.size() > Quoted::shown)
        add("...");
    add("\"");
    result.text[length] = '\0';
    return result;
}

// Reports the word at the read position, then drops the rest of its line.
void rejectInput(const char* problem, const char* expected)
{
    note("%s %s; expected %s", quoted(tokenAhead(longestNumber)).text, problem, expected);
    dropRestOfLine();
}

// A character to continue the line; anything else is reported and its line dropped.
void rejectSeparator(char separator, const char* expected)
{
    if (isBlank(peekInput())) {
        note("'%c' must follow each number directly; expected %s", separator, expected);
        dropRestOfLine();
    } else {
        rejectInput("does not follow the form", expected);
    }
}

constexpr const char* wholeNumber = "a whole number from -2147483648 to 2147483647";

// A plus sign is taken only when a digit or point follows, as the library's own parser has no plus.
const char* afterPlusSign(const char* first, const char* last)
{
    if (last - first >= 2 && first[0] == '+' && ((first[1] >= '0' && first[1] <= '9') || first[1] == '.'))
        return first + 1;
    return first;
}

// The outcome of parsing one number at the read position.
enum class Parsed { number, malformed, outOfRange };

template <typename Number, typename... Format>
Parsed parseNumberAhead(Number& value, Format... format)
{
    std::string_view token = tokenAhead(longestNumber + numberLookahead);
    const char* first = token.data();
    const char* last = first + token.size();
    auto [stop, error] = std::from_chars(afterPlusSign(first, last), last, value, format...);
    if (error == std::errc::invalid_argument)
        return Parsed::malformed;
    if (error == std::errc::result_out_of_range || static_cast<std::size_t>(stop - first) >= longestNumber)
        return Parsed::outOfRange;
    input.start += static_cast<std::size_t>(stop - first);
    return Parsed::number;
}

std::optional<float> parseFloat(const char* expected)
{
    float value = 0;
    switch (parseNumberAhead(value, std::chars_format::general)) {
    case Parsed::number:
        return value;
    case Parsed::malformed:
        rejectInput("is not a number", expected);
        return std::nullopt;
    case Parsed::outOfRange:
        rejectInput("is out of range", expected);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

int peekInput()
{
    if (input.start == input.end && !fill())
        return -1;
    return static_cast<unsigned char>(input.bytes[input.start]);
}

void takeInput()
{
    ++input.start;
}

void dropRestOfLine()
{
    for (;;) {
        std::string_view rest = std::string_view(input.bytes).substr(input.start, input.end - input.start);
        std::size_t lineEnd = rest.find('\n');
        if (lineEnd != std::string_view::npos) {
            input.start += lineEnd + 1;
            return;
        }
        input.start = input.end;
        if (!fill())
            return;
    }
}

int skipBlanks()
{
    int c = peekInput();
    while (c != -1 && isBlank(c)) {
        takeInput();
        c = peekInput();
    }
    return c;
}

void exitInputEnded(const char* what)
{
    exitWithNote(statusInputEnded, "input ended while waiting for a %s", what);
}

std::optional<int> readIntOrEnd()
{
    for (;;) {
        if (skipBlanks() == -1)
            return std::nullopt;
        int value = 0;
        switch (parseNumberAhead(value)) {
        case Parsed::number:
            return value;
        case Parsed::malformed:
            rejectInput("is not a whole number", wholeNumber);
            break;
        case Parsed::outOfRange:
            rejectInput("is out of range", wholeNumber);
            break;
        }
    }
}

int readInt()
{
    std::optional<int> value = readIntOrEnd();
    if (!value)
        exitInputEnded("number");
    return *value;
}

bool readWordOrEnd(char* buffer, std::size_t capacity, const char* what)
{
    int c = skipBlanks();
    if (c == -1)
        return false;
    std::size_t length = 0;
    bool shortened = false;
    for (; c != -1 && !isBlank(c); c = peekInput()) {
        if (length + 1 < capacity)
            buffer[length++] = static_cast<char>(c);
        else
            shortened = true;
        takeInput();
    }
    buffer[length] = '\0';
    if (shortened)
        note("the %s was shortened to its first %zu characters", what, capacity - 1);
    return true;
}

void readWord(char* buffer, std::size_t capacity, const char* what)
{
    if (!readWordOrEnd(buffer, capacity, what))
        exitInputEnded(what);
}

bool readLineOrEnd(char* buffer, std::size_t capacity, const char* what)
{
    int c = peekInput();
    if (c == -1)
        return false;
    std::size_t length = 0;
    bool shortened = false;
    auto keep = [&](char kept) {
        if (length + 1 < capacity)
            buffer[length++] = kept;
        else
            shortened = true;
    };
    for (; c != -1; c = peekInput()) {
        takeInput();
        if (c == '\n')
            break;
        // A CR right before the LF is part of the line end; anywhere else it is text.
        if (c == '\r' && peekInput() == '\n')
            continue;
        keep(static_cast<char>(c));
    }
    buffer[length] = '\0';
    if (shortened)
        note("the %s was shortened to its first %zu characters", what, capacity - 1);
    return true;
}

void readLine(char* buffer, std::size_t capacity, const char* what)
{
    if (!readLineOrEnd(buffer, capacity, what))
        exitInputEnded(what);
}

std::optional<char> readCharOrEnd()
{
    int c = peekInput();
    if (c == -1)
        return std::nullopt;
    takeInput();
    return static_cast<char>(c);
}

void discardPendingInput()
{
    dropRestOfLine();
}

bool readFloatsOrEnd(float* values, int count, char separator, const char* form)
{
    int index = 0;
    while (index < count) {
        if (skipBlanks() == -1)
            return false;
        std::optional<float> value = parseFloat(form);
        if (!value) {
            index = 0;  // the line is dropped; the whole form is read again
            continue;
        }
        values[index++] = *value;
        if (index == count)
            break;
        int next = peekInput();
        if (next == -1)
            return false;
        if (next != separator) {
            rejectSeparator(separator, form);
            index = 0;
            continue;
        }
        takeInput();
    }
    return true;
}

void readFloats(float* values, int count, char separator, const char* form)
{
    if (!readFloatsOrEnd(values, count, separator, form))
        exitInputEnded("number");
}

std::optional<double> readDoubleOrEnd()
{
    constexpr const char* expected = "a number such as 2.5 or -1e3";
    for (;;) {
        int c = skipBlanks();
        if (c == -1)
            return std::nullopt;
        // Only decimal notation: a sign, then a digit or a point (no words such as inf).
        std::string_view token = tokenAhead(2);
        std::size_t digitAt = (c == '+' || c == '-') ? 1 : 0;
        bool decimal = token.size() > digitAt
            && ((token[digitAt] >= '0' && token[digitAt] <= '9') || token[digitAt] == '.');
        double value = 0;
        Parsed parsed = decimal ? parseNumberAhead(value, std::chars_format::general) : Parsed::malformed;
        if (parsed == Parsed::number)
            return value;
        rejectInput(parsed == Parsed::outOfRange ? "is out of range" : "is not a number", expected);
    }
}

double readDouble()
{
    std::optional<double> value = readDoubleOrEnd();
    if (!value)
        exitInputEnded("number");
    return *value;
}

void useInputText(std::string_view text)
{
    input.bytes.assign(text);
    input.start = 0;
    input.end = text.size();
    input.ended = true;
}

std::string_view unreadInput()
{
    return std::string_view(input.bytes).substr(input.start, input.end - input.start);
}
