// The documentation shows real sessions: every example in a manual page's EXAMPLES section and
// every short session in the README's table of programs is run against the built program, and a
// case fails as soon as the program prints something other than what the page shows. The forms
// the examples are written in are described in man/README.md.
#include <gtest/gtest.h>

#include <iterator>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "file_text.h"
#include "program_facts.h"
#include "program_paths.h"
#include "transcript.h"

// A program's facts as gtest names them in a failure: by the program.
void PrintTo(const ProgramFacts& facts, std::ostream* out)
{
    *out << facts.name;
}

namespace {

namespace fs = std::filesystem;

const fs::path manualFolder = MANUAL_DIR;
const fs::path readmeFile = README_FILE;

std::vector<std::string> builtPrograms()
{
    std::vector<std::string> names;
    for (const auto& [name, path] : programPaths)
        names.push_back(name);
    return names;
}

bool isBuilt(std::string_view name)
{
    return std::any_of(programPaths.begin(), programPaths.end(),
        [name](const auto& entry) { return entry.first == name; });
}

// The file's lines without their line ends; an empty list when it cannot be read.
std::vector<std::string> fileLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Text as a page shows it: each character with the font it is set in: 'R' roman, 'B' bold, 'I'
// italic, 'K' bold italic.
struct Shown {
    std::string text;
    std::string fonts;

    void add(char c, char font)
    {
        text += c;
        fonts += font;
    }
};

// What an example shows the program printing: text, and placeholders (in italics on the page)
// for what differs from run to run, such as an address. The same placeholder stands for the same
// text wherever it appears.
struct ShownPart {
    std::string text;
    bool placeholder = false;
};

struct Example {
    int line = 0;          // where the example starts in its page
    std::string program;
    std::vector<std::string> arguments;  // options after the program's name
    std::string input;
    std::vector<ShownPart> output;

    void show(const std::string& text, bool placeholder = false)
    {
        if (!placeholder && !output.empty() && !output.back().placeholder)
            output.back().text += text;
        else
            output.push_back({text, placeholder});
    }
};

// The roff escapes that examples may use, and the characters they stand for.
constexpr std::pair<std::string_view, char> namedCharacters[] = {
    {"aq", '\''}, {"dq", '"'}, {"rs", '\\'}, {"ti", '~'}, {"ha", '^'}, {"ga", '`'},
};

// Decodes one text line of an example into shown; a non-empty result says what could not be
// decoded.
std::string decodeRoff(std::string_view line, char& font, char& previousFont, Shown& shown)
{
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '\\') {
            shown.add(line[at], font);
            continue;
        }
        if (++at == line.size())
            return "a backslash ends the line";
        char escape = line[at];
        if (escape == 'f' && at + 1 < line.size()) {
            char next = line[++at];
            if (next == '(' && line.substr(at + 1, 2) == "BI") {
                next = 'K';
                at += 2;
            }
            if (next != 'B' && next != 'I' && next != 'K' && next != 'R' && next != 'P')
                return std::string("unknown font \\f") + next;
            char chosen = next == 'P' ? previousFont : next;
            previousFont = font;
            font = chosen;
        } else if (escape == '-') {
            shown.add('-', font);
        } else if (escape == 'e') {
            shown.add('\\', font);
        } else if (escape == ' ') {
            shown.add(' ', font);
        } else if (escape == '&') {
            // zero width: protects a trailing blank or a leading dot
        } else if (escape == '(' && at + 2 < line.size()) {
            std::string_view name = line.substr(at + 1, 2);
            auto known = std::find_if(std::begin(namedCharacters), std::end(namedCharacters),
                [name](const auto& entry) { return entry.first == name; });
            if (known == std::end(namedCharacters))
                return "unknown character \\(" + std::string(name);
            shown.add(known->second, font);
            at += 2;
        } else {
            return std::string("unknown escape \\") + escape;
        }
    }
    return "";
}

// The bytes printf makes of its format: the escapes \n, \t, \r, \\ and %%.
std::string decodePrintf(std::string_view format, std::string& problem)
{
    std::string bytes;
    for (std::size_t at = 0; at < format.size(); ++at) {
        char c = format[at];
        if ((c != '\\' && c != '%') || at + 1 == format.size()) {
            if (c == '\\' || c == '%')
                problem = "printf format ends in an escape";
            bytes += c;
            continue;
        }
        char next = format[++at];
        if (c == '%' && next == '%')
            bytes += '%';
        else if (c == '\\' && next == 'n')
            bytes += '\n';
        else if (c == '\\' && next == 't')
            bytes += '\t';
        else if (c == '\\' && next == 'r')
            bytes += '\r';
        else if (c == '\\' && next == '\\')
            bytes += '\\';
        else
            problem = std::string("printf escape not understood: ") + c + next;
    }
    return bytes;
}

// "program --option ...": the program's name and its options (no operands: the programs take
// none).
std::string readProgramAndOptions(const std::string& command, Example& example)
{
    std::stringstream words(command);
    words >> example.program;
    // A program named by its path in the build tree, as the README writes it for those who have
    // not installed the programs.
    if (startsWith(example.program, "build/bin/"))
        example.program.erase(0, std::string_view("build/bin/").size());
    for (std::string word; words >> word;) {
        if (!startsWith(word, "--"))
            return "the command gives \"" + word + "\", which is not an option";
        example.arguments.push_back(word);
    }
    if (example.program.empty() || example.program.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        return "the command is neither a program alone nor printf '...' | program";
    return "";
}

// A command that feeds the program from a pipe: "printf '...' | program --option ...".
bool isPiped(std::string_view command)
{
    return startsWith(command, "printf '") && command.find("' | ") != std::string_view::npos;
}

// Such a command: the input its format makes, the program and its options.
std::string readPipedCommand(std::string_view command, Example& example)
{
    std::string_view opening = "printf '";
    std::size_t pipe = command.find("' | ");
    std::string problem;
    example.input = decodePrintf(command.substr(opening.size(), pipe - opening.size()), problem);
    return problem.empty() ? readProgramAndOptions(std::string(command.substr(pipe + 4)), example) : problem;
}

// The command line "$ command", the command in bold: either a program with its options (a
// session at the terminal) or "printf '...' | program ..." (a session fed from a pipe).
std::string readCommand(const Shown& shown, Example& example, bool& piped)
{
    const std::string& text = shown.text;
    if (!startsWith(text, "$ ") || text.size() == 2)
        return "the example does not begin with \"$ \" and a command";
    if (shown.fonts.substr(2) != std::string(text.size() - 2, 'B'))
        return "the command is not all in bold";
    std::string command = text.substr(2);
    piped = isPiped(command);
    return piped ? readPipedCommand(command, example) : readProgramAndOptions(command, example);
}

// The screen after the command, up to the shell's prompt that comes back at its end. In a
// session at the terminal, bold text is typed and ended with Enter (the line end shown after it
// is the terminal's echo, not output), and bold italic text is a key pressed without Enter, which
// the program echoes itself. Italic text is a placeholder in what the program prints.
std::string readScreen(const Shown& screen, bool piped, Example& example)
{
    std::size_t end = screen.text.size();
    if (end == 0 || screen.text[end - 1] != '$')
        return "the example does not end with the shell's prompt \"$\"";
    --end;
    for (std::size_t at = 0; at < end;) {
        char font = screen.fonts[at];
        std::size_t runEnd = at;
        while (runEnd < end && screen.fonts[runEnd] == font)
            ++runEnd;
        std::string run = screen.text.substr(at, runEnd - at);
        if ((font == 'B' || font == 'K') && piped)
            return "a piped example shows typed text";
        if (font == 'R' || font == 'I') {
            example.show(run, font == 'I');
        } else if (font == 'K') {
            example.input += run;
            example.show(run);
        } else {
            if (runEnd >= end || screen.text[runEnd] != '\n')
                return "typed text \"" + run + "\" is not followed by the Enter key";
            example.input += run + '\n';
            ++runEnd;
        }
        at = runEnd;
    }
    return "";
}

// One .EX block: its lines without comments, decoded.
std::string readExample(const std::vector<std::string>& block, Example& example)
{
    char font = 'R';
    char previousFont = 'R';
    Shown command;
    Shown screen;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const std::string& line = block[i];
        if (startsWith(line, ".") || startsWith(line, "'"))
            return "a request inside the example: " + line;
        Shown& into = i == 0 ? command : screen;
        if (i > 1)
            screen.add('\n', 'R');
        std::string problem = decodeRoff(line, font, previousFont, into);
        if (!problem.empty())
            return problem;
    }
    bool piped = false;
    std::string problem = readCommand(command, example, piped);
    return problem.empty() ? readScreen(screen, piped, example) : problem;
}

struct Manual {
    std::vector<std::string> sections;   // the .SH headings in order
    std::string nameLine;                // the line after .SH NAME
    std::string reportingBugs;           // the text of REPORTING BUGS, its lines joined by blanks
    std::vector<std::string> options;    // the options the OPTIONS section describes ("--dot")
    std::string optionsText;             // the OPTIONS section, its lines joined by blanks
    std::vector<Example> examples;
    std::vector<std::string> problems;   // examples that could not be read, with their lines
};

// The option a .TP tag line describes, as a command line names it: ".BI \-\-dot= file" is
// "--dot", ".BR \-\-color [ =\fIwhen\fR ]" is "--color".
std::string taggedOption(std::string tag)
{
    tag.erase(0, std::min(tag.find(' '), tag.size()));
    std::string option;
    for (std::size_t at = 0; at < tag.size() && tag[at] != '=' && tag[at] != '['; ++at) {
        if (tag.compare(at, 2, "\\-") == 0)
            option += '-', ++at;
        else if (tag[at] != ' ' && tag[at] != '"')
            option += tag[at];
    }
    return option;
}

// What a manual page's REPORTING BUGS says: where faults go, as the build sets it (the top
// CMakeLists.txt), with roff's minus signs for the hyphens of the address.
std::string reportFaultsTo()
{
    std::string contact = COLLECTION_CONTACT;
    std::string roff;
    for (char c : contact)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return "Report a fault to " + roff + ".";
}

Manual readManual(const fs::path& page)
{
    Manual manual;
    std::vector<std::string> lines = fileLines(page);
    std::string heading;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, ".SH ")) {
            heading = line.substr(4);
            heading.erase(std::remove(heading.begin(), heading.end(), '"'), heading.end());
            manual.sections.push_back(heading);
            if (heading == "NAME" && i + 1 < lines.size())
                manual.nameLine = lines[i + 1];
            continue;
        }
        if (heading == "OPTIONS" && line == ".TP" && i + 1 < lines.size()) {
            std::string option = taggedOption(lines[i + 1]);
            if (manual.options.empty() || manual.options.back() != option)
                manual.options.push_back(option);
        }
        if (heading == "OPTIONS")
            manual.optionsText += " " + line;
        if (heading == "REPORTING BUGS")
            manual.reportingBugs += (manual.reportingBugs.empty() ? "" : " ") + line;
        if (heading != "EXAMPLES" || line != ".EX")
            continue;
        Example example;
        example.line = static_cast<int>(i + 1);
        std::vector<std::string> block;
        while (++i < lines.size() && lines[i] != ".EE")
            if (!startsWith(lines[i], ".\\\""))
                block.push_back(lines[i]);
        std::string problem = readExample(block, example);
        if (problem.empty())
            manual.examples.push_back(example);
        else
            manual.problems.push_back("line " + std::to_string(example.line) + ": " + problem);
    }
    return manual;
}

// Whether output is what the example shows, each placeholder standing for a word (the characters
// up to the next blank or line end, at least one), the same text wherever the same placeholder
// appears.
bool matchesShown(std::string_view output, const std::vector<ShownPart>& shown)
{
    std::vector<std::pair<std::string, std::string_view>> bound;
    std::size_t at = 0;
    for (const ShownPart& part : shown) {
        if (!part.placeholder) {
            if (output.substr(at, part.text.size()) != part.text)
                return false;
            at += part.text.size();
            continue;
        }
        std::size_t stop = std::min(output.find_first_of(" \n", at), output.size());
        if (stop == at)
            return false;
        std::string_view value = output.substr(at, stop - at);
        auto earlier = std::find_if(bound.begin(), bound.end(), [&](const auto& b) { return b.first == part.text; });
        if (earlier != bound.end() && earlier->second != value)
            return false;
        bound.emplace_back(part.text, value);
        at = stop;
    }
    return at == output.size();
}

// Runs the example's program with its options and input; it must end normally and quietly.
RunResult runCleanly(const Example& example)
{
    RunOptions options;
    options.arguments = example.arguments;
    RunResult result = runProgram(example.program, example.input, options);
    EXPECT_EQ(describeEnd(result), "exit 0") << "stderr: " << result.err;
    EXPECT_EQ(result.err, "");
    return result;
}

void checkExample(const Example& example)
{
    bool exact = std::none_of(example.output.begin(), example.output.end(), [](const ShownPart& part) { return part.placeholder; });
    if (exact) {
        std::string output = example.output.empty() ? "" : example.output.front().text;
        checkTranscript({"example", example.program, example.input, output, 0, "", example.arguments});
        return;
    }
    RunResult result = runCleanly(example);
    std::string shown;
    for (const ShownPart& part : example.output)
        shown += part.placeholder ? "<" + part.text + ">" : part.text;
    EXPECT_TRUE(matchesShown(result.out, example.output))
        << "the output \"" << escapedText(result.out) << "\" is not what the page shows, \"" << escapedText(shown) << '"';
}

void checkExamples(const Manual& manual, std::string_view page)
{
    for (const std::string& problem : manual.problems)
        ADD_FAILURE() << page << ": " << problem;
    for (const Example& example : manual.examples) {
        SCOPED_TRACE(std::string(page) + ", the example at line " + std::to_string(example.line));
        if (!isBuilt(example.program))
            ADD_FAILURE() << "the example runs " << example.program << ", which is not built";
        else
            checkExample(example);
    }
}

// The options listlessons-input(7) describes, each a .TP item of its own.
std::vector<std::string> sharedOptions()
{
    std::vector<std::string> options;
    std::vector<std::string> lines = fileLines(manualFolder / "listlessons-input.7");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string option = lines[i] == ".TP" ? taggedOption(lines[i + 1]) : "";
        if (startsWith(option, "--") && std::count(options.begin(), options.end(), option) == 0)
            options.push_back(option);
    }
    return options;
}

struct ProgramName {
    std::string operator()(const testing::TestParamInfo<std::string>& info) const { return info.param; }
};

class ManualPage : public testing::TestWithParam<std::string> {};

// Each program's page has the sections a reader looks for, and its examples are what the program
// really prints.
TEST_P(ManualPage, ShowsWhatTheProgramDoes)
{
    const std::string& program = GetParam();
    fs::path page = manualFolder / (program + ".1");
    ASSERT_TRUE(fs::exists(page)) << "no manual page " << page;
    Manual manual = readManual(page);
    const std::vector<std::string> expected = {
        "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "REPORTING BUGS", "SEE ALSO"};
    EXPECT_EQ(manual.sections, expected) << "the sections of " << page;
    EXPECT_TRUE(startsWith(manual.nameLine, program + " \\- ")) << "NAME line: " << manual.nameLine;
    EXPECT_FALSE(manual.examples.empty() && manual.problems.empty()) << page << " shows no example";
    for (const Example& example : manual.examples)
        EXPECT_EQ(example.program, program) << "the example at line " << example.line << " runs another program";
    checkExamples(manual, page.filename().string());

    // The options the program's help lists, and a picture in an example where it draws.
    RunOptions help;
    help.arguments = {"--help"};
    RunResult result = runProgram(program, "", help);
    std::vector<std::string> helpOptions;
    std::stringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        std::string option = startsWith(line, "  --") ? line.substr(2, line.find_first_of(" =[", 2) - 2) : "";
        if (!option.empty() && (helpOptions.empty() || helpOptions.back() != option))
            helpOptions.push_back(option);
    }
    // The options are described once, in the input rules' page, which the OPTIONS section names;
    // a program's page describes only what is its own, and only options it has.
    for (const std::string& option : manual.options)
        EXPECT_EQ(std::count(helpOptions.begin(), helpOptions.end(), option), 1)
            << page << " describes " << option << ", which " << program << " --help does not list";
    EXPECT_NE(manual.optionsText.find("\\fB\\%listlessons\\-input\\fR(7)"), std::string::npos)
        << "the OPTIONS section of " << page << " does not send the reader to listlessons-input(7)";
    std::vector<std::string> shared = sharedOptions();
    for (const std::string& option : helpOptions)
        EXPECT_EQ(std::count(shared.begin(), shared.end(), option), 1)
            << program << " --help lists " << option << ", which listlessons-input(7) does not describe";
    EXPECT_EQ(manual.reportingBugs, reportFaultsTo()) << "REPORTING BUGS of " << page;
    EXPECT_NE(result.out.find("Report a fault to " COLLECTION_CONTACT ".\n"), std::string::npos) << program << " --help";
    bool draws = std::count(helpOptions.begin(), helpOptions.end(), "--draw") > 0;
    bool drawnExample = std::any_of(manual.examples.begin(), manual.examples.end(), [](const Example& example) {
        return std::count(example.arguments.begin(), example.arguments.end(), "--draw") > 0;
    });
    EXPECT_EQ(drawnExample, draws) << page << (draws ? " shows no example with --draw" : " shows --draw");
}

INSTANTIATE_TEST_SUITE_P(Docs, ManualPage, testing::ValuesIn(builtPrograms()), ProgramName());

TEST(Docs, InputRulesPageShowsRealSessions)
{
    fs::path page = manualFolder / "listlessons-input.7";
    ASSERT_TRUE(fs::exists(page));
    Manual manual = readManual(page);
    EXPECT_FALSE(manual.examples.empty());
    checkExamples(manual, page.filename().string());
    EXPECT_EQ(manual.reportingBugs, reportFaultsTo()) << "REPORTING BUGS of " << page;
}

// A page or a README row for a program that the build does not make has drifted as surely as a
// wrong example. The checking tool for learners' programs has a page in section 1 of its own.
TEST(Docs, EveryPageIsForABuiltProgram)
{
    for (const auto& entry : fs::directory_iterator(manualFolder)) {
        bool programPage = entry.path().extension() == ".1" && entry.path().stem() != "listlessons-check";
        EXPECT_TRUE(!programPage || isBuilt(entry.path().stem().string()))
            << entry.path() << " documents no built program";
    }
}

// The text of each .EX block in a page's EXAMPLES section, its roff decoded, fonts left out.
std::vector<std::string> exampleTexts(const fs::path& page, std::vector<std::string>& problems)
{
    std::vector<std::string> texts;
    std::vector<std::string> lines = fileLines(page);
    std::string heading;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (startsWith(lines[i], ".SH "))
            heading = lines[i].substr(4);
        if (heading != "EXAMPLES" || lines[i] != ".EX")
            continue;
        char font = 'R', previousFont = 'R';
        Shown shown;
        while (++i < lines.size() && lines[i] != ".EE") {
            std::string problem = decodeRoff(lines[i], font, previousFont, shown);
            if (!problem.empty())
                problems.push_back(page.filename().string() + " line " + std::to_string(i + 1) + ": " + problem);
            shown.add('\n', 'R');
        }
        texts.push_back(shown.text);
    }
    return texts;
}

#ifdef CHECKER
// The checker's page shows a real session: the command at its top, run against the learner's
// program that the tests build (./mylistcompare on the page), prints the report the page shows.
TEST(Docs, CheckerPageShowsARealSession)
{
    fs::path page = manualFolder / "listlessons-check.1";
    Manual manual = readManual(page);
    const std::vector<std::string> expected = {
        "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONFINEMENT", "EXIT STATUS", "EXAMPLES", "SEE ALSO"};
    EXPECT_EQ(manual.sections, expected) << "the sections of " << page;
    std::vector<std::string> problems;
    std::vector<std::string> texts = exampleTexts(page, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    ASSERT_FALSE(texts.empty());
    const std::string command = "$ listlessons-check listcompare -- ./mylistcompare\n";
    ASSERT_TRUE(startsWith(texts.front(), command)) << texts.front();
    ASSERT_TRUE(texts.front().ends_with("\n$\n")) << texts.front();
    std::string shown = texts.front().substr(command.size(), texts.front().size() - command.size() - 2);
    RunResult result = runCommand({CHECKER, "listcompare", "--cases-dir", CASES_DIR, "--", LEARNERS_DIR "/wrong_text"}, "");
    EXPECT_EQ(describeEnd(result), "exit 1") << result.err;
    EXPECT_EQ(result.out, shown);
}

// The options a text names, in order, each once: "--memory-limit MB, --file-limit MB" names two.
// Roff's "\-" is read as "-".
std::vector<std::string> optionNames(std::string text)
{
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool starts = text[at] == '-' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '"');
        if (!starts)
            continue;
        std::size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        std::string name = text.substr(at, end - at);
        if (name.size() > 1 && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        at = end;
    }
    return names;
}

// The checker's page: its subsections, and every option of --help described under OPTIONS, in
// the order --help lists them.
TEST(Docs, CheckerPageFollowsItsHelp)
{
    fs::path page = manualFolder / "listlessons-check.1";
    std::vector<std::string> subsections;
    std::string tags;
    std::string heading;
    std::vector<std::string> lines = fileLines(page);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (startsWith(lines[i], ".SH "))
            heading = lines[i].substr(4);
        if (startsWith(lines[i], ".SS "))
            subsections.push_back(lines[i].substr(4));
        if (heading == "OPTIONS" && (lines[i] == ".TP" || lines[i] == ".TQ") && i + 1 < lines.size())
            tags += lines[i + 1] + "\n";
    }
    const std::vector<std::string> expected = {
        "Reasons", "Policies", "Checking a class", "The summary", "On Gradescope", "Limits"};
    EXPECT_EQ(subsections, expected) << "the subsections of " << page;
    RunResult help = runCommand({CHECKER, "--help"}, "");
    ASSERT_EQ(describeEnd(help), "exit 0") << help.err;
    // The options of each line, up to where its description starts.
    std::string optionLines;
    std::istringstream helpLines(help.out);
    for (std::string line; std::getline(helpLines, line);)
        if (startsWith(line, "  -"))
            optionLines += line.substr(0, line.find("   ", 2)) + "\n";
    std::vector<std::string> fromHelp = optionNames(optionLines);
    EXPECT_GT(fromHelp.size(), 20u) << help.out;
    EXPECT_EQ(optionNames(tags), fromHelp) << tags;
}

// The case files' page shows cases that hold: each example without "...", in a file of its own,
// passes against the program it is for.
TEST(Docs, CasesPageExamplesPass)
{
    fs::path page = manualFolder / "listlessons-cases.5";
    std::vector<std::string> problems;
    std::vector<std::string> texts = exampleTexts(page, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    int checked = 0;
    for (const std::string& text : texts) {
        if (text.find("...") != std::string::npos)
            continue;
        fs::path file = fs::temp_directory_path() / ("docs-test-" + std::to_string(::getpid()) + ".cases");
        std::ofstream(file) << text;
        std::string name = text.substr(5, text.find('\n') - 5);
        RunResult result = runCommand({CHECKER, "listcompare", "--cases-dir", CASES_DIR, "--cases", file.string(),
            "--case", name, "--", programPath("listcompare")}, "");
        fs::remove(file);
        EXPECT_EQ(result.out, "PASS " + name + "\n1 passed, 0 failed\n") << result.err;
        ++checked;
    }
    EXPECT_GT(checked, 0) << page << " shows no case that can be run";
}
#endif

// The README's table of programs: one row per program, "| `name` | what it shows | session |".
struct ReadmeRow {
    std::string program;
    std::string shows;
    std::string session;
};

std::vector<std::string> tableCells(const std::string& row)
{
    std::vector<std::string> cells;
    std::stringstream stream(row);
    for (std::string cell; std::getline(stream, cell, '|');) {
        std::size_t first = cell.find_first_not_of(' ');
        std::size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

std::vector<ReadmeRow> readmeRows()
{
    std::vector<ReadmeRow> rows;
    bool inSection = false;
    for (const std::string& line : fileLines(readmeFile)) {
        if (startsWith(line, "## "))
            inSection = line == "## The programs";
        if (!inSection || !startsWith(line, "| `"))
            continue;
        std::vector<std::string> cells = tableCells(line);
        if (cells.size() < 4 || cells[1].size() < 3)
            continue;
        rows.push_back({cells[1].substr(1, cells[1].size() - 2), cells[2], cells[3]});
    }
    return rows;
}

std::vector<std::string> codeSpans(const std::string& text)
{
    std::vector<std::string> spans;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos)
            break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return spans;
}

// A line as the README shows it: tabs as blanks, no blanks at either end.
std::string asShownInTable(std::string line)
{
    std::replace(line.begin(), line.end(), '\t', ' ');
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, line.find_first_not_of(' '));
    return line;
}

// Whether a printed line ends with the claimed text, taken as whole words. A line may begin with
// a prompt that the answer from a pipe does not end, as it does at a terminal.
bool lineEndsWith(std::string line, const std::string& claimed)
{
    line = asShownInTable(line);
    if (claimed.empty() || line.size() < claimed.size())
        return false;
    std::size_t start = line.size() - claimed.size();
    return line.compare(start, claimed.size(), claimed) == 0 && (start == 0 || line[start - 1] == ' ');
}

class ReadmeSession : public testing::TestWithParam<std::string> {};

// The short session: the quoted lines are typed, each ended with Enter, and the last quoted text
// is how a line the program prints ends.
TEST_P(ReadmeSession, ShowsWhatTheProgramDoes)
{
    const std::string& program = GetParam();
    std::vector<ReadmeRow> rows = readmeRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const ReadmeRow& r) { return r.program == program; });
    ASSERT_NE(row, rows.end()) << "README's table of programs has no row for " << program;
    std::vector<std::string> spans = codeSpans(row->session);
    ASSERT_FALSE(spans.empty()) << "the session names no line the program prints: " << row->session;
    std::string input;
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
        input += spans[i] + '\n';
    std::string claimed = asShownInTable(spans.back());

    RunResult result = runProgram(program, input);
    SCOPED_TRACE(program + " with input \"" + escapedText(input) + "\"");
    EXPECT_EQ(describeEnd(result), "exit 0") << "stderr: " << result.err;
    EXPECT_EQ(result.err, "");
    std::stringstream output(result.out);
    bool found = false;
    for (std::string line; !found && std::getline(output, line);)
        found = lineEndsWith(line, claimed);
    EXPECT_TRUE(found) << "no line ending in \"" << claimed << "\" in the output \"" << escapedText(result.out) << '"';
}

INSTANTIATE_TEST_SUITE_P(Docs, ReadmeSession, testing::ValuesIn(builtPrograms()), ProgramName());

class Facts : public testing::TestWithParam<ProgramFacts> {};

// What a program teaches is said once, in add_program (the CMakeLists.txt of its folder): its
// --help starts with that sentence, and the README's table and the NAME line of its manual page
// say the same words, starting small and without the full stop.
TEST_P(Facts, ReadmeManualHelpAgree)
{
    const ProgramFacts& facts = GetParam();
    std::string phrase = facts.description;
    phrase[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(phrase[0])));
    ASSERT_TRUE(phrase.ends_with('.')) << "the description is a sentence: " << facts.description;
    phrase.pop_back();

    std::vector<ReadmeRow> rows = readmeRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const ReadmeRow& r) { return r.program == facts.name; });
    ASSERT_NE(row, rows.end()) << "README's table of programs has no row for " << facts.name;
    EXPECT_EQ(row->shows, phrase) << "README's row for " << facts.name;

    Manual manual = readManual(manualFolder / (facts.name + ".1"));
    EXPECT_EQ(manual.nameLine, facts.name + " \\- " + phrase) << "NAME line of " << facts.name << "(1)";

    RunOptions help;
    help.arguments = {"--help"};
    RunResult result = runProgram(facts.name, "", help);
    EXPECT_NE(result.out.find("\n" + facts.description + "\n"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Docs, Facts, testing::ValuesIn(programFacts),
    [](const testing::TestParamInfo<ProgramFacts>& row) { return row.param.name; });

// A page's code blocks in a section that begin with a given text, and the lines that follow them
// (no section: the whole page). In the README's section "## Pictures of the structures" and all
// through docs/pictures.md, each code block that begins with "$ printf '...' | program --draw"
// shows what the program prints; a line "..." stands for lines left out.
struct ReadmeBlock {
    int line = 0;
    std::string command;  // the first line, after the text it begins with
    std::vector<std::string> shown;
};

std::vector<ReadmeBlock> pageBlocks(const fs::path& page, const std::string& section, const std::string& opening)
{
    std::vector<ReadmeBlock> blocks;
    std::vector<std::string> lines = fileLines(page);
    bool inSection = section.empty();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (startsWith(lines[i], "## ") && !section.empty())
            inSection = lines[i] == section;
        if (!inSection || !startsWith(lines[i], "    " + opening))
            continue;
        ReadmeBlock block{static_cast<int>(i + 1), lines[i].substr(4 + opening.size()), {}};
        for (; i + 1 < lines.size() && (startsWith(lines[i + 1], "    ") || lines[i + 1].empty()); ++i)
            block.shown.push_back(lines[i + 1].empty() ? "" : lines[i + 1].substr(4));
        while (!block.shown.empty() && block.shown.back().empty())
            block.shown.pop_back();
        blocks.push_back(block);
    }
    return blocks;
}

// Whether the output holds the shown lines in order, whole lines each, "..." standing for any
// number of lines; without "..." at either end the lines shown start or end the output.
bool showsExcerpt(const std::string& output, const std::vector<std::string>& shown)
{
    // Each line is compared with the line ends around it: the text and every piece begin with one.
    std::string text = "\n" + output + (output.ends_with('\n') ? "" : "\n");
    std::vector<std::string> pieces{"\n"};
    for (const std::string& line : shown) {
        if (line == "...")
            pieces.push_back("\n");
        else
            pieces.back() += line + "\n";
    }
    bool openEnd = !shown.empty() && shown.back() == "...";
    std::size_t at = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        std::size_t found = std::string::npos;
        if (i == 0)
            found = text.compare(0, piece.size(), piece) == 0 ? 0 : std::string::npos;
        else if (i + 1 < pieces.size() || openEnd)
            found = text.find(piece, at);
        else if (text.size() >= at + piece.size() && text.ends_with(piece))
            found = text.size() - piece.size();
        if (found == std::string::npos)
            return false;
        at = found + piece.size() - 1;  // the line end that closes this piece opens the next
    }
    return openEnd || at + 1 == text.size();
}

std::vector<ReadmeBlock> readmeBlocks(const std::string& section, const std::string& opening)
{
    return pageBlocks(readmeFile, section, opening);
}

// The README's picture and those of docs/pictures.md.
void expectPicturesDrawn(const fs::path& page, const std::vector<ReadmeBlock>& sessions)
{
    EXPECT_FALSE(sessions.empty()) << "no picture session in " << page;
    for (const ReadmeBlock& session : sessions) {
        SCOPED_TRACE(page.filename().string() + " line " + std::to_string(session.line) + ": " + session.command);
        Example example;
        ASSERT_TRUE(isPiped(session.command)) << "not printf '...' | program";
        ASSERT_EQ(readPipedCommand(session.command, example), "");
        ASSERT_TRUE(isBuilt(example.program)) << example.program << " is not built";
        RunResult result = runCleanly(example);
        std::string shown;
        for (const std::string& line : session.shown)
            shown += line + "\n";
        EXPECT_TRUE(showsExcerpt(result.out, session.shown))
            << "the output \"" << escapedText(result.out) << "\" does not show \"" << escapedText(shown) << '"';
    }
}

TEST(Docs, ReadmePicturesAreWhatTheProgramsDraw)
{
    expectPicturesDrawn(readmeFile, readmeBlocks("## Pictures of the structures", "$ "));
}

TEST(Docs, PicturesPageShowsWhatTheProgramsDraw)
{
    fs::path page = fs::path(README_FILE).parent_path() / "docs" / "pictures.md";
    expectPicturesDrawn(page, pageBlocks(page, "", "$ "));
}

// The Quick start's commands as they stand: the workflow presets they run exist, the packages they
// install are the ones CI installs for the same commands, and the line that feeds a program its
// answers runs as shown.
TEST(Docs, QuickStartCommandsWork)
{
    std::vector<std::string> commands;
    bool inSection = false;
    for (const std::string& line : fileLines(readmeFile)) {
        if (startsWith(line, "## "))
            inSection = line == "## Quick start";
        if (inSection && startsWith(line, "    "))
            commands.push_back(line.substr(4));
    }
    ASSERT_GE(commands.size(), 4u) << "the Quick start shows no commands";
    std::string presets = fileText(fs::path(README_FILE).parent_path() / "CMakePresets.json");
    std::string workflows = presets.substr(presets.find("\"workflowPresets\""));
    std::string ci = fileText(fs::path(README_FILE).parent_path() / ".ci" / "run");
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        std::stringstream words(command);
        std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            if (word[i] == "--preset") {
                EXPECT_NE(workflows.find("\"name\": \"" + word[i + 1] + "\""), std::string::npos)
                    << "no workflow preset " << word[i + 1];
            }
        }
        // "sudo apt-get update && sudo apt-get install -y PACKAGE...": each package is one CI installs.
        for (std::size_t i = 0; i + 2 < word.size(); ++i) {
            if (word[i] != "apt-get" || word[i + 1] != "install" || word[i + 2] != "-y")
                continue;
            for (std::size_t k = i + 3; k < word.size() && word[k] != "&&"; ++k)
                EXPECT_NE(ci.find(word[k]), std::string::npos) << ".ci/run does not install " << word[k];
        }
        if (isPiped(command)) {
            Example example;
            ASSERT_EQ(readPipedCommand(command, example), "");
            RunResult result = runProgram(example.program, example.input);
            EXPECT_EQ(describeEnd(result), "exit 0") << result.err;
            EXPECT_EQ(result.err, "");
        }
    }
}


#ifdef CHECKER
const std::string checkingSection = "## Checking a program of your own";

// The README's report of the checker is an excerpt of the real one, for the learner's program
// the tests build (./mylistcompare there).
TEST(Docs, ReadmeCheckerReportIsReal)
{
    std::vector<ReadmeBlock> sessions = readmeBlocks(checkingSection, "$ ");
    ASSERT_EQ(sessions.size(), 1u) << "no session, or more than one, in the README's section on checking";
    EXPECT_EQ(sessions.front().command, "listlessons-check listcompare -- ./mylistcompare");
    RunResult result = runCommand({CHECKER, "listcompare", "--cases-dir", CASES_DIR, "--", LEARNERS_DIR "/wrong_text"}, "");
    EXPECT_TRUE(showsExcerpt(result.out, sessions.front().shown)) << "the report:\n" << result.out;
}

// The README's case passes against listcompare.
TEST(Docs, ReadmeCaseIsACase)
{
    std::vector<ReadmeBlock> cases = readmeBlocks(checkingSection, "case ");
    ASSERT_EQ(cases.size(), 1u) << "no case, or more than one, in the README's section on checking";
    std::string text = "case " + cases.front().command + "\n";
    for (const std::string& line : cases.front().shown)
        text += line + "\n";
    fs::path file = fs::temp_directory_path() / ("docs-test-readme-" + std::to_string(::getpid()) + ".cases");
    std::ofstream(file) << text;
    RunResult result = runCommand({CHECKER, "listcompare", "--cases-dir", CASES_DIR, "--cases", file.string(), "--case",
        cases.front().command, "--", programPath("listcompare")}, "");
    fs::remove(file);
    EXPECT_EQ(result.out, "PASS " + cases.front().command + "\n1 passed, 0 failed\n") << result.err;
}
#endif

TEST(Docs, EveryReadmeRowIsForABuiltProgramOnce)
{
    std::vector<std::string> seen;
    for (const ReadmeRow& row : readmeRows()) {
        EXPECT_TRUE(isBuilt(row.program)) << "README row for " << row.program << ", which is not built";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), row.program), 0) << "README has two rows for " << row.program;
        seen.push_back(row.program);
    }
}

}  // namespace
