// The checker's case-file reader on arbitrary bytes: it never crashes nor reads out of bounds;
// every error names the file and a line that exists; the cases it reads are well formed (a name of
// the allowed letters, one part of bytes for each step that sends, no typing after end-of-input);
// each case's expected output, with an address filled in, is matched in full by the checker; and
// dropping the echo of input never typed drops nothing else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cases.h"
#include "dialogue.h"

namespace {

[[noreturn]] void broken(const char* promise, std::string_view input)
{
    std::fprintf(stderr, "broken promise: %s\n*** input (%zu bytes):\n%.*s\n", promise, input.size(),
        static_cast<int>(input.size()), input.data());
    std::abort();
}

std::size_t lineCount(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text)
        count += c == '\n';
    return count + (!text.empty() && text.back() != '\n');
}

bool wellNamed(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

void checkErrors(const CaseFile& read, std::string_view text)
{
    for (const std::string& error : read.errors) {
        if (!error.starts_with("f.cases:"))
            broken("an error names its file", text);
        std::size_t line = std::strtoul(error.c_str() + 8, nullptr, 10);
        if (line == 0 || line > lineCount(text))
            broken("an error names a line of the file", text);
    }
}

void checkCase(const Case& testCase, std::string_view text)
{
    bool ended = false;
    for (const Step& step : testCase.steps) {
        bool sends = step.kind == StepKind::types || step.kind == StepKind::key;
        if (sends && step.parts.size() != 1)
            broken("a step that types or presses holds one part", text);
        if (step.kind != StepKind::prints && ended)
            broken("nothing is typed after end-of-input", text);
        ended = ended || step.kind == StepKind::endOfInput;
    }
    for (bool atTerminal : {false, true}) {
        Dialogue dialogue = dialogueFor(testCase, atTerminal);
        std::string shown = shownExpected(dialogue.expected, std::string(addressWidth, '1'));
        MatchState state;
        advanceMatch(dialogue.expected, shown, state);
        if (state.differs || state.agreed != shown.size())
            broken("the expected output matches itself", text);
        for (std::size_t sent = 0; sent < dialogue.turns.size(); ++sent) {
            Dialogue early = dialogue;
            dropUnsentEcho(early, sent);
            if (early.expected.text.size() < dialogue.turns[sent].expectedEnd)
                broken("only the echo of input never typed is dropped", text);
        }
    }
    if (testCase.pipe && pipeOnly(testCase).empty())
        broken("a case marked pipe runs through a pipe only", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CaseFile read = parseCases(text, "f.cases");
    checkErrors(read, text);
    if (!read.errors.empty())
        return 0;
    for (const Case& testCase : read.cases) {
        if (!wellNamed(testCase.name))
            broken("a case read without error has a well-formed name", text);
        checkCase(testCase, text);
    }
    return 0;
}
