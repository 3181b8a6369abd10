#include "dialogue.h"

#include <algorithm>

namespace {

// At a terminal every line end the program writes reaches the screen as CR LF.
std::string onScreen(std::string_view text, bool atTerminal)
{
    std::string shown;
    for (char c : text) {
        if (c == '\n' && atTerminal)
            shown += '\r';
        shown += c;
    }
    return shown;
}

void addPrinted(const Step& step, bool atTerminal, ExpectedOutput& expected)
{
    for (const OutputPart& part : step.parts) {
        if (!part.address) {
            expected.text += onScreen(part.text, atTerminal);
            continue;
        }
        expected.addressStarts.push_back(expected.text.size());
        expected.text.append(addressWidth, '?');
    }
}

// A typed line at a terminal: the Enter key sends CR, and the terminal echoes the line with its
// line end shown as CR LF, right after the point where it was typed.
Turn typedTurn(const Step& step, bool atTerminal, ExpectedOutput& expected)
{
    Turn turn{expected.text.size(), step.kind, step.parts[0].text, step.parts[0].text};
    if (atTerminal) {
        std::replace(turn.sent.begin(), turn.sent.end(), '\n', '\r');
        expected.text += onScreen(turn.typed, true);
        turn.echoed = expected.text.size() - turn.expectedEnd;
    }
    return turn;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The address that starts at `start` when `at` is one of its digits.
bool inAddress(const ExpectedOutput& expected, std::size_t at, std::size_t& start)
{
    auto after = std::upper_bound(expected.addressStarts.begin(), expected.addressStarts.end(), at);
    if (after == expected.addressStarts.begin())
        return false;
    start = *(after - 1);
    return at < start + addressWidth;
}

// Whether the output byte at `at` agrees with an address digit; the first address printed is
// the one every later one must repeat, and an address is never zero.
bool addressDigitAgrees(std::string_view output, std::size_t at, std::size_t start, MatchState& state)
{
    std::size_t digit = at - start;
    if (!isHexDigit(output[at]))
        return false;
    if (state.address.size() == addressWidth)
        return state.address[digit] == output[at];
    if (digit + 1 < addressWidth)
        return true;
    std::string_view printed = output.substr(start, addressWidth);
    if (printed.find_first_not_of('0') == std::string_view::npos)
        return false;
    state.address = std::string(printed);
    return true;
}

}  // namespace

Dialogue dialogueFor(const Case& testCase, bool atTerminal)
{
    Dialogue dialogue;
    for (const Step& step : testCase.steps) {
        if (step.kind == StepKind::prints)
            addPrinted(step, atTerminal, dialogue.expected);
        else if (step.kind == StepKind::types)
            dialogue.turns.push_back(typedTurn(step, atTerminal, dialogue.expected));
        else if (step.kind == StepKind::key)
            dialogue.turns.push_back({dialogue.expected.text.size(), step.kind, step.parts[0].text, step.parts[0].text});
        else
            dialogue.turns.push_back({dialogue.expected.text.size(), step.kind, "", ""});
    }
    return dialogue;
}

void dropUnsentEcho(Dialogue& dialogue, std::size_t sent)
{
    if (sent >= dialogue.turns.size())
        return;
    std::size_t end = dialogue.turns[sent].expectedEnd;
    for (std::size_t i = sent; i < dialogue.turns.size(); ++i) {
        if (dialogue.turns[i].expectedEnd != end)
            return;
        end += dialogue.turns[i].echoed;
    }
    if (end == dialogue.expected.text.size())
        dialogue.expected.text.resize(dialogue.turns[sent].expectedEnd);
}

void advanceMatch(const ExpectedOutput& expected, std::string_view output, MatchState& state)
{
    while (!state.differs && state.agreed < output.size()) {
        std::size_t at = state.agreed;
        std::size_t start = 0;
        bool agrees = false;
        if (at < expected.text.size())
            agrees = inAddress(expected, at, start) ? addressDigitAgrees(output, at, start, state)
                                                    : output[at] == expected.text[at];
        if (agrees) {
            ++state.agreed;
        } else {
            state.differs = true;
            // An address that is wrong as a whole (zero, or not the one printed before) is shown
            // from its first digit.
            if (at < expected.text.size() && inAddress(expected, at, start))
                state.agreed = start;
        }
    }
}

std::string shownExpected(const ExpectedOutput& expected, const std::string& address)
{
    std::string shown = expected.text;
    if (address.size() == addressWidth)
        for (std::size_t start : expected.addressStarts)
            shown.replace(start, addressWidth, address);
    return shown;
}
