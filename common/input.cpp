#include "input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "input_internal.h"
#include "platform.h"
#include "program.h"
#include "text.h"

namespace {

constexpr std::size_t bufferSize = std::size_t{1} << 16;

struct InputBuffer {
    // Static storage: the buffer is there before the first read, so there is nothing to allocate
    // and nothing that can fail.
    char bytes[bufferSize];
    std::size_t start = 0;       // next unread byte
    std::size_t end = 0;         // one past the last buffered byte
    // The bytes from keyModeStart to keyModeEnd came in key mode (see addKeyModeInput); those
    // before echoedEnd have been shown already.
    std::size_t keyModeStart = 0;
    std::size_t keyModeEnd = 0;
    std::size_t echoedEnd = 0;
    void (*echo)(const char* bytes, std::size_t count) = nullptr;
    bool ended = false;          // the source has nothing more to give
    bool lineStart = true;       // the last byte taken ended a line, or none was taken yet
    bool fromText = false;       // tests: the bytes come from `text`, not standard input
    std::string_view text;
};

InputBuffer input;

// Moves the unread bytes to the front, making room after them.
void compact()
{
    if (input.start == 0)
        return;
    std::memmove(input.bytes, input.bytes + input.start, input.end - input.start);
    input.end -= input.start;
    for (std::size_t* offset : {&input.keyModeStart, &input.keyModeEnd, &input.echoedEnd})
        *offset = *offset > input.start ? *offset - input.start : 0;
    input.start = 0;
}

// Reads more from standard input after what is buffered. Returns false at end of input.
bool fill()
{
    if (input.ended)
        return false;
    compact();
    if (input.end == bufferSize)
        return true;  // full of unread bytes already
    std::size_t room = bufferSize - input.end;
    if (input.fromText) {
        std::size_t count = std::min(room, input.text.size());
        std::memcpy(input.bytes + input.end, input.text.data(), count);
        input.text.remove_prefix(count);
        input.end += count;
        input.ended = count == 0;
        return count > 0;
    }
    // The flush rule: everything printed is on the screen before the program waits. Output that
    // failed is noticed here too, even when input is waiting and nothing needs flushing.
    if (!inputWaiting() || std::ferror(stdout))
        flushStandardOutput();
    long count = readInput(input.bytes + input.end, room);
    if (count < 0)
        exitWithNote(statusInputFailed, "cannot read standard input: %s", std::strerror(errno));
    if (count == 0) {
        input.ended = true;
        return false;
    }
    input.end += static_cast<std::size_t>(count);
    return true;
}

// Takes `count` buffered bytes. Bytes that came in key mode are shown as the terminal would have
// shown them, a line at a time: a line is shown whole when a read takes the first of its bytes,
// so each answer shows after its question, as if typed there.
void consume(std::size_t count)
{
    if (count == 0)
        return;
    std::size_t taken = input.start + count;
    if (input.echo != nullptr && taken > input.echoedEnd && input.echoedEnd < input.keyModeEnd) {
        std::size_t last = std::min(taken, input.keyModeEnd) - 1;
        auto* lineEnd = static_cast<const char*>(std::memchr(input.bytes + last, '\n', input.keyModeEnd - last));
        std::size_t shownEnd = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - input.bytes) + 1 : input.keyModeEnd;
        input.echo(input.bytes + input.echoedEnd, shownEnd - input.echoedEnd);
        input.echoedEnd = shownEnd;
    }
    input.start = taken;
    input.lineStart = input.bytes[taken - 1] == '\n';
}

// The word at the read position as a note quotes it, without taking it: `taken` holds what a read
// has already taken of it.
QuotedText quoteWordAhead(std::string_view taken)
{
    char word[QuotedText::shown + 1];
    std::size_t length = std::min(taken.size(), sizeof word);
    if (length > 0)
        std::memcpy(word, taken.data(), length);
    for (std::size_t ahead = 0; length < sizeof word; ++ahead) {
        int c = peekAhead(ahead);
        if (c == -1 || isBlank(c))
            break;
        word[length++] = static_cast<char>(c);
    }
    return quoteText(std::string_view(word, length));
}

constexpr const char* wholeNumber = "a whole number from -2147483648 to 2147483647";

}  // namespace

// The byte `ahead` places past the read position, reading more when needed; -1 when input ends
// before it. ahead stays small (a sign, an exponent, a quoted word), far below the buffer's size.
int peekAhead(std::size_t ahead)
{
    while (input.end - input.start <= ahead)
        if (!fill())
            return -1;
    return static_cast<unsigned char>(input.bytes[input.start + ahead]);
}

// Reports the word at the read position (after what was taken of it), then drops its line.
void rejectInput(const char* problem, const char* expected, std::string_view taken)
{
    note("%s %s; expected %s", quoteWordAhead(taken).text, problem, expected);
    discardPendingInput();
}

void Taken::take()
{
    if (length < sizeof text)
        text[length++] = input.bytes[input.start];
    consume(1);
}

// A sign, taken when a digit (or, with `point`, a point and a digit) follows it. Returns whether
// one of those starts at the read position, and what the sign was.
bool takeSign(bool point, bool& negative, Taken& taken)
{
    int c = peekAhead(0);
    std::size_t at = (c == '-' || c == '+') ? 1 : 0;
    int first = peekAhead(at);
    bool starts = isDigit(first) || (point && first == '.' && isDigit(peekAhead(at + 1)));
    if (starts && at == 1) {
        negative = c == '-';
        taken.take();
    }
    return starts;
}

void rejectNumber(Parsed parsed, const char* notANumber, const char* expected, const Taken& taken)
{
    rejectInput(parsed == Parsed::outOfRange ? "is out of range" : notANumber, expected, taken.view());
}

namespace {

// A whole number of any length: leading zeros do not count, and its value decides whether it is
// in range. The digits are taken as they come, so a number longer than the buffer is read too.
Parsed takeInteger(int& value, Taken& taken)
{
    bool negative = false;
    if (!takeSign(false, negative, taken))
        return Parsed::malformed;
    // The sign and at most eleven significant digits: more digits than that are out of range.
    char digits[1 + 11];
    std::size_t length = 0;
    if (negative)
        digits[length++] = '-';
    std::size_t significant = 0;
    bool tooLong = false;
    for (int c = peekAhead(0); isDigit(c); c = peekAhead(0)) {
        if (c != '0' || significant > 0) {
            if (significant < 11)
                digits[length++] = static_cast<char>(c);
            else
                tooLong = true;
            ++significant;
        }
        taken.take();
    }
    if (significant == 0)
        digits[length++] = '0';
    if (tooLong)
        return Parsed::outOfRange;
    auto [stop, error] = std::from_chars(digits, digits + length, value);
    return error == std::errc{} ? Parsed::number : Parsed::outOfRange;
}

// The common case, read straight from the buffer: a number within range whose end is buffered.
// Anything else (no number, a value out of range, a number cut by the end of the buffer) is left
// to takeInteger, which reads any length and reports what it cannot read.
bool takeBufferedInteger(int& value)
{
    const char* first = input.bytes + input.start;
    const char* last = input.bytes + input.end;
    const char* from = *first == '+' ? first + 1 : first;
    if (from == last || (*from == '-' && first != from))
        return false;
    auto [stop, error] = std::from_chars(from, last, value);
    if (error != std::errc{} || stop == last)
        return false;
    consume(static_cast<std::size_t>(stop - first));
    return true;
}

}  // namespace

int peekInput()
{
    return peekAhead(0);
}

void takeInput()
{
    consume(1);
}

int skipBlanks()
{
    for (;;) {
        std::size_t at = input.start;
        while (at < input.end && isBlank(input.bytes[at]))
            ++at;
        consume(at - input.start);
        if (input.start < input.end)
            return static_cast<unsigned char>(input.bytes[input.start]);
        if (!fill())
            return -1;
    }
}

void discardPendingInput()
{
    for (;;) {
        auto* lineEnd = static_cast<const char*>(
            std::memchr(input.bytes + input.start, '\n', input.end - input.start));
        if (lineEnd != nullptr) {
            consume(static_cast<std::size_t>(lineEnd - input.bytes) + 1 - input.start);
            return;
        }
        consume(input.end - input.start);
        if (!fill())
            return;
    }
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
        if (takeBufferedInteger(value))
            return value;
        Taken taken;
        Parsed parsed = takeInteger(value, taken);
        if (parsed == Parsed::number)
            return value;
        rejectNumber(parsed, "is not a whole number", wholeNumber, taken);
    }
}

int readInt()
{
    return valueOrExit(readIntOrEnd(), "number");
}

// The text a word or line read keeps: what fits its buffer, cut only between characters.
struct KeptText {
    char* buffer;
    std::size_t capacity;
    std::size_t length = 0;
    char dropped[3] = {};  // the first bytes that did not fit
    std::size_t droppedLength = 0;
    bool shortened = false;

    void keep(char c)
    {
        if (length + 1 < capacity && !shortened) {
            buffer[length++] = c;
            return;
        }
        shortened = true;
        if (droppedLength < sizeof dropped)
            dropped[droppedLength++] = c;
    }
    void finish(const char* what)
    {
        if (shortened)
            length = wholeCharacterLength(std::string_view(buffer, length), std::string_view(dropped, droppedLength));
        buffer[length] = '\0';
        if (shortened)
            note("the %s was shortened to its first %zu characters", what,
                countCharacters(std::string_view(buffer, length)));
    }
};

bool readWordOrEnd(char* buffer, std::size_t capacity, const char* what)
{
    int c = skipBlanks();
    if (c == -1)
        return false;
    KeptText kept{buffer, capacity};
    for (; c != -1 && !isBlank(c); c = peekInput()) {
        kept.keep(static_cast<char>(c));
        consume(1);
    }
    kept.finish(what);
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
    KeptText kept{buffer, capacity};
    for (; c != -1; c = peekInput()) {
        consume(1);
        if (c == '\n')
            break;
        // A CR right before the LF is part of the line end; anywhere else it is text.
        if (c == '\r' && peekInput() == '\n')
            continue;
        kept.keep(static_cast<char>(c));
    }
    kept.finish(what);
    return true;
}

void readLine(char* buffer, std::size_t capacity, const char* what)
{
    if (!readLineOrEnd(buffer, capacity, what))
        exitInputEnded(what);
}

int readChar()
{
    int c = peekInput();
    if (c != -1)
        consume(1);
    return c;
}

InputRoom inputRoom()
{
    compact();
    return {input.bytes + input.end, bufferSize - input.end};
}

void addKeyModeInput(std::size_t count, void (*echo)(const char* bytes, std::size_t count))
{
    if (input.keyModeEnd != input.end || input.keyModeEnd <= input.start)
        input.keyModeStart = input.echoedEnd = input.end;
    input.end += count;
    input.keyModeEnd = input.end;
    input.echo = echo;
}

void addLineModeInput(std::size_t count)
{
    input.end += count;
}

bool nextCameInKeyMode()
{
    return input.start >= input.keyModeStart && input.start < input.keyModeEnd;
}

bool inputBuffered()
{
    return input.start < input.end;
}

bool atLineStart()
{
    return input.lineStart;
}

int bufferedByte(std::size_t ahead)
{
    if (input.end - input.start <= ahead)
        return -1;
    return static_cast<unsigned char>(input.bytes[input.start + ahead]);
}

void takeKeyBytes(std::size_t count)
{
    input.start += count;
    input.echoedEnd = std::max(input.echoedEnd, input.start);
    input.lineStart = true;
}

void useInputText(std::string_view text)
{
    input.start = input.end = input.keyModeStart = input.keyModeEnd = input.echoedEnd = 0;
    input.ended = false;
    input.lineStart = true;
    input.fromText = true;
    input.text = text;
}

std::string_view unreadInput()
{
    // What is buffered, then the rest of the text: the test text is read into the buffer only as
    // the reads need it, so it is all there when it fits.
    fill();
    return std::string_view(input.bytes + input.start, input.end - input.start);
}
