// The reads of real numbers: three floats in the form "a, b, c", and a double. A file of its own,
// as the C++ library's parser of real numbers brings the maths library along: only the programs
// that read real numbers take it.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "console/input.h"
#include "console/input_buffer.h"
#include "runtime/program.h"

namespace {

constexpr const char* threeNumbers = "three numbers separated by commas, like 1, -3, 2";
constexpr const char* decimalNumber = "a number such as 2.5 or -1e3";

// The characters a decimal number may hold after its first one; the three-number form, read as
// the C library's %f reads, also takes the words inf, infinity and nan.
bool continuesDecimal(int c)
{
    return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

bool continuesRealOrWord(int c)
{
    return continuesDecimal(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a number that from_chars found out of range is too small (it rounds to zero) rather than
// too large: its first significant digit, counting the exponent, stands after the point.
bool roundsToZero(std::string_view number)
{
    std::size_t at = number.starts_with('-') ? 1 : 0;
    long long before = 0;  // digits before the point, from the first significant one
    long long zeros = 0;   // zeros after the point before the first significant digit
    bool point = false;
    bool significant = false;
    for (; at < number.size() && (isDigit(number[at]) || number[at] == '.'); ++at) {
        char c = number[at];
        if (c == '.') {
            point = true;
            continue;
        }
        significant = significant || c != '0';
        if (!point && significant)
            ++before;
        else if (point && !significant)
            ++zeros;
    }
    long long magnitude = before > 0 ? before - 1 : -(zeros + 1);
    long long exponent = 0;
    if (at < number.size()) {  // e, an optional sign, digits: the rest of what from_chars took
        std::string_view digits = number.substr(at + 1);
        bool negative = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+'))
            digits.remove_prefix(1);
        auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (error != std::errc{} || exponent > 1'000'000'000)
            exponent = 1'000'000'000;  // far past any real number's range
        exponent = negative ? -exponent : exponent;
    }
    return magnitude + exponent < 0;
}

// A real number at the read position, not yet taken: its value and length, or why it is none.
template <typename Number>
struct Real {
    enum class Kind { number, malformed, outOfRange, tooLong } kind;
    Number value = 0;
    std::size_t length = 0;
};

template <typename Number>
Real<Number> realAhead(bool (*continues)(int c))
{
    using Kind = typename Real<Number>::Kind;
    NumberText number = numberAhead(continues);
    if (number.tooLong)
        return {Kind::tooLong};
    const char* first = number.text;
    const char* last = number.text + number.length;
    // from_chars takes a minus sign but not a plus: a plus is passed over when a number follows.
    if (last - first > 1 && *first == '+' && first[1] != '+' && first[1] != '-')
        ++first;
    Real<Number> real{Kind::number};
    auto [stop, error] = std::from_chars(first, last, real.value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return {Kind::malformed};
    if (error == std::errc::result_out_of_range) {
        if (!roundsToZero(std::string_view(first, static_cast<std::size_t>(stop - first))))
            return {Kind::outOfRange};
        real.value = *first == '-' ? -Number{0} : Number{0};
    }
    real.length = static_cast<std::size_t>(stop - number.text);
    return real;
}

template <typename Kind>
void rejectReal(Kind kind, const char* expected)
{
    rejectInput(kind == Kind::malformed ? "is not a number" : kind == Kind::tooLong ? "is too long" : "is out of range",
        expected);
}

// A number of the three-number form, taken, or nothing when the form was broken (its line is
// dropped).
std::optional<float> takeFormNumber()
{
    Real<float> real = realAhead<float>(continuesRealOrWord);
    if (real.kind != Real<float>::Kind::number) {
        rejectReal(real.kind, threeNumbers);
        return std::nullopt;
    }
    takeInput(real.length);
    return real.value;
}

// After a number of the form: its comma, taken; anything else is reported and its line dropped.
bool takeComma()
{
    int next = peekInput();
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
        Real<double> real = realAhead<double>(continuesDecimal);
        if (real.kind == Real<double>::Kind::number) {
            takeInput(real.length);
            return real.value;
        }
        rejectReal(real.kind, decimalNumber);
    }
}

double readDouble()
{
    return valueOrExit(readDoubleOrEnd(), "number");
}
