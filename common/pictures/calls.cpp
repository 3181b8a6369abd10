// The calls a recursion has pending at its deepest point, the first at the top, each with the
// node, character or index it holds: one call per node of a list or of a line, per element of
// keycount's array, or per level of the deepest branch of treering's tree. A long chain of calls
// is shortened like a long list. With --draw=steps, each call as it returns too: what it printed
// or counted, and the calls still pending.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/dot.h"
#include "pictures/shapes.h"

using picture::Calls;

namespace {

const char* const callsHeading = "The calls pending at the deepest point, the first at the top:";
const char* const stillPendingHeading = "The calls still pending, the first at the top:";

std::string callsText(const Calls& calls)
{
    Canvas canvas;
    std::size_t line = 0;
    // A call returning is named by the caption line over the picture.
    if (calls.returning.empty() || !calls.lines.empty())
        canvas.put(line++, 0, calls.returning.empty() ? callsHeading : stillPendingHeading);
    else
        canvas.put(line++, 0, "No call is pending: the recursion is over.");
    std::size_t first = line;
    for (std::size_t i = 0; i < calls.lines.size(); ++i) {
        if (i == calls.hiddenAfter && calls.hidden > 0) {
            canvas.put(line, 2 * (line - first), "... " + std::to_string(calls.hidden) + " more calls ...");
            ++line;
        }
        // Each call one step further in, as far as the line still fits the screen.
        std::size_t width = widthOf(calls.lines[i]);
        canvas.put(line, std::min(2 * (line - first), width < pictureWidth ? pictureWidth - width : 0), calls.lines[i]);
        ++line;
    }
    return canvas.text(false);
}

// ---- In DOT ----

// The most rows of calls a slide shows: the first calls and the last ones, and a row for those
// left out between, so that a long recursion keeps to a slide's height at the scale of the rest.
constexpr std::size_t slideFirstCalls = 3;
constexpr std::size_t slideLastCalls = 2;

// One row of the stack of calls, in a smaller type than the boxes of a chain.
std::string callRow(const std::string& text, const char* attributes = "")
{
    return std::string("<tr><td align=\"left\"") + attributes + "><font point-size=\"12\">" + text
        + "</font></td></tr>";
}

// The call returning and what it did, on two rows, so that the box keeps within a slide's width.
std::string returningRows(const std::string& returning)
{
    std::size_t cut = returning.find(" returns");
    if (cut == std::string::npos)
        return callRow(htmlEscaped(returning));
    return callRow(htmlEscaped(returning.substr(0, cut))) + callRow(htmlEscaped(returning.substr(cut + 1)));
}

// The calls as one stack, the first at the top, each row calling the one under it; those left out
// in a dashed row; a call returning in a box of its own under the stack, its arrow back to the
// call it returns to.
std::string callsDot(const Calls& calls)
{
    std::string dot = graphStart("calls", calls.caption) + "  ranksep=0.3;\n";
    // The rows the slide shows, and how many calls the dashed row stands for.
    const std::vector<std::string>& lines = calls.lines;
    std::size_t hidden = calls.hidden;
    std::size_t hiddenAfter = calls.hidden > 0 ? calls.hiddenAfter : lines.size();
    std::size_t lastFrom = hiddenAfter;
    if (lines.size() > slideFirstCalls + slideLastCalls) {
        hidden += lines.size() - slideFirstCalls - slideLastCalls;
        hiddenAfter = slideFirstCalls;
        lastFrom = lines.size() - slideLastCalls;
    }
    std::string rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == hiddenAfter && hidden > 0)
            rows += callRow(htmlEscaped(leftOutText(hidden) + " calls"), " style=\"dashed\"");
        if (i >= hiddenAfter && i < lastFrom)
            continue;
        bool last = i + 1 == lines.size();
        rows += callRow(htmlEscaped(lines[i]), last ? " port=\"last\"" : "");
    }
    if (!rows.empty())
        dot += std::string("  stack [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"3\">")
            + rows + "</table>>];\n";
    if (!calls.returning.empty()) {
        dot += std::string("  returning [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"3\"")
            + " color=\"" + changedColour + "\">" + returningRows(calls.returning) + "</table>>];\n";
        if (!rows.empty())
            dot += std::string("  stack:last:s -> returning [dir=back, xlabel=\" returns to\", style=dashed, color=") + changedColour
                + "];\n";
    }
    return dot + "}\n";
}

// Which of `count` calls are shown: the first and the last ones (picture::listShortening), with
// how many are left out between. Each call's text comes from callText(i).
template <typename CallText>
Calls shortenedCalls(const char* function, std::size_t count, CallText callText)
{
    Calls calls;
    calls.caption = std::string("the calls pending at the deepest point of ") + function;
    std::vector<picture::Range> ranges = picture::shownRanges(count, {});
    for (const picture::Range& range : ranges) {
        if (range.begin > 0) {
            calls.hiddenAfter = calls.lines.size();
            calls.hidden = range.begin - calls.lines.size();
        }
        for (std::size_t i = range.begin; i < range.end; ++i)
            calls.lines.push_back(callText(i));
    }
    return calls;
}

void showCalls(const Calls& calls)
{
    show(calls.caption, [&] { return callsText(calls); }, [&] { return callsDot(calls); });
}

std::string call(const char* function, const std::string& argument)
{
    return maskedText(function) + "(" + argument + ")";
}

// The recursion whose pending calls were drawn last, for the pictures of its calls returning:
// its function, and where its calls began (a list's first node and its length, or a line).
struct Recursion {
    std::string function;
    LinkedNodes list{};
    std::size_t length = 0;
    const char* text = nullptr;
};
Recursion recursion;

// What a returning call printed on its way out, as the language writes a string.
std::string returningText(const std::string& held, std::string_view printed)
{
    if (printed.empty())
        return held + " returns, printing nothing";
    return held + " returns, having printed \"" + escapedText(printed) + "\"";
}

// The moment every picture of a call returning counts as, for a long run.
const char* const callReturns = "a call returns";

}  // namespace

void drawPendingListCalls(const char* function, const char* parameter, LinkedNodes nodes)
{
    recursion = {function, nodes, 0, nullptr};
    if (!pictureKept(function))
        return;
    // One call per node, and the last with NULL; the walk ahead of the calls goes node by node.
    // Over a ring, whose recursion would never reach NULL, the calls of one turn.
    std::size_t count = 1;
    for (const void* node = nodes.first; node != nullptr && (count == 1 || node != nodes.first); node = nodes.next(node))
        ++count;
    recursion.length = count - 1;
    const void* node = nodes.first;
    std::size_t at = 0;
    std::string name = maskedText(parameter);
    showCalls(shortenedCalls(function, count, [&](std::size_t i) {
        for (; at < i; ++at)
            node = nodes.next(node);
        return call(function, node == nullptr ? name + " = NULL" : name + " -> " + std::to_string(nodes.value(node)));
    }));
}

void drawPendingCharacterCalls(const char* function, const char* parameter, const char* text)
{
    recursion = {function, {}, 0, text};
    if (!pictureKept(function))
        return;
    // One call per character, and the last with the terminating zero.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; text[at] != '\0'; at += characterLength(text + at))
        starts.push_back(at);
    std::string name = maskedText(parameter);
    showCalls(shortenedCalls(function, starts.size() + 1, [&](std::size_t i) {
        if (i == starts.size())
            return call(function, name + " = " + characterLiteral(""));
        std::string_view character(text + starts[i], characterLength(text + starts[i]));
        return call(function, name + " = " + characterLiteral(character));
    }));
}

namespace {

// A recursion of one call per element of an array, and the last with the index equal to its size.
struct IndexCalls {
    const char* function;
    const char* parameter;
    const char* arrayName;
    const int* values;
    std::size_t count;
    int key;
};

std::string indexCall(const IndexCalls& calls, std::size_t i)
{
    std::string held = call(calls.function, maskedText(calls.parameter) + " = " + std::to_string(i));
    if (i == calls.count)
        return held;
    std::string element = maskedText(calls.arrayName) + "[" + std::to_string(i) + "] = "
        + std::to_string(calls.values[i]);
    return held + "  " + element + (calls.values[i] == calls.key ? ", the key" : "");
}

}  // namespace

void drawPendingIndexCalls(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int key)
{
    if (!pictureKept(function))
        return;
    // One call per element, and the last with the index equal to the size.
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    showCalls(shortenedCalls(function, count + 1,
        [&](std::size_t i) { return indexCall({function, parameter, arrayName, values, count, key}, i); }));
}

void drawReturningIndexCall(const char* function, const char* parameter, const char* arrayName, const int* values,
    int size, int index, int key, int counted)
{
    if (!pictureKept(callReturns))
        return;
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    std::size_t at = index > 0 ? std::min(static_cast<std::size_t>(index), count) : 0;
    IndexCalls calls{function, parameter, arrayName, values, count, key};
    // The calls still pending are those over the indexes before it.
    Calls shown = shortenedCalls(function, at, [&](std::size_t i) { return indexCall(calls, i); });
    shown.returning = call(function, maskedText(parameter) + " = " + std::to_string(at)) + " returns, count = "
        + std::to_string(counted);
    shown.caption = shown.returning;
    showCalls(shown);
}

namespace {

// The branch the recursion first reaches its greatest depth along, visiting the left (greater)
// side before the right as treering's conversion does: the node of each level from the root, and
// which side of its parent it hangs from.
struct Level {
    const void* node;
    bool left;
};

std::size_t treeHeight(const TwoLinkNodes& nodes)
{
    std::size_t height = 0;
    std::vector<std::pair<const void*, std::size_t>> pending;
    if (nodes.first != nullptr)
        pending.push_back({nodes.first, 1});
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        height = std::max(height, depth);
        for (const void* child : {nodes.right(node), nodes.left(node)})
            if (child != nullptr)
                pending.push_back({child, depth + 1});
    }
    return height;
}

std::vector<Level> deepestBranch(const TwoLinkNodes& nodes)
{
    std::size_t height = treeHeight(nodes);
    // A walk in the order of the calls, keeping the branch down to the current node; it stops
    // where the branch first reaches the height.
    struct Frame {
        Level level;
        int next;  // 0: its left child is next, 1: its right child, 2: done
    };
    std::vector<Frame> branch;
    if (nodes.first != nullptr)
        branch.push_back({{nodes.first, false}, 0});
    while (!branch.empty() && branch.size() < height) {
        Frame& top = branch.back();
        const void* node = top.level.node;
        const void* child = top.next == 0 ? nodes.left(node) : top.next == 1 ? nodes.right(node) : nullptr;
        bool left = top.next == 0;
        if (top.next++ == 2) {
            branch.pop_back();
            continue;
        }
        if (child != nullptr)
            branch.push_back({{child, left}, 0});
    }
    std::vector<Level> levels;
    for (const Frame& frame : branch)
        levels.push_back(frame.level);
    return levels;
}

}  // namespace

void drawPendingTreeCalls(const char* function, const char* parameter, TwoLinkNodes nodes)
{
    if (!pictureKept(function))
        return;
    std::vector<Level> branch = deepestBranch(nodes);
    std::string name = maskedText(parameter);
    showCalls(shortenedCalls(function, branch.size(), [&](std::size_t i) {
        std::string held = call(function, name + " -> " + std::to_string(nodes.value(branch[i].node)));
        if (i == 0)
            return held;
        return held + "  " + (branch[i].left ? "left" : "right") + " of "
            + std::to_string(nodes.value(branch[i - 1].node));
    }));
}

void drawReturningListCall(const char* function, const char* parameter, LinkedNodes nodes, const char* afterValue)
{
    if (!pictureKept(callReturns))
        return;
    const void* returning = nodes.first;
    std::string name = maskedText(parameter);
    std::string held = call(function, returning == nullptr ? name + " = NULL"
                                                           : name + " -> " + std::to_string(nodes.value(returning)));
    std::string printed = returning == nullptr || afterValue == nullptr
        ? std::string()
        : std::to_string(nodes.value(returning)) + afterValue;
    // The calls still pending are those over the nodes before it, from the first node.
    std::size_t pending = 0;
    const void* node = nullptr;
    bool known = recursion.function == function;
    if (known) {
        node = recursion.list.first;
        for (; pending < recursion.length && node != returning; ++pending)
            node = recursion.list.next(node);
        known = node == returning;
    }
    Calls calls;
    if (known) {
        node = recursion.list.first;
        std::size_t at = 0;
        calls = shortenedCalls(function, pending, [&](std::size_t i) {
            for (; at < i; ++at)
                node = recursion.list.next(node);
            return call(function, name + " -> " + std::to_string(recursion.list.value(node)));
        });
    }
    calls.returning = returningText(held, printed);
    calls.caption = calls.returning;
    showCalls(calls);
}

void drawReturningCharacterCall(const char* function, const char* parameter, const char* character,
    std::string_view printed)
{
    if (!pictureKept(callReturns))
        return;
    std::string name = maskedText(parameter);
    std::string_view held(character, *character == '\0' ? 0 : characterLength(character));
    Calls calls;
    // The calls still pending are those over the characters before it, from the line's first.
    const char* text = recursion.text;
    if (recursion.function == function && text != nullptr) {
        std::vector<std::size_t> starts;
        std::size_t at = 0;
        for (; text[at] != '\0' && text + at != character; at += characterLength(text + at))
            starts.push_back(at);
        if (text + at == character)
            calls = shortenedCalls(function, starts.size(), [&](std::size_t i) {
                std::string_view before(text + starts[i], characterLength(text + starts[i]));
                return call(function, name + " = " + characterLiteral(before));
            });
    }
    calls.returning = returningText(call(function, name + " = " + characterLiteral(held)), printed);
    calls.caption = calls.returning;
    showCalls(calls);
}
