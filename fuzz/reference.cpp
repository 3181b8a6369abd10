#include "reference.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "harness.h"
#include "console/input.h"
#include "console/text.h"
#include "console/input_buffer.h"
#include "console/key.h"

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t digitsAt(std::string_view text, std::size_t at)
{
    std::size_t count = 0;
    while (at + count < text.size() && isDigitChar(text[at + count]))
        ++count;
    return count;
}

void skipBlanks(Reference& reference)
{
    while (!reference.rest.empty() && isBlankChar(reference.rest.front()))
        reference.rest.remove_prefix(1);
}

void dropLine(Reference& reference)
{
    std::size_t lineEnd = reference.rest.find('\n');
    reference.rest.remove_prefix(lineEnd == std::string_view::npos ? reference.rest.size() : lineEnd + 1);
}

// A note, and the rest of the line dropped.
void reject(Reference& reference)
{
    ++reference.notes;
    dropLine(reference);
}

bool startsWithWord(std::string_view text, const char* word)
{
    std::size_t length = std::strlen(word);
    if (text.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if ((text[i] | 0x20) != word[i])
            return false;
    return true;
}

// The length of the number literal at the start of text, 0 when there is none: an optional
// minus, digits with an optional point (at least one digit on either side), an optional complete
// exponent; with words, also inf, infinity and nan (what follows nan, brackets included, is left).
std::size_t literalLength(std::string_view text, bool words, bool& isWord)
{
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    isWord = false;
    if (words) {
        std::string_view tail = text.substr(at);
        isWord = true;
        if (startsWithWord(tail, "infinity"))
            return at + 8;
        if (startsWithWord(tail, "inf"))
            return at + 3;
        if (startsWithWord(tail, "nan"))
            return at + 3;
        isWord = false;
    }
    std::size_t whole = digitsAt(text, at);
    at += whole;
    if (at < text.size() && text[at] == '.') {
        std::size_t fraction = digitsAt(text, at + 1);
        if (whole == 0 && fraction == 0)
            return 0;
        at += 1 + fraction;
    } else if (whole == 0) {
        return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        std::size_t digits = digitsAt(text, exponent);
        if (digits > 0)
            at = exponent + digits;
    }
    return at;
}

enum class Parsed { number, malformed, outOfRange };

// The floating-point number at the start of the rest, taken when it is read. A plus sign may stand
// before it as a minus may; a value too small for the type is read as the C library reads it (0 or
// the nearest subnormal), one too large is out of range.
template <typename Number>
Parsed numberAhead(Reference& reference, bool words, Number& value)
{
    std::string_view rest = reference.rest;
    std::size_t start = rest.size() >= 2 && rest[0] == '+' && rest[1] != '+' && rest[1] != '-' ? 1 : 0;
    bool isWord = false;
    std::size_t length = literalLength(rest.substr(start), words, isWord);
    if (length == 0)
        return Parsed::malformed;
    std::string literal(rest.substr(start, length));
    if constexpr (sizeof(Number) == sizeof(float))
        value = std::strtof(literal.c_str(), nullptr);
    else
        value = std::strtod(literal.c_str(), nullptr);
    if (!isWord && std::isinf(value))
        return Parsed::outOfRange;
    reference.rest.remove_prefix(start + length);
    return Parsed::number;
}

// Skips blanks and line ends; true, with the outcome marked, when input ends there.
bool endedAfterBlanks(Reference& reference, Outcome& outcome)
{
    skipBlanks(reference);
    if (!reference.rest.empty())
        return false;
    outcome.ended = true;
    return true;
}

void readInteger(Reference& reference, Outcome& outcome)
{
    for (;;) {
        if (endedAfterBlanks(reference, outcome))
            return;
        std::string_view rest = reference.rest;
        std::size_t sign = rest[0] == '-' || rest[0] == '+' ? 1 : 0;
        std::size_t end = sign + digitsAt(rest, sign);
        if (end == sign) {
            reject(reference);
            continue;
        }
        long long value = std::strtoll(std::string(rest.substr(0, end)).c_str(), nullptr, 10);
        if (value < INT_MIN || value > INT_MAX) {
            reject(reference);
            continue;
        }
        outcome.integer = value;
        reference.rest.remove_prefix(end);
        return;
    }
}

// How many bytes the UTF-8 character at the start of text takes: a whole valid sequence, or one
// byte for anything else. From the table of valid sequences, not from the layer's code.
std::size_t characterBytes(std::string_view text)
{
    auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
    auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    unsigned first = byte(0);
    if (in(first, 0xC2, 0xDF) && in(byte(1), 0x80, 0xBF))
        return 2;
    bool three = (first == 0xE0 && in(byte(1), 0xA0, 0xBF)) || (in(first, 0xE1, 0xEC) && in(byte(1), 0x80, 0xBF))
        || (first == 0xED && in(byte(1), 0x80, 0x9F)) || (in(first, 0xEE, 0xEF) && in(byte(1), 0x80, 0xBF));
    if (three && in(byte(2), 0x80, 0xBF))
        return 3;
    bool four = (first == 0xF0 && in(byte(1), 0x90, 0xBF)) || (in(first, 0xF1, 0xF3) && in(byte(1), 0x80, 0xBF))
        || (first == 0xF4 && in(byte(1), 0x80, 0x8F));
    if (four && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF))
        return 4;
    return 1;
}

// Keeps the whole characters that fit in the buffer; a note when something did not.
void storeText(Reference& reference, std::string_view text, std::size_t capacity, Outcome& outcome)
{
    std::size_t kept = 0;
    while (kept < text.size()) {
        std::size_t next = characterBytes(text.substr(kept));
        if (kept + next > capacity - 1)
            break;
        kept += next;
    }
    outcome.text = text.substr(0, kept);
    if (kept < text.size())
        ++reference.notes;
}

void readWord(Reference& reference, std::size_t capacity, Outcome& outcome)
{
    if (endedAfterBlanks(reference, outcome))
        return;
    std::size_t end = 0;
    while (end < reference.rest.size() && !isBlankChar(reference.rest[end]))
        ++end;
    storeText(reference, reference.rest.substr(0, end), capacity, outcome);
    reference.rest.remove_prefix(end);
}

void readLine(Reference& reference, std::size_t capacity, Outcome& outcome)
{
    if (reference.rest.empty()) {
        outcome.ended = true;
        return;
    }
    std::size_t lineEnd = reference.rest.find('\n');
    std::string_view line = reference.rest.substr(0, lineEnd);
    // CR LF ends a line as LF does; a CR anywhere else is text.
    if (lineEnd != std::string_view::npos && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    storeText(reference, line, capacity, outcome);
    dropLine(reference);
}

void readFloats(Reference& reference, Outcome& outcome)
{
    int index = 0;
    while (index < 3) {
        if (endedAfterBlanks(reference, outcome))
            return;
        float value = 0;
        if (numberAhead(reference, true, value) != Parsed::number) {
            reject(reference);
            index = 0;
            continue;
        }
        outcome.floats[index++] = value;
        if (index == 3)
            return;
        if (reference.rest.empty()) {
            outcome.ended = true;
            return;
        }
        if (reference.rest[0] != ',') {
            reject(reference);
            index = 0;
            continue;
        }
        reference.rest.remove_prefix(1);
    }
}

void readReal(Reference& reference, Outcome& outcome)
{
    for (;;) {
        if (endedAfterBlanks(reference, outcome))
            return;
        std::string_view rest = reference.rest;
        std::size_t digitAt = rest[0] == '+' || rest[0] == '-' ? 1 : 0;
        bool decimal = rest.size() > digitAt && (isDigitChar(rest[digitAt]) || rest[digitAt] == '.');
        if (decimal && numberAhead(reference, false, outcome.real) == Parsed::number)
            return;
        reject(reference);
    }
}

// How many bytes the key at the start of text takes: after an Escape, ESC [ with parameter bytes
// and a final byte (or ESC [ [ and a letter), ESC O and a byte, or ESC and any one byte; after a
// byte from 0xC0 up, as many continuation bytes as it announces; else one byte. At most 32.
std::size_t keyBytes(std::string_view text)
{
    auto byte = [&](std::size_t at) { return at < text.size() && at < 32 ? static_cast<unsigned char>(text[at]) : -1; };
    unsigned first = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if (first == 0x1b) {
        while (byte(length) == 0x1b)
            ++length;
        int next = byte(length);
        if (next == -1)
            return length;
        ++length;
        if (next == 'O') {
            length += byte(length) == -1 ? 0 : 1;
        } else if (next == '[' && byte(length) == '[') {  // the Linux console's F1 to F5
            ++length;
            length += byte(length) == -1 ? 0 : 1;
        } else if (next == '[') {
            while (byte(length) >= 0x20 && byte(length) <= 0x3f)
                ++length;
            length += byte(length) == -1 ? 0 : 1;
        }
        return length;
    }
    if (first >= 0xc0) {
        std::size_t following = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : 1;
        while (following-- > 0 && byte(length) != -1 && (byte(length) & 0xC0) == 0x80)
            ++length;
    }
    return length;
}

void readKey(Reference& reference, Outcome& outcome)
{
    // What is left of the line an earlier answer was typed on belongs to that answer.
    if (!reference.lineStart) {
        std::size_t lineEnd = reference.rest.find('\n');
        std::string_view rest = reference.rest.substr(0, lineEnd);
        if (rest.find_first_not_of(" \t\n\r\v\f") != std::string_view::npos)
            ++reference.notes;
        dropLine(reference);
    }
    while (!reference.rest.empty() && (reference.rest[0] == '\n' || reference.rest[0] == '\r'))
        reference.rest.remove_prefix(1);
    if (reference.rest.empty()) {
        outcome.ended = true;
        return;
    }
    std::size_t length = keyBytes(reference.rest);
    char c = length == 1 ? reference.rest[0] : '\0';
    reference.rest.remove_prefix(length);
    outcome.text = std::string(1, c);
    if (c >= 0x20 && c < 0x7f)
        outcome.echo = outcome.text;
}

bool sameFloat(double expected, double actual)
{
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual) && std::signbit(expected) == std::signbit(actual);
    return expected == actual && std::signbit(expected) == std::signbit(actual);
}

// A word or line buffer holds the expected text followed by its terminator.
bool bufferHolds(const std::string& buffer, const std::string& text)
{
    return text.size() < buffer.size() && buffer.compare(0, text.size(), text) == 0 && buffer[text.size()] == '\0';
}

bool sameOutcome(const ReadRequest& request, const Outcome& expected, const Outcome& actual)
{
    if (expected.ended != actual.ended || expected.echo != actual.echo)
        return false;
    if (expected.ended)
        return true;
    switch (request.kind) {
    case Read::integer:
        return expected.integer == actual.integer;
    case Read::word:
    case Read::line:
        return bufferHolds(actual.text, expected.text);
    case Read::character:
    case Read::key:
        return expected.text == actual.text;
    case Read::floats:
        for (int i = 0; i < 3; ++i)
            if (!sameFloat(expected.floats[i], actual.floats[i]))
                return false;
        return true;
    case Read::real:
        return sameFloat(expected.real, actual.real);
    case Read::discard:
        return true;
    }
    return false;
}

std::string describe(const ReadRequest& request, const Outcome& outcome)
{
    if (outcome.ended)
        return "end of input";
    std::string echo = outcome.echo.empty() ? "" : " echo \"" + escapedText(outcome.echo, 200) + "\"";
    switch (request.kind) {
    case Read::integer:
        return std::to_string(outcome.integer) + echo;
    case Read::word:
    case Read::line:
    case Read::character:
    case Read::key:
        return "\"" + escapedText(outcome.text, 200) + "\"" + echo;
    case Read::floats:
        return std::to_string(outcome.floats[0]) + ", " + std::to_string(outcome.floats[1]) + ", "
            + std::to_string(outcome.floats[2]) + echo;
    case Read::real:
        return std::to_string(outcome.real) + echo;
    case Read::discard:
        return "(discarded)" + echo;
    }
    return "?";
}

}  // namespace

const char* readName(Read kind)
{
    switch (kind) {
    case Read::integer: return "integer";
    case Read::word: return "word";
    case Read::line: return "line";
    case Read::character: return "character";
    case Read::floats: return "three floats";
    case Read::real: return "real";
    case Read::key: return "key";
    case Read::discard: return "discard";
    }
    return "?";
}

Outcome referenceRead(Reference& reference, const ReadRequest& request)
{
    Outcome outcome;
    std::string_view before = reference.rest;
    switch (request.kind) {
    case Read::integer:
        readInteger(reference, outcome);
        break;
    case Read::word:
        readWord(reference, request.capacity, outcome);
        break;
    case Read::line:
        readLine(reference, request.capacity, outcome);
        break;
    case Read::character:
        outcome.ended = reference.rest.empty();
        if (!outcome.ended) {
            outcome.text = std::string(1, reference.rest[0]);
            reference.rest.remove_prefix(1);
        }
        break;
    case Read::floats:
        readFloats(reference, outcome);
        break;
    case Read::real:
        readReal(reference, outcome);
        break;
    case Read::key:
        readKey(reference, outcome);
        break;
    case Read::discard:
        outcome.ended = reference.rest.empty();
        dropLine(reference);
        break;
    }
    // After a key, or a byte that ends a line, the next key read starts afresh.
    std::size_t taken = before.size() - reference.rest.size();
    if (request.kind == Read::key && !outcome.ended)
        reference.lineStart = true;
    else if (taken > 0)
        reference.lineStart = before[taken - 1] == '\n';
    return outcome;
}

Outcome layerRead(const ReadRequest& request)
{
    Outcome outcome;
    // Word and line buffers are exactly their capacity, so a write past the end is caught.
    std::unique_ptr<char[]> buffer;
    if (request.kind == Read::word || request.kind == Read::line) {
        buffer = std::make_unique<char[]>(request.capacity);
        std::memset(buffer.get(), 0x5A, request.capacity);
    }
    switch (request.kind) {
    case Read::integer:
        if (auto value = readIntOrEnd())
            outcome.integer = *value;
        else
            outcome.ended = true;
        break;
    case Read::word:
        outcome.ended = !readWordOrEnd(buffer.get(), request.capacity, "word");
        outcome.text.assign(buffer.get(), request.capacity);
        break;
    case Read::line:
        outcome.ended = !readLineOrEnd(buffer.get(), request.capacity, "line");
        outcome.text.assign(buffer.get(), request.capacity);
        break;
    case Read::character:
        if (int c = readChar(); c != -1)
            outcome.text = std::string(1, static_cast<char>(c));
        else
            outcome.ended = true;
        break;
    case Read::floats:
        outcome.ended = !readThreeFloatsOrEnd(outcome.floats[0], outcome.floats[1], outcome.floats[2]);
        break;
    case Read::real:
        if (auto value = readDoubleOrEnd())
            outcome.real = *value;
        else
            outcome.ended = true;
        break;
    case Read::key:
        if (auto key = readKeyEchoOrEnd())
            outcome.text = std::string(1, *key);
        else
            outcome.ended = true;
        break;
    case Read::discard:
        outcome.ended = unreadInput().empty();
        discardPendingInput();
        break;
    }
    outcome.echo = takeStandardOutput();
    return outcome;
}

// Both sides hold the same bytes and only ever take from the front, so equal lengths mean equal
// rests unless the layer changed its bytes; the next few bytes are compared for that. (Comparing
// whole rests on every read would make long inputs quadratic.)
void checkSameRest(const Reference& reference, const char* when, Read kind)
{
    constexpr std::size_t compared = 64;
    std::string_view unread = unreadInput();
    if (unread.size() != reference.rest.size() || unread.substr(0, compared) != reference.rest.substr(0, compared))
        finding("%s a %s read the unread input is \"%s\", expected \"%s\"", when, readName(kind),
            escapedText(unread, 200).c_str(), escapedText(reference.rest, 200).c_str());
}

bool checkedRead(Reference& reference, const ReadRequest& request)
{
    checkSameRest(reference, "before", request.kind);
    int notesBefore = reference.notes;
    Outcome expected = referenceRead(reference, request);
    Outcome actual = layerRead(request);
    int notes = takeNoteCount();
    if (!sameOutcome(request, expected, actual))
        finding("%s read (capacity %zu) gave %s, expected %s", readName(request.kind), request.capacity,
            describe(request, actual).c_str(), describe(request, expected).c_str());
    if (notes != reference.notes - notesBefore)
        finding("%s read gave %d notes, expected %d", readName(request.kind), notes, reference.notes - notesBefore);
    checkSameRest(reference, "after", request.kind);
    return !expected.ended;
}

void readUntilEnd(std::string_view text, const std::vector<ReadRequest>& plan)
{
    setCurrentInput(text);
    useInputText(text);
    takeNoteCount();
    takeStandardOutput();
    Reference reference{text};
    // Every read that does not end takes at least one byte, so this many reads always suffice.
    std::size_t readsLeft = text.size() + 1;
    for (std::size_t step = 0; checkedRead(reference, plan[step % plan.size()]); ++step)
        if (readsLeft-- == 0)
            finding("%s reads go on without taking input", readName(plan[step % plan.size()].kind));
    checkNothingEscaped();
}
