#include "console/input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "console/input_buffer.h"
#include "console/terminal.h"
#include "console/text.h"
#include "runtime/platform.h"
#include "runtime/program.h"

namespace {

constexpr std::size_t bufferSize = std::size_t{1} << 16;

struct InputBuffer {
    // Static storage: the buffer is there before the first read, so there is nothing to allocate
    // and nothing that can fail.
    char bytes[bufferSize];
    std::size_t start = 0;  // next unread byte
    std::size_t end = 0;    // one past the last buffered byte
    // The bytes from keyModeStart to keyModeEnd came in key mode (see addInput); those before
    // shownEnd have been shown on the terminal already.
    std::size_t keyModeStart = 0;
    std::size_t keyModeEnd = 0;
    std::size_t shownEnd = 0;
    std::size_t watchedEnd = 0;  // the bytes before it have been handed to inputWatch
    bool ended = false;     // the source has nothing more to give
    int readError = 0;      // why a read of standard input failed; 0: none did
    bool lineStart = true;  // the last byte taken ended a line, or none was taken yet
    bool fromText = false;  // tests: the bytes come from `text`, not standard input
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
    for (std::size_t* offset : {&input.keyModeStart, &input.keyModeEnd, &input.shownEnd, &input.watchedEnd})
        *offset = *offset > input.start ? *offset - input.start : 0;
    input.start = 0;
}

// Where bytes that came in key mode are shown (showKeyModeInputWith).
void (*showKeyModeInput)(const char* bytes, std::size_t count) = showOnTerminal;

// Reads more from standard input after what is buffered. Returns false at end of input, and when
// a read fails (readError then says why).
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
    // Keys pressed in key mode that begin the line still being typed (a key typed at a pause of
    // --step) show before the rest of the line, in the order they were typed.
    if (!inputWaiting() && input.shownEnd < input.keyModeEnd && input.keyModeEnd == input.end) {
        std::size_t from = std::max(input.shownEnd, input.start);
        showKeyModeInput(input.bytes + from, input.end - from);
        input.shownEnd = input.end;
    }
    long count = readInput(input.bytes + input.end, room);
    if (count <= 0) {
        input.ended = true;
        input.readError = count < 0 ? errno : 0;
        return false;
    }
    input.end += static_cast<std::size_t>(count);
    return true;
}

void (*inputWatch)(const char* bytes, std::size_t count) = nullptr;

// Hands the bytes taken up to `taken` to inputWatch, with the blanks and line end after them
// where they are buffered: an answer and its line end together.
void watchTaken(std::size_t taken)
{
    if (inputWatch == nullptr || taken <= input.watchedEnd)
        return;
    std::size_t from = std::max(input.watchedEnd, input.start);
    std::size_t to = taken;
    while (to < input.end && (input.bytes[to] == ' ' || input.bytes[to] == '\t' || input.bytes[to] == '\r'))
        ++to;
    to = to < input.end && input.bytes[to] == '\n' ? to + 1 : taken;
    input.watchedEnd = to;
    inputWatch(input.bytes + from, to - from);
}

// Takes `count` buffered bytes. Bytes that came in key mode are shown as the terminal would have
// shown them, a line at a time: a line is shown whole when a read takes the first of its bytes,
// so each answer shows after its question, as if typed there.
void consume(std::size_t count)
{
    if (count == 0)
        return;
    std::size_t taken = input.start + count;
    if (taken > input.shownEnd && input.shownEnd < input.keyModeEnd) {
        std::size_t last = std::min(taken, input.keyModeEnd) - 1;
        auto* lineEnd = static_cast<const char*>(std::memchr(input.bytes + last, '\n', input.keyModeEnd - last));
        std::size_t shownTo = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - input.bytes) + 1 : input.keyModeEnd;
        // What was printed before (the question) shows first.
        flushStandardOutput();
        showKeyModeInput(input.bytes + input.shownEnd, shownTo - input.shownEnd);
        input.shownEnd = shownTo;
    }
    watchTaken(taken);
    input.start = taken;
    input.lineStart = input.bytes[taken - 1] == '\n';
}

// The word at the read position as a note quotes it, without taking it.
QuotedText quoteWordAhead()
{
    char word[QuotedText::shown + 1];
    std::size_t length = 0;
    for (int c = peekAhead(0); length < sizeof word && c != -1 && !isBlank(c); c = peekAhead(length))
        word[length++] = static_cast<char>(c);
    return quoteText(std::string_view(word, length));
}

constexpr const char* wholeNumber = "a whole number from -2147483648 to 2147483647";

// A whole number at the read position, not yet taken: its value and length, or why it is none.
struct Integer {
    enum class Kind { number, malformed, outOfRange, tooLong } kind;
    int value = 0;
    std::size_t length = 0;
};

Integer integerAhead()
{
    NumberText number = numberAhead(isDigit);
    if (number.tooLong)
        return {Integer::Kind::tooLong};
    const char* first = number.text;
    const char* last = number.text + number.length;
    // from_chars takes a minus sign but not a plus.
    if (first != last && *first == '+')
        ++first;
    Integer integer{Integer::Kind::number};
    auto [stop, error] = std::from_chars(first, last, integer.value);
    if (error == std::errc::invalid_argument)
        return {Integer::Kind::malformed};
    if (error == std::errc::result_out_of_range)
        return {Integer::Kind::outOfRange};
    integer.length = static_cast<std::size_t>(stop - number.text);
    return integer;
}

void rejectInteger(Integer::Kind kind, const char* expected)
{
    rejectInput(kind == Integer::Kind::malformed ? "is not a whole number"
            : kind == Integer::Kind::tooLong     ? "is too long"
                                                 : "is out of range",
        expected);
}

// The text a word or line read keeps: what fits its buffer, cut only between characters.
struct KeptText {
    char* buffer;
    std::size_t capacity;
    std::size_t length = 0;
    char dropped[3] = {};  // the first bytes that did not fit
    std::size_t droppedLength = 0;
    bool shortened = false;

    void keep(const char* bytes, std::size_t count)
    {
        if (!shortened) {
            std::size_t copied = std::min(count, capacity - 1 - length);
            std::memcpy(buffer + length, bytes, copied);
            length += copied;
            if (copied == count)
                return;
            shortened = true;
            bytes += copied;
            count -= copied;
        }
        for (; droppedLength < sizeof dropped && count > 0; --count)
            dropped[droppedLength++] = *bytes++;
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

}  // namespace

int peekAhead(std::size_t ahead)
{
    while (input.end - input.start <= ahead)
        if (!fill())
            return -1;
    return static_cast<unsigned char>(input.bytes[input.start + ahead]);
}

int peekInput()
{
    return peekAhead(0);
}

void takeInput(std::size_t count)
{
    consume(count);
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

NumberText numberAhead(bool (*continues)(int c))
{
    std::size_t length = 0;
    for (;;) {
        const char* first = input.bytes + input.start;
        std::size_t buffered = input.end - input.start;
        if (length == 0 && buffered > 0 && (first[0] == '+' || first[0] == '-'))
            length = 1;
        while (length < buffered && continues(static_cast<unsigned char>(first[length])))
            ++length;
        if (length < buffered)
            return {first, length, false};
        if (buffered == bufferSize)
            return {first, length, true};
        if (!fill())
            return {input.bytes + input.start, length, false};
    }
}

void rejectInput(const char* problem, const char* expected)
{
    note("%s %s; expected %s", quoteWordAhead().text, problem, expected);
    discardPendingInput();
}

void discardPendingInput()
{
    for (;;) {
        auto* lineEnd = static_cast<const char*>(std::memchr(input.bytes + input.start, '\n', input.end - input.start));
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
    if (input.readError != 0)
        exitWithNote(statusInputFailed, "cannot read standard input: %s", std::strerror(input.readError));
    exitWithNote(statusInputEnded, "input ended while waiting for a %s", what);
}

std::optional<int> readIntOrEnd()
{
    for (;;) {
        if (skipBlanks() == -1)
            return std::nullopt;
        Integer integer = integerAhead();
        if (integer.kind == Integer::Kind::number) {
            consume(integer.length);
            return integer.value;
        }
        rejectInteger(integer.kind, wholeNumber);
    }
}

int readInt()
{
    return valueOrExit(readIntOrEnd(), "number");
}

std::optional<int> readIntInRangeOrEnd(int lowest, int highest)
{
    char expected[64];
    std::snprintf(expected, sizeof expected, "a whole number from %d to %d", lowest, highest);
    for (;;) {
        if (skipBlanks() == -1)
            return std::nullopt;
        Integer integer = integerAhead();
        if (integer.kind == Integer::Kind::number && (integer.value < lowest || integer.value > highest))
            integer.kind = Integer::Kind::outOfRange;
        if (integer.kind == Integer::Kind::number) {
            consume(integer.length);
            return integer.value;
        }
        rejectInteger(integer.kind, expected);
    }
}

int readIntInRange(int lowest, int highest)
{
    return valueOrExit(readIntInRangeOrEnd(lowest, highest), "number");
}

bool readWordOrEnd(char* buffer, std::size_t capacity, const char* what)
{
    if (skipBlanks() == -1)
        return false;
    KeptText kept{buffer, capacity};
    for (;;) {
        const char* first = input.bytes + input.start;
        const char* last = input.bytes + input.end;
        const char* stop = std::find_if(first, last, [](char c) { return isBlank(static_cast<unsigned char>(c)); });
        kept.keep(first, static_cast<std::size_t>(stop - first));
        consume(static_cast<std::size_t>(stop - first));
        if (stop != last || !fill())
            break;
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
    if (peekInput() == -1)
        return false;
    KeptText kept{buffer, capacity};
    for (;;) {
        const char* first = input.bytes + input.start;
        std::size_t buffered = input.end - input.start;
        auto* lineEnd = static_cast<const char*>(std::memchr(first, '\n', buffered));
        if (lineEnd != nullptr) {
            // A CR right before the LF is part of the line end; anywhere else it is text.
            auto length = static_cast<std::size_t>(lineEnd - first);
            kept.keep(first, length > 0 && first[length - 1] == '\r' ? length - 1 : length);
            consume(length + 1);
            break;
        }
        // No line end buffered yet: a CR at the very end waits for the byte after it to tell.
        std::size_t text = buffered > 0 && first[buffered - 1] == '\r' ? buffered - 1 : buffered;
        kept.keep(first, text);
        consume(text);
        if (!fill()) {
            kept.keep(input.bytes + input.start, input.end - input.start);
            consume(input.end - input.start);
            break;
        }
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
    else if (input.readError != 0)
        note("cannot read standard input: %s", std::strerror(input.readError));
    return c;
}

InputRoom inputRoom()
{
    compact();
    return {input.bytes + input.end, bufferSize - input.end};
}

void addInput(std::size_t count, bool cameInKeyMode)
{
    if (cameInKeyMode && (input.keyModeEnd != input.end || input.keyModeEnd <= input.start))
        input.keyModeStart = input.shownEnd = input.end;
    input.end += count;
    if (cameInKeyMode)
        input.keyModeEnd = input.end;
}

bool nextCameInKeyMode()
{
    return input.start >= input.keyModeStart && input.start < input.keyModeEnd;
}

void showKeyModeInputWith(void (*show)(const char* bytes, std::size_t count))
{
    showKeyModeInput = show;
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
    input.shownEnd = std::max(input.shownEnd, input.start);
    input.watchedEnd = std::max(input.watchedEnd, input.start);
    input.lineStart = true;
}

void useInputText(std::string_view text)
{
    input.start = input.end = input.keyModeStart = input.keyModeEnd = input.shownEnd = input.watchedEnd = 0;
    input.ended = false;
    input.readError = 0;
    input.lineStart = true;
    input.fromText = true;
    input.text = text;
}

std::string_view unreadInput()
{
    fill();
    return std::string_view(input.bytes + input.start, input.end - input.start);
}

void watchInput(void (*watch)(const char* bytes, std::size_t count))
{
    inputWatch = watch;
}
