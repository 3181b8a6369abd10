/*
 * Builds a profile for each program, made of a vocabulary of message formats and a dialogue to
 * feed it, and judges a run's standard output and standard error against that profile.
 * makeProfiles reads each program's case file through profileFromCases, which turns every printed
 * piece into formats with messageFormat and addLines. It then merges in the rows of
 * profilesBeyondCases. programProfiles builds the profiles once, and profileOf looks a program up
 * among them. vocabularyMismatch checks that the output splits into a sequence of messages, using
 * matchFrom and its scanners for %d, %f, %g, %p, %c, %k, %s and %w. standardErrorProblem drops a
 * suppression count block and then accepts only notes that start with the program's name.
 */
#include "hostile_support.h"

#include <algorithm>
#include <stdexcept>

#include "cases.h"
#include "program_paths.h"
#include "program_text.h"
#include "transcript.h"

namespace {

// The three pieces printed around each entered number by the programs below that read numbers in a
// loop; withEntry appends them to a program's own messages.
const std::vector<std::string> entryDialogue = {"Enter number: ", "Do you wish to continue [1/0]: ", "\n"};

// first is taken by value, so the caller's vector is left as it was and the copy comes back with
// second appended.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<std::string> withEntry(const std::vector<std::string>& messages)
{
    return joined(messages, entryDialogue);
}

// Shared by the three person programs. %w is a name of one word, so a name holding a blank matches
// none of their messages.
const std::vector<std::string> personVocabulary = {"Please enter name of person : ", "Please enter age of person : ",
    "\n", "The name of person %d is %w\n", "The age of person %d is %d\n"};
const std::string personDialogue = "Ann 30\nBob 41\nCy 5\nDee 0\nEve -3\n";

// Two insertions (the second number with more text after it), display, search, deletes that
// find and miss, a search that misses, an invalid key, display, exit.
const std::string registerDialogue =
    "1\n101\nAnn Lee\nClerk\n1\n102 Bob\nBob\nManager\n3\n4\n101\n2\n102\n2\n7\n4\n9\n9\n3\n5\n";

// What the cases of a program cannot show, for the programs that need it: the formats of what
// it may print (text it echoes back, numbers and names that vary with the input), and a dialogue
// that reaches further than any one of its cases ("": the cases choose). Every program's cases
// give the rest (profileFromCases); a new program needs no row here.
const std::vector<ProgramProfile>& profilesBeyondCases()
{
    // A row's messages join those found in the cases. Its dialogue, when not empty, takes the
    // place of the one the cases chose; chainwalk's dialogue is a single line end.
    static const std::vector<ProgramProfile> table = {
        {"listcount", {"The number of nodes are: 10\n"}, ""},
        {"listshow", {"9   8   7   6   5   4   3   2   1   0   \n"}, ""},
        {"listrecurse", {"9    8    7    6    5    4    3    2    1    0    "}, ""},
        {"listcompare",
            withEntry({"Enter data into first list\n", "Enter data into second list\n", "The 2 list are equal.\n",
                "The 2 lists are unequal.\n"}),
            "1\n1\n2\n0\n1\n1\n2\n0\n"},
        {"listmirror",
            withEntry({"Enter data into the list\n", "The linked list is a palindrome.\n",
                "The linked list is not a palindrome.\n"}),
            "1\n1\n2\n1\n1\n0\n"},
        {"listbackward",
            withEntry({"Enter data into the list\n", "Displaying the nodes in the list:\n", "%d\t",
                "Displaying the list in reverse:\n"}),
            "4\n1\n7\n1\n9\n0\n"},
        {"listfromend",
            withEntry({"Enter data into the list\n", "Enter the value n to find nth position from the last node: ",
                "Entered n = %d is larger than the number of elements = %d in list. Please try again.\n",
                "%d is %d nodes from the last node.\n"}),
            "10\n1\n20\n1\n30\n1\n40\n0\n1\n"},
        {"listring",
            withEntry({"Enter data into the list\n", "Circular list generated\n", "Displaying the list elements\n",
                "%d\t", "and back to %d\t%d ..\n"}),
            "1\n1\n2\n1\n3\n0\n"},
        {"chainwalk", {" [777]-> ", " [%d]-> ", "Out of memory"}, "\n"},
        {"linkqueue",
            joined(linkqueueMenuLines,
                {linkqueueChoicePrompt, linkqueueDataPrompt, "Front element : %d",
                    "\n No front element in Queue as queue is empty", "\n Dequed value : %d",
                    "\n Error: Trying to display elements from empty queue", "\n Queue empty", "Queue not empty",
                    "Queue is empty", "%d ", "%d", "\n Queue size : %d", "Wrong choice, Please enter correct choice  "}),
            "1\n10\n1\n20\n1\n30\n6\n3\n2\n7\n4\n8\n2\n2\n2\n3\n4\n6\n5\n"},
        {"staffroll",
            joined(joined(staffrollWelcomeLines, employeeBlockFormats),
                {staffrollChoicePrompt, "%k", staffrollInvalidChoice, staffrollNumberPrompt, staffrollNamePrompt,
                    staffrollDesignationPrompt, "\n\n Enter the employee number to be deleted: ", "\n Node deleted:",
                    "\n Employee Number %d not found ", staffrollListEmpty,
                    "\n\n Enter the employee number to be searched: ", "\n Key found:", "\n Allocation failed \n"}),
            registerDialogue},
        {"treering",
            {"Creating binary tree:\n", "Enter a number in the tree: ", "Do you want to add more numbers? [1/0]\n",
                "Displaying binary tree:\n", "%d   ", "\nDisplaying circular linked list:\n", "\n"},
            "5\n1\n3\n1\n8\n0\n"},
        {"personecho", personVocabulary, personDialogue},
        {"personlog", personVocabulary, personDialogue},
        {"persontable", personVocabulary, personDialogue},
        {"keycount",
            {"Enter the size of the list: ", "Printing the list:\n", "%d    ",
                "\nEnter the key to find it's occurence: ", "%d occurs for %d times.\n"},
            "10\n4\n"},
        {"cubevalue", {"The original value of number is 5\nThe new value of number is 125\n"}, ""},
        {"pointerdemo",
            {"The address of a is %p\nThe value of aPtr is %p",
                "\n\nThe value of a is 7\nThe value of *aPtr is 7",
                "\n\nShowing that * and & are complements of each other\n&*aPtr = %p\n*&aPtr = %p\n"},
            ""},
        {"linereverse", {"Enter a line of text:\n", "\nThe line printed backwards is:\n", "%c"},
            "Was it a cat I saw ?\n"},
        {"capsreverse", {"The string is:\nGOD YZAL EHT REVO SPMUJ XOF NWORB KCIUQ\n"}, ""},
        {"lowreverse", {"The string is:\ngod yzal eht revo spmuj xof nworb kciuq\n"}, ""},
        {"quadroots",
            {"Please enter three values for a, b, and c\n", "%f %f %f \n", "Discriminant= %f\n", "Root1= %f\n",
                "Root2= %f\n", "\nThe roots are = %f"},
            "1, -3, 2\n"},
        {"spherevol", {"Enter the length of the radius of your sphere: ", "Volume of sphere with radius %g is %g\n"},
            "2.5\n"},
        {"pairrelate",
            {"Enter two integers, and I will tell you\n", "the relationships they satisfy: ", "%d is equal to %d\n",
                "%d is not equal to %d\n", "%d is less than %d\n", "%d is greater than %d\n",
                "%d is less than or equal to %d\n", "%d is greater than or equal to %d\n"},
            "3 7\n"},
    };
    return table;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool startsWith(std::string_view text, std::size_t at, std::string_view word)
{
    return text.substr(at, word.size()) == word;
}

// Where the number at `at` ends in one of the named forms, or npos when there is none.
std::size_t integerEnd(std::string_view text, std::size_t at)
{
    // An optional minus and at least one digit: "-12x" from 0 ends at 3, while "-", "x" and "+5"
    // give npos, so a plus sign never belongs to a %d.
    std::size_t end = at < text.size() && text[at] == '-' ? at + 1 : at;
    std::size_t digits = end;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end > digits ? end : std::string_view::npos;
}

std::size_t specialEnd(std::string_view text, std::size_t at)
{
    // Case-sensitive "inf" or "nan" with an optional minus: "-inf" from 0 ends at 4, while "INF"
    // and "+inf" give npos.
    std::size_t sign = at < text.size() && text[at] == '-' ? at + 1 : at;
    for (std::string_view word : {"inf", "nan"})
        if (startsWith(text, sign, word))
            return sign + word.size();
    return std::string_view::npos;
}

// The %f form: an integer, a point and exactly six digits, so "2.000000" ends at 8 and "2.5" gives
// npos. Only six digits are taken; a seventh is left for the rest of the format to match.
std::size_t fixedEnd(std::string_view text, std::size_t at)
{
    if (std::size_t special = specialEnd(text, at); special != std::string_view::npos)
        return special;
    std::size_t end = integerEnd(text, at);
    if (end == std::string_view::npos || end >= text.size() || text[end] != '.')
        return std::string_view::npos;
    for (std::size_t i = end + 1; i < end + 7; ++i)
        if (i >= text.size() || !isDigit(text[i]))
            return std::string_view::npos;
    return end + 7;
}

// For %g: the longest run of digits, signs, points and 'e' that holds a digit, so "2.5" and
// "1e+06" are taken whole, and so is any mix such as "1-2".
std::size_t streamNumberEnd(std::string_view text, std::size_t at)
{
    if (std::size_t special = specialEnd(text, at); special != std::string_view::npos)
        return special;
    std::size_t end = at;
    bool digit = false;
    auto numberCharacter = [](char c) { return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e'; };
    while (end < text.size() && numberCharacter(text[end])) {
        digit = digit || isDigit(text[end]);
        ++end;
    }
    return digit ? end : std::string_view::npos;
}

// Only digits and capital A to F count, and at least one is needed; for "0x7f" only the leading
// "0" is taken.
std::size_t hexEnd(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && (isDigit(text[end]) || (text[end] >= 'A' && text[end] <= 'F')))
        ++end;
    return end > at ? end : std::string_view::npos;
}

// Calls found(end) for every end of a match of format[piece...] at text[at...].
template <typename Found>
void matchFrom(std::string_view text, std::size_t at, std::string_view format, std::size_t piece, Found& found)
{
    if (piece == format.size()) {
        found(at);
        return;
    }
    if (format[piece] != '%') {
        // The literal runs up to the next '%', or to the format's end when there is none, since
        // npos minus piece is long enough for substr to take the rest.
        std::size_t literal = format.find('%', piece);
        std::string_view part = format.substr(piece, literal - piece);
        if (startsWith(text, at, part))
            matchFrom(text, at + part.size(), format, piece + part.size(), found);
        return;
    }
    // Every conversion is two characters long. The fixed ones below give at most one end; only %s
    // and %w try several.
    char conversion = format[piece + 1];
    std::size_t next = piece + 2;
    std::size_t end = std::string_view::npos;
    switch (conversion) {
    case 'd': end = integerEnd(text, at); break;
    case 'f': end = fixedEnd(text, at); break;
    case 'g': end = streamNumberEnd(text, at); break;
    case 'p': end = hexEnd(text, at); break;
    // %c takes any byte but a line end. %k takes only a printable ASCII byte, so no control byte
    // and no byte of a multi-byte UTF-8 character matches it.
    case 'c':
        end = at < text.size() && text[at] != '\n' ? at + 1 : std::string_view::npos;
        break;
    case 'k':
        end = at < text.size() && text[at] >= 0x20 && text[at] < 0x7f ? at + 1 : std::string_view::npos;
        break;
    case 's':
    case 'w':
        // Any length up to the line end (a word: up to a blank); the rest of the format decides.
        for (std::size_t stop = at;; ++stop) {
            matchFrom(text, stop, format, next, found);
            if (stop >= text.size() || text[stop] == '\n'
                || (conversion == 'w' && (text[stop] == ' ' || text[stop] == '\t')))
                break;
        }
        return;
    default:
        // messageFormat emits only %d and %p, so an unknown letter can only come from a vocabulary
        // table.
        throw std::logic_error("unknown conversion in vocabulary: " + std::string(format));
    }
    if (end != std::string_view::npos)
        matchFrom(text, end, format, next, found);
}

// A piece of a case's output as a message of the vocabulary: every number stands for any integer
// (%d), an address for any address (%p). Empty when the piece holds a '%', which no format can
// say as itself.
std::string messageFormat(const std::vector<OutputPart>& parts)
{
    // Every signed run of digits becomes %d and each address part becomes %p: "The number of nodes
    // are: 10\n" turns into "The number of nodes are: %d\n", and "-3" into a single %d.
    std::string format;
    for (const OutputPart& part : parts) {
        if (part.address) {
            format += "%p";
            continue;
        }
        for (std::size_t at = 0; at < part.text.size();) {
            std::size_t end = integerEnd(part.text, at);
            if (end != std::string_view::npos) {
                format += "%d";
                at = end;
            } else if (part.text[at] == '%') {
                return "";
            } else {
                format += part.text[at++];
            }
        }
    }
    return format;
}

// The messages of a format, each ended by its line end (the last one perhaps by none).
void addLines(const std::string& format, std::vector<std::string>& vocabulary)
{
    // Each message keeps its line end and duplicates are dropped: "a\nb" adds "a\n" and then "b".
    for (std::size_t start = 0; start < format.size();) {
        std::size_t end = format.find('\n', start);
        end = end == std::string::npos ? format.size() : end + 1;
        std::string line = format.substr(start, end - start);
        if (std::find(vocabulary.begin(), vocabulary.end(), line) == vocabulary.end())
            vocabulary.push_back(line);
        start = end;
    }
}

// A case run through a pipe to an ordinary end: some input, no key, nothing on standard error.
bool ordinaryDialogue(const Case& testCase)
{
    bool keyed = std::any_of(testCase.steps.begin(), testCase.steps.end(),
        [](const Step& step) { return step.kind == StepKind::key; });
    return givesInput(testCase) && !keyed && !testCase.terminal && testCase.status == 0
        && testCase.errorRule == ErrorRule::empty;
}

// Whether the program says so and fails when input ends while it waits for an answer.
bool failsAtEndOfInput(const Case& testCase)
{
    return testCase.status == 1 && testCase.errorText.find("input ended while waiting") != std::string::npos;
}

// A program's profile from its case file: every piece of output its cases show, and as its
// dialogue the longest input that takes it through a case to an ordinary end.
ProgramProfile profileFromCases(const std::string& name)
{
    // An error in the case file stops the whole build with its first message. Among ordinary
    // dialogues the longest input wins, and ties keep the earlier case. waitsForAnswers turns true
    // once any case fails at end of input.
    ProgramProfile profile{name, {}, ""};
    CaseFile file = readCaseFile(std::string(CASES_DIR) + "/" + name + ".cases");
    if (!file.errors.empty())
        throw std::invalid_argument(file.errors.front());
    for (const Case& testCase : file.cases) {
        for (const Step& step : testCase.steps)
            if (step.kind == StepKind::prints)
                addLines(messageFormat(step.parts), profile.vocabulary);
        if (ordinaryDialogue(testCase) && allInput(testCase).size() > profile.dialogue.size())
            profile.dialogue = allInput(testCase);
        profile.waitsForAnswers = profile.waitsForAnswers || failsAtEndOfInput(testCase);
    }
    return profile;
}

std::vector<ProgramProfile> makeProfiles()
{
    std::vector<ProgramProfile> profiles;
    // One profile per program in programPaths. A matching table row adds only the messages not yet
    // present, so the cases' order comes first. Rows naming no program are skipped here;
    // profilesWithoutProgram lists them.
    for (const std::string& name : programNames()) {
        ProgramProfile profile = profileFromCases(name);
        for (const ProgramProfile& row : profilesBeyondCases()) {
            if (row.name != name)
                continue;
            for (const std::string& message : row.vocabulary)
                if (std::find(profile.vocabulary.begin(), profile.vocabulary.end(), message) == profile.vocabulary.end())
                    profile.vocabulary.push_back(message);
            if (!row.dialogue.empty())
                profile.dialogue = row.dialogue;
        }
        profiles.push_back(profile);
    }
    return profiles;
}

}  // namespace

// Cuts the block that starts with a rule of 53 dashes and the line "Suppressions used:", up to and
// including the next rule and one blank line after it. If either rule is missing, the text comes
// back unchanged.
std::string withoutSuppressionCount(std::string_view errors)
{
    const std::string rule(53, '-');
    std::size_t start = errors.find(rule + "\nSuppressions used:\n");
    if (start == std::string_view::npos)
        return std::string(errors);
    std::size_t end = errors.find(rule + "\n", start + rule.size());
    if (end == std::string_view::npos)
        return std::string(errors);
    end += rule.size() + 1;
    if (end < errors.size() && errors[end] == '\n')
        ++end;
    return std::string(errors.substr(0, start)) + std::string(errors.substr(end));
}

const std::vector<ProgramProfile>& programProfiles()
{
    // Built on the first call only. If building throws, the exception reaches the caller and the
    // next call tries again, as the language does for a local static.
    static const std::vector<ProgramProfile> profiles = makeProfiles();
    return profiles;
}

std::vector<std::string> programNames()
{
    std::vector<std::string> names;
    for (const auto& [name, path] : programPaths)
        names.push_back(name);
    return names;
}

std::vector<std::string> profilesWithoutProgram()
{
    std::vector<std::string> strays;
    std::vector<std::string> names = programNames();
    for (const ProgramProfile& row : profilesBeyondCases())
        if (std::find(names.begin(), names.end(), row.name) == names.end())
            strays.push_back(row.name);
    return strays;
}

const ProgramProfile& profileOf(std::string_view name)
{
    for (const ProgramProfile& profile : programProfiles())
        if (profile.name == name)
            return profile;
    throw std::invalid_argument("no profile for " + std::string(name));
}

std::string vocabularyMismatch(std::string_view output, const std::vector<std::string>& vocabulary)
{
    // Which messages can begin with a given byte; those that begin with a conversion can begin
    // with anything.
    std::vector<const std::string*> byFirstByte[256];
    // A message starting with '%' is put under all 256 bytes and any other only under its own
    // first byte, so each position tries just the messages that could start there.
    for (const std::string& message : vocabulary)
        for (int byte = 0; byte < 256; ++byte)
            if (message[0] == '%' || static_cast<unsigned char>(message[0]) == byte)
                byFirstByte[byte].push_back(&message);
    // Forward over the output: reachable[i] when output[0, i) is a sequence of messages.
    std::vector<char> reachable(output.size() + 1, 0);
    reachable[0] = 1;
    std::size_t furthest = 0;
    // Position by position, each reachable start tries its messages, and every end they reach is
    // marked. For output "ab" and vocabulary {"a", "%c"}, 0 reaches 1 and 1 reaches 2, so the
    // whole output splits.
    for (std::size_t at = 0; at < output.size(); ++at) {
        if (!reachable[at])
            continue;
        furthest = at;
        auto mark = [&](std::size_t end) {
            // An empty match, such as a %s taking nothing, would mark its own start; ignoring it
            // keeps every mark moving forward.
            if (end > at)
                reachable[end] = 1;
        };
        for (const std::string* message : byFirstByte[static_cast<unsigned char>(output[at])])
            matchFrom(output, at, *message, 0, mark);
    }
    if (reachable[output.size()])
        return "";
    // furthest is the last reachable position before the end. The report shows up to 60 escaped
    // bytes before it, then [HERE], then up to 80 bytes after it.
    std::size_t from = furthest > 60 ? furthest - 60 : 0;
    return "standard output holds text that is none of the program's messages, at byte " + std::to_string(furthest)
        + ": \"" + escapedText(output.substr(from, furthest - from)) + "[HERE]" + escapedText(output.substr(furthest, 80))
        + "\"";
}


std::string standardErrorProblem(std::string_view program, std::string_view input, std::string_view allErrors)
{
    // The suppression block goes first, so its lines cannot be taken for stray lines or notes.
    std::string kept = withoutSuppressionCount(allErrors);
    std::string_view errors = kept;
    // Any of these markers anywhere makes all of standard error a sanitizer report, before the
    // notes are looked at.
    for (std::string_view marker : {"Sanitizer", "runtime error", "AddressSanitizer", "LeakSanitizer"})
        if (errors.find(marker) != std::string_view::npos)
            return "a sanitizer report: " + escapedText(errors, 3000);
    std::string prefix = std::string(program) + ": ";
    std::size_t notes = 0;
    // Every line must end in a line end and start with the program's name and ": "; each such line
    // is one note.
    for (std::size_t at = 0; at < errors.size();) {
        std::size_t lineEnd = errors.find('\n', at);
        if (lineEnd == std::string_view::npos)
            return "standard error ends without a line end: " + escapedText(errors.substr(at), 300);
        if (!startsWith(errors, at, prefix))
            return "a line on standard error that is not a note: \"" + escapedText(errors.substr(at, lineEnd - at), 300)
                + "\"";
        ++notes;
        at = lineEnd + 1;
    }
    // At most a note for a word cut short and one for the rejected rest of each line, plus the end.
    std::size_t lines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
    if (notes > 2 * lines + 1)
        return std::to_string(notes) + " notes for " + std::to_string(lines) + " input lines";
    return "";
}
