// The reads of real numbers: three floats in the form "a, b, c", and a double. A file of its own,
// as the C++ library's parser of real numbers brings the maths library along: only the programs
// that read real numbers take it.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

#include "input.h"
#include "input_internal.h"
#include "program.h"

namespace {

constexpr const char* threeNumbers = "three numbers separated by commas, like 1, -3, 2";
constexpr const char* decimalNumber = "a number such as 2.5 or -1e3";

// A decimal number of any length in a bounded form: its significant digits (enough of them that
// the rounding to a float or double comes out right), a digit 1 standing for any further non-zero
// digits, and a power of ten.
struct DecimalText {
    static constexpr std::size_t kept = 800;
    char text[1 + kept + 1 + 2 + 24];
    std::size_t length = 0;
    std::size_t significant = 0;
    bool dropped = false;  // a non-zero digit past `kept`
    long long exponent = 0;

    void add(char c) { text[length++] = c; }
    // One digit of the number; `fraction` when it stands after the point.
    void digit(char c, bool fraction)
    {
        if (significant == 0 && c == '0') {
            if (fraction)
                --exponent;
            return;
        }
        if (significant < kept) {
            add(c);
            if (fraction)
                --exponent;
        } else {
            dropped = dropped || c != '0';
            if (!fraction)
                ++exponent;
        }
        ++significant;
    }
    std::string_view finish()
    {
        if (significant == 0)
            add('0');
        if (dropped)
            add('1'), --exponent;
        length += static_cast<std::size_t>(
            std::snprintf(text + length, sizeof text - length, "e%lld", exponent));
        return {text, length};
    }
};

// Digits taken into the number.
void takeDigits(DecimalText& number, bool fraction, Taken& taken)
{
    for (int c = peekAhead(0); isDigit(c); c = peekAhead(0)) {
        number.digit(static_cast<char>(c), fraction);
        taken.take();
    }
}

// An exponent, taken only when it is complete (e, an optional sign, digits); its size is capped
// far past any float's range.
long long takeExponent(Taken& taken)
{
    int c = peekAhead(0);
    if (c != 'e' && c != 'E')
        return 0;
    int next = peekAhead(1);
    std::size_t digitsAt = (next == '+' || next == '-') ? 2 : 1;
    if (!isDigit(peekAhead(digitsAt)))
        return 0;
    bool negative = next == '-';
    for (std::size_t i = 0; i < digitsAt; ++i)
        taken.take();
    long long exponent = 0;
    for (c = peekAhead(0); isDigit(c); c = peekAhead(0)) {
        exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        taken.take();
    }
    return negative ? -exponent : exponent;
}

// inf, infinity, nan and nan(...) as the library reads them, with an optional minus sign.
bool isWordAhead()
{
    std::size_t at = peekAhead(0) == '-' ? 1 : 0;
    int c = peekAhead(at) | 0x20;
    return c == 'i' || c == 'n';
}

template <typename Number>
Parsed takeWord(Number& value, Taken& taken)
{
    char window[64];
    std::size_t length = 0;
    for (int c = peekAhead(0); length < sizeof window && c != -1 && !isBlank(c); c = peekAhead(length))
        window[length++] = static_cast<char>(c);
    auto [stop, error] = std::from_chars(window, window + length, value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return Parsed::malformed;
    for (auto count = stop - window; count > 0; --count)
        taken.take();
    return Parsed::number;
}

// A decimal number: an optional sign (a plus only when a digit or point follows), digits with an
// optional point (a digit on at least one side), an optional exponent. With `words`, also inf,
// infinity and nan, as the library's own parser reads them.
template <typename Number>
Parsed takeDecimal(Number& value, bool words, Taken& taken)
{
    if (words && isWordAhead())
        return takeWord(value, taken);
    bool negative = false;
    if (!takeSign(true, negative, taken))
        return Parsed::malformed;
    DecimalText number;
    if (negative)
        number.add('-');
    takeDigits(number, false, taken);
    if (peekAhead(0) == '.') {
        taken.take();
        takeDigits(number, true, taken);
    }
    number.exponent += takeExponent(taken);
    std::string_view text = number.finish();
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return error == std::errc{} ? Parsed::number : Parsed::outOfRange;
}

// A number in the three-number form, or nothing when the form was broken (its line is dropped).
std::optional<float> takeFormNumber()
{
    float value = 0;
    Taken taken;
    Parsed parsed = takeDecimal(value, true, taken);
    if (parsed == Parsed::number)
        return value;
    rejectNumber(parsed, "is not a number", threeNumbers, taken);
    return std::nullopt;
}

// After a number of the form: its comma, taken; anything else is reported and its line dropped.
bool takeComma()
{
    int next = peekAhead(0);
    if (next == ',') {
        takeInput();
        return true;
    }
    if (isBlank(next)) {
        note("',' must follow each number directly; expected %s", threeNumbers);
        discardPendingInput();
    } else if (next != -1) {
        rejectInput("does not follow the form", threeNumbers);
    }
    return false;
}

}  // namespace

bool readThreeFloatsOrEnd(float& a, float& b, float& c)
{
    float* values[] = {&a, &b, &c};
    std::size_t index = 0;
    while (index < 3) {
        if (skipBlanks() == -1)
            return false;
        std::optional<float> value = takeFormNumber();
        if (!value) {
            index = 0;  // the line is dropped; the whole form is read again
            continue;
        }
        *values[index++] = *value;
        if (index == 3)
            break;
        if (peekInput() == -1)
            return false;
        if (!takeComma())
            index = 0;
    }
    return true;
}

void readThreeFloats(float& a, float& b, float& c)
{
    if (!readThreeFloatsOrEnd(a, b, c))
        exitInputEnded("number");
}

std::optional<double> readDoubleOrEnd()
{
    for (;;) {
        if (skipBlanks() == -1)
            return std::nullopt;
        double value = 0;
        Taken taken;
        Parsed parsed = takeDecimal(value, false, taken);
        if (parsed == Parsed::number)
            return value;
        rejectNumber(parsed, "is not a number", decimalNumber, taken);
    }
}

double readDouble()
{
    return valueOrExit(readDoubleOrEnd(), "number");
}
