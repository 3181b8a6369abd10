/*
 * Parses case files line by line. Each line is trimmed, blank and '#' lines are skipped, and the
 * first word picks a directive. A "case NAME" line adds a Case that the following lines fill.
 * Parser carries the state from line to line: the line number for messages, names already used,
 * and whether the current case already has a status, a stderr rule or an end-of-input. Errors are
 * collected with file and line instead of ending the parse, so one reading reports every bad line.
 * readCaseFiles merges several files, reports names repeated across files and applies the stderr
 * policy. The helpers at the end answer questions about a parsed case for the code that runs it.
 */
#include "cases.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// `result` grows as lines are read, and `caseLines` lets a repeated name within one file be
// reported.
struct Parser {
    CaseFile result;
    std::string fileName;
    int line = 0;
    bool statusSeen = false;
    bool errorRuleSeen = false;
    bool inputEnded = false;                          // the current case has its end-of-input
    std::unordered_map<std::string, int> caseLines;  // each case's name, and its line

    void fail(const std::string& message)
    {
        result.errors.push_back(fileName + ":" + std::to_string(line) + ": " + message);
    }
    // Directives after a case line belong to the last case added. Null before the first case tells
    // readLine to accept only file-wide settings.
    Case* current() { return result.cases.empty() ? nullptr : &result.cases.back(); }
};

bool isBlank(char c)
{
    // '\r' counts as a blank, so lines with CRLF endings are trimmed like any other.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escape after a backslash at text[at]; moves at past it. Empty problem when it is known.
std::string unescape(std::string_view text, std::size_t& at, std::string& into)
{
    // A backslash at the very end leaves `at` past the text. c is then '\0', which falls to the
    // error with no letter named.
    char c = at < text.size() ? text[at] : '\0';
    ++at;
    switch (c) {
    case 'n': into += '\n'; return "";
    case 't': into += '\t'; return "";
    case 'r': into += '\r'; return "";
    case '\\': into += '\\'; return "";
    case '"': into += '"'; return "";
    case 'x': {
        // Both digits must be present. "\x1b" gives 1*16+11 = 27, and `at` moves past both digits.
        int high = at < text.size() ? hexDigit(text[at]) : -1;
        int low = at + 1 < text.size() ? hexDigit(text[at + 1]) : -1;
        if (high < 0 || low < 0)
            return "\\x needs two hexadecimal digits";
        into += static_cast<char>(high * 16 + low);
        at += 2;
        return "";
    }
    default:
        return std::string("unknown escape \\") + (c == '\0' ? std::string() : std::string(1, c))
            + " (known: \\n \\t \\r \\\\ \\\" \\xNN)";
    }
}

// A double-quoted string starting at text[at]; moves at past its closing quote.
std::string readString(std::string_view text, std::size_t& at, std::string& into)
{
    // The loop starts one past the opening quote. After an escape `at` already points past it, so
    // the --at offsets the loop's ++at. Raw control bytes, tab included, are refused and must be
    // written as escapes.
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return "";
        }
        if (c == '\\') {
            ++at;
            std::string problem = unescape(text, at, into);
            if (!problem.empty())
                return problem;
            --at;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return "a control character inside a string: write it as an escape (\\t, \\xNN)";
        } else {
            into += c;
        }
    }
    return "a string without its closing quote";
}

// Strings and, where allowed, the word address, separated by blanks.
std::string readParts(std::string_view text, bool addressAllowed, std::vector<OutputPart>& parts)
{
    // Parts need no blank between them, so "a""b" reads as two strings. The word address must end
    // at a blank or at the end of the text, so addressX is refused. An empty text is an error,
    // since at least one part is required.
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        if (at == text.size())
            break;
        if (text[at] == '"') {
            OutputPart part;
            std::string problem = readString(text, at, part.text);
            if (!problem.empty())
                return problem;
            parts.push_back(part);
        } else if (addressAllowed && text.substr(at, 7) == "address"
            && (at + 7 == text.size() || isBlank(text[at + 7]))) {
            // An address part has empty text and its second field set. It is accepted only where
            // addressAllowed is true, which readStep gives only to prints.
            parts.push_back({"", true});
            at += 7;
        } else {
            return "expected a string in double quotes" + std::string(addressAllowed ? " or the word address" : "");
        }
    }
    return parts.empty() ? "expected a string in double quotes" : "";
}

// The parts of a step that sends bytes, joined.
std::string joined(const std::vector<OutputPart>& parts)
{
    std::string text;
    for (const OutputPart& part : parts)
        text += part.text;
    return text;
}

bool validName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// The case is added even when its name is bad or repeated, so the lines after it attach to it and
// not to the case before. caseLines keeps the first line of each name. keepsMemory copies the
// file-wide setting, which can only be set before the first case.
void startCase(Parser& parser, std::string_view rest)
{
    if (!validName(rest))
        parser.fail("a case name is letters, digits, '_' and '-': \"" + std::string(rest) + "\"");
    else if (!parser.caseLines.emplace(std::string(rest), parser.line).second)
        parser.fail("a second case named " + std::string(rest));
    Case testCase;
    testCase.name = std::string(rest);
    testCase.file = parser.fileName;
    testCase.line = parser.line;
    testCase.keepsMemory = parser.result.keepsMemory;
    parser.result.cases.push_back(std::move(testCase));
    parser.statusSeen = parser.errorRuleSeen = parser.inputEnded = false;
}

void readStatus(Parser& parser, Case& testCase, std::string_view rest)
{
    int status = -1;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), status);
    // from_chars must use the whole text, so "3x" and "-1" are refused. The value is stored in any
    // case.
    if (error != std::errc() || end != rest.data() + rest.size() || status < 0 || status > 255)
        parser.fail("status needs a number from 0 to 255");
    else if (parser.statusSeen)
        parser.fail("a second status for the case");
    testCase.status = status;
    parser.statusSeen = true;
}

void readErrorRule(Parser& parser, Case& testCase, std::string_view rest)
{
    if (parser.errorRuleSeen)
        parser.fail("a second stderr for the case");
    parser.errorRuleSeen = true;
    if (rest == "empty") {
        testCase.errorRule = ErrorRule::empty;
        return;
    }
    testCase.errorRule = ErrorRule::exact;
    // "contains" must be followed by a blank. `contains "x"` checks for x anywhere, and several
    // strings are joined: `"a" "b"` expects "ab".
    if (rest.substr(0, 8) == "contains" && rest.size() > 8 && isBlank(rest[8])) {
        testCase.errorRule = ErrorRule::contains;
        rest = trimmed(rest.substr(8));
    }
    std::vector<OutputPart> parts;
    std::string problem = readParts(rest, false, parts);
    if (!problem.empty())
        parser.fail("stderr takes empty, a string, or contains and a string: " + problem);
    testCase.errorText = joined(parts);
}

void readPoints(Parser& parser, Case& testCase, std::string_view rest)
{
    double points = -1;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), points);
    // from_chars also parses "nan" and "inf". Writing the test as a negation refuses NaN too,
    // since both comparisons with NaN are false.
    if (error != std::errc() || end != rest.data() + rest.size() || !(points >= 0 && points <= 1000000))
        parser.fail("points needs a number from 0 to 1000000, such as 2 or 0.5: \"" + std::string(rest) + "\"");
    testCase.points = points;
}

void readVisibility(Parser& parser, Case& testCase, std::string_view rest)
{
    // The four words are Gradescope's test visibility values, and the text is stored as written.
    if (rest != "visible" && rest != "hidden" && rest != "after_due_date" && rest != "after_published")
        parser.fail("visibility is visible, hidden, after_due_date or after_published: \"" + std::string(rest) + "\"");
    testCase.visibility = std::string(rest);
}

// prints, types, key and end-of-input.
void readStep(Parser& parser, Case& testCase, StepKind kind, std::string_view rest)
{
    // A prints line after end-of-input is still allowed, but anything that sends input is not. An
    // end-of-input step keeps no parts.
    Step step{kind, {}, parser.line};
    if (kind != StepKind::prints && parser.inputEnded)
        parser.fail("nothing can be typed after end-of-input");
    if (kind == StepKind::endOfInput) {
        parser.inputEnded = true;
        if (!rest.empty())
            parser.fail("end-of-input takes nothing after it");
    } else {
        std::string problem = readParts(rest, kind == StepKind::prints, step.parts);
        if (!problem.empty())
            parser.fail(problem);
        // Input steps keep their strings joined into a single part. That part exists even when
        // reading failed, so later code can rely on parts[0].
        if (kind != StepKind::prints)
            step.parts = {{joined(step.parts), false}};
        if (kind == StepKind::key && step.parts[0].text.empty())
            parser.fail("a key needs at least one byte");
    }
    // A key step makes the case need a terminal.
    if (kind == StepKind::key)
        testCase.terminal = true;
    testCase.steps.push_back(std::move(step));
}

// The flags a case may carry, each a word alone on its line.
bool* caseFlag(Case& testCase, std::string_view word)
{
    // Returns the flag's field so the caller sets it. Null means the word is not a flag.
    if (word == "hidden")
        return &testCase.hidden;
    if (word == "house-rule")
        return &testCase.houseRule;
    if (word == "terminal")
        return &testCase.terminal;
    if (word == "keeps-memory")
        return &testCase.keepsMemory;
    if (word == "pipe")
        return &testCase.pipe;
    return nullptr;
}

bool readCaseDirective(Parser& parser, Case& testCase, std::string_view word, std::string_view rest)
{
    // Flags are tried first. The function returns false only for a word it does not know, which
    // the caller reports.
    if (bool* flag = caseFlag(testCase, word)) {
        *flag = true;
        if (!rest.empty())
            parser.fail(std::string(word) + " takes nothing after it");
    } else if (word == "about") {
        testCase.about = std::string(rest);
    } else if (word == "prints") {
        readStep(parser, testCase, StepKind::prints, rest);
    } else if (word == "types") {
        readStep(parser, testCase, StepKind::types, rest);
    } else if (word == "key") {
        readStep(parser, testCase, StepKind::key, rest);
    } else if (word == "end-of-input") {
        readStep(parser, testCase, StepKind::endOfInput, rest);
    } else if (word == "status") {
        readStatus(parser, testCase, rest);
    } else if (word == "stderr") {
        readErrorRule(parser, testCase, rest);
    } else if (word == "points") {
        readPoints(parser, testCase, rest);
    } else if (word == "visibility") {
        readVisibility(parser, testCase, rest);
    } else {
        return false;
    }
    return true;
}

void readLine(Parser& parser, std::string_view text)
{
    text = trimmed(text);
    if (text.empty() || text.front() == '#')
        return;
    // The word runs to the first blank, and the rest is trimmed. "  status  3 " gives the word
    // "status" and the rest "3".
    std::size_t blank = 0;
    while (blank < text.size() && !isBlank(text[blank]))
        ++blank;
    std::string_view word = text.substr(0, blank);
    std::string_view rest = trimmed(text.substr(blank));
    if (word == "case") {
        startCase(parser, rest);
        return;
    }
    Case* testCase = parser.current();
    // keeps-memory, pipe and stderr-policy are file-wide only before the first case. After it,
    // keeps-memory and pipe set the current case's own flag, and stderr-policy is an unknown
    // directive.
    if (testCase == nullptr && word == "keeps-memory" && rest.empty()) {
        parser.result.keepsMemory = true;
        return;
    }
    if (testCase == nullptr && word == "pipe" && rest.empty()) {
        parser.result.pipe = true;
        return;
    }
    if (testCase == nullptr && word == "stderr-policy") {
        if (!errorPolicyNamed(rest, parser.result.errorPolicy))
            parser.fail("stderr-policy is checked, ignored or empty-on-success: \"" + std::string(rest) + "\"");
        parser.result.policySet = true;
        return;
    }
    if (testCase == nullptr)
        parser.fail("\"" + std::string(word) + "\" before the first case (a case starts with: case NAME)");
    else if (!readCaseDirective(parser, *testCase, word, rest))
        parser.fail("unknown directive \"" + std::string(word) + "\"");
}

}  // namespace

CaseFile parseCases(std::string_view text, const std::string& fileName)
{
    Parser parser;
    parser.fileName = fileName;
    while (!text.empty()) {
        // A last line without '\n' is still read, and text ending in '\n' yields no extra empty
        // line. An over-long line is reported and not parsed.
        std::size_t end = std::min(text.find('\n'), text.size());
        ++parser.line;
        if (end > caseLineLimit)
            parser.fail("a line longer than the limit of " + std::to_string(caseLineLimit) + " bytes");
        else
            readLine(parser, text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // The file-wide pipe is applied only now, after all lines are read, and leaves terminal cases
    // as they are. A case marked pipe itself stays pipe.
    for (Case& testCase : parser.result.cases)
        testCase.pipe = testCase.pipe || (parser.result.pipe && !testCase.terminal);
    return std::move(parser.result);
}

namespace {

// Up to one byte more than the limit of a case file, so that a larger one is known to be so.
std::string readBounded(int fd, std::string& text)
{
    char chunk[65536];
    // The loop reads while the text is within the limit and stops after the chunk that takes it
    // past. A file of exactly the limit reaches end of file and is accepted. A read broken by a
    // signal is retried.
    while (text.size() <= caseFileLimit) {
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::strerror(errno);
        if (count == 0)
            return "";
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return "larger than the limit of " + std::to_string(caseFileLimit) + " bytes for a case file";
}

}  // namespace

CaseFile readCaseFile(const std::string& path)
{
    CaseFile result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    std::string problem;
    std::string text;
    if (fd < 0)
        problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        problem = "is a folder, not a case file";
    else
        problem = readBounded(fd, text);
    if (fd >= 0)
        ::close(fd);
    if (!problem.empty()) {
        result.errors.push_back(path + ": " + problem);
        return result;
    }
    return parseCases(text, path);
}

namespace {

// One table serves both errorPolicyNamed and errorPolicyName, so names and values stay in step.
const std::pair<std::string_view, ErrorPolicy> policyNames[] = {{"checked", ErrorPolicy::checked},
    {"ignored", ErrorPolicy::ignored}, {"empty-on-success", ErrorPolicy::emptyOnSuccess}};

}  // namespace

bool errorPolicyNamed(std::string_view word, ErrorPolicy& policy)
{
    for (const auto& [name, named] : policyNames)
        if (word == name) {
            policy = named;
            return true;
        }
    return false;
}

std::string errorPolicyName(ErrorPolicy policy)
{
    for (const auto& [name, named] : policyNames)
        if (named == policy)
            return std::string(name);
    // A value missing from the table has no name.
    return "";
}

void applyErrorPolicy(Case& testCase, ErrorPolicy policy)
{
    // A successful case exits with status 0 and expects an empty stderr. Under ignored every case
    // accepts any stderr. Under empty-on-success only the successful ones keep their check: a case
    // with status 1 and stderr "usage" becomes any. Under checked the rule is left as written.
    bool success = testCase.status == 0 && testCase.errorRule == ErrorRule::empty;
    if (policy == ErrorPolicy::ignored || (policy == ErrorPolicy::emptyOnSuccess && !success))
        testCase.errorRule = ErrorRule::any;
}

CaseSet readCaseFiles(const std::vector<std::string>& paths, const ErrorPolicy* policy)
{
    CaseSet set;
    // Each case's name, and the file it came from; a file's own repeats are its own errors.
    std::unordered_map<std::string, std::pair<std::size_t, std::string>> fileOf;
    // A policy passed in overrides each file's own. The first file to use a name owns it. A repeat
    // counts by file index, so a path given twice reports its cases as repeats. Repeats within one
    // file were already reported by the parser. Cases are added even when repeated.
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const std::string& path = paths[index];
        CaseFile read = readCaseFile(path);
        set.errors.insert(set.errors.end(), read.errors.begin(), read.errors.end());
        set.keepsMemory = set.keepsMemory || read.keepsMemory;
        ErrorPolicy filePolicy = policy != nullptr ? *policy : read.errorPolicy;
        for (Case& testCase : read.cases) {
            auto [earlier, added] = fileOf.emplace(testCase.name, std::pair{index, testCase.file});
            if (!added && earlier->second.first != index)
                set.errors.push_back(testCase.file + ":" + std::to_string(testCase.line) + ": a second case named "
                    + testCase.name + " (the first is in " + earlier->second.second + ")");
            applyErrorPolicy(testCase, filePolicy);
            set.cases.push_back(std::move(testCase));
        }
    }
    return set;
}

namespace {

// The edit distance of two names, where two letters swapped count as one change.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the distance between the first i letters of a and the first j of b. The swap step
    // is restricted: "stauts" against "status" costs 1.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(std::string_view name, const std::vector<std::string>& candidates)
{
    // Near: at most a third of the name's letters changed, and at least one kept.
    std::size_t allowed = std::max<std::size_t>(1, name.size() / 3);
    std::string nearest;
    std::size_t best = allowed + 1;
    for (const std::string& candidate : candidates) {
        if (candidate.size() > name.size() + allowed || name.size() > candidate.size() + allowed)
            continue;
        std::size_t distance = editDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string pipeOnly(const Case& testCase)
{
    // Returns the first reason the case cannot run through a terminal, and empty when it can. Only
    // types steps are examined, and a key step is meant for a terminal. Typing "yes" without "\n"
    // gives the reason about Enter.
    if (testCase.pipe)
        return "is marked pipe in its file";
    for (const Step& step : testCase.steps) {
        if (step.kind != StepKind::types)
            continue;
        const std::string& text = step.parts[0].text;
        for (char c : text)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
                return "types " + std::string(c == '\r' ? "a carriage return" : "a control character")
                    + ", which a terminal takes as a key of its own";
        if (!text.empty() && text.back() != '\n')
            return "types text without Enter, which a terminal holds back from a program that reads lines";
    }
    return "";
}

bool givesInput(const Case& testCase)
{
    // An end-of-input step also counts as giving input.
    for (const Step& step : testCase.steps)
        if (step.kind != StepKind::prints)
            return true;
    return false;
}

bool endsInput(const Case& testCase)
{
    for (const Step& step : testCase.steps)
        if (step.kind == StepKind::endOfInput)
            return true;
    return false;
}

std::string allInput(const Case& testCase)
{
    // Typed and key bytes in step order. End-of-input adds nothing.
    std::string input;
    for (const Step& step : testCase.steps)
        if (step.kind == StepKind::types || step.kind == StepKind::key)
            input += step.parts[0].text;
    return input;
}
