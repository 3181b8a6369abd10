// Inside the pictures: what a picture holds before it is drawn (a chain, a tree, pending calls,
// records), how a chain is built, which pictures of a long run are drawn, and where a drawn
// picture goes. Each kind of picture is drawn in text and in DOT in one file: chain.cpp, lists.cpp,
// queue_register.cpp, trees.cpp, calls.cpp, records.cpp, on the text surface of canvas.h and the
// DOT pieces of dot.h. The programs call draw.h; the command line sets where pictures go
// (output.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/canvas.h"
#include "pictures/output.h"
#include "pictures/picture.h"

// ---- Which pictures of a long run are drawn, and where they go (output.cpp) ----

// Counts a picture of a moment (draw.h names it), and says whether it is drawn: the one question
// the picture code asks, once pictureWanted (picture.h) said yes. A long run draws the first
// pictures of each moment, then fewer and fewer (keptInALongRun), and says so once; a decisive
// picture (the pair that settles listmirror's answer) is always drawn.
bool pictureKept(const char* moment, bool decisive = false);
// Whether picture number `number` (from 1) of one moment is drawn in a long run.
bool keptInALongRun(unsigned long long number);
// The last picture left out of a long run, drawn as the program ends unless a picture was drawn
// after it. Only for structures that last until the program ends (the queue, the register).
void drawAtTheEnd(void (*draw)());
// What a long run left out since the last picture drawn: how many pictures (steps), and the nodes
// they added, which the next picture marks as it marks the node it adds itself. A picture left
// out says what it added with rememberAdded.
unsigned long long picturesNotDrawn();
void rememberAdded(const void* node);
bool addedSinceLastDrawn(const void* node);
// Whether the picture being drawn is the last one left out of a long run, drawn as the program
// ends, after the moment it shows.
bool drawnLate();
// The lines under a picture that say so: how many steps were not drawn before it, and when it
// comes late, which moment it shows (`structure` names what it shows: "the queue").
std::vector<std::string> leftOutNotes(const char* structure, const std::string& moment);

// The one place every drawn picture passes: its text on standard output under its caption line,
// set off by an empty line above and below, and its graph (which carries the same caption) in the
// DOT file; then, with --step, the pause. An output that is off gets an empty string.
void emit(const std::string& caption, const std::string& text, const std::string& dot);

// The caption of a moment: its text, with its number where the text has "{}".
std::string momentCaption(const Moment& moment);

// A text picture's caption line, "-- after enqueue 10 --", wrapped at blanks into lines that stay
// clear of the screen's last column.
std::string captionLines(const std::string& caption);

// Which forms of a picture are made: the text for --draw, the graph for --dot.
struct PictureForms {
    bool text;
    bool dot;
};
PictureForms pictureForms();

// Shows a picture under its caption, the moment it shows, making each form only where it goes:
// makeText() and makeDot() give the text and the graph.
template <typename MakeText, typename MakeDot>
void show(const std::string& caption, MakeText makeText, MakeDot makeDot)
{
    PictureForms forms = pictureForms();
    emit(caption, forms.text ? makeText() : std::string(), forms.dot ? makeDot() : std::string());
}
// The number of the next graph in the DOT file, which names it.
int nextGraphNumber();

namespace picture {

// How much of a long chain is shown: its first and last nodes, the nodes next to a marked one
// (a pointer's target, what just changed), and "... N more ..." for each run left out. A run of
// minHidden nodes or fewer is shown rather than hidden.
struct Shortening {
    std::size_t first;
    std::size_t last;
    std::size_t minHidden;
};
constexpr Shortening listShortening{8, 4, 3};
// Register records are large boxes: fewer of them.
constexpr Shortening recordShortening{2, 2, 2};

// A position that is not in the list (a null label, or one that points elsewhere).
constexpr std::size_t nowhere = static_cast<std::size_t>(-1);

// Which node positions [begin, end) a chain of `count` nodes shows (a marked position of count or
// more marks nothing).
struct Range {
    std::size_t begin;
    std::size_t end;
};
std::vector<Range> shownRanges(std::size_t count, const std::vector<std::size_t>& marked,
    Shortening shortening = listShortening);

// ---- Chains: lists, rings, the queue, the register (chain.cpp) ----

// One place in a chain: a node's box, a run of hidden nodes, the NULL that ends a list, or
// nothing (one of two compared lists has ended); and a node just unlinked, drawn apart under the
// chain with its next still leading where the code left it.
struct Item {
    enum class Kind : unsigned char { node, hidden, end, unlinked, none };
    Kind kind = Kind::node;
    std::vector<std::string> lines;  // node, unlinked: the box's text, one entry a line
    std::size_t hidden = 0;          // hidden: how many nodes this stands for
    std::string label;               // the pointer names that point here, joined
    const void* node = nullptr;      // node: the program's node it shows
    bool linkedBack = true;          // both links: the next item's left link points here
    bool added = false;              // node: just added, marked "new"
    bool linkChanged = false;        // the link into this item from the one before was just re-pointed
    bool relinked = false;           // node: its own next link was just re-pointed
};

struct Chain {
    const char* kind = "list";    // names the graph in the DOT file
    std::string caption;          // the moment, for the graph
    std::vector<Item> items;
    Item unlinked;                // kind unlinked: a node just unlinked, drawn apart under the chain
    std::size_t unlinkedNext = nowhere;  // the item its next still leads to
    bool bothLinks = false;       // doubly linked: right (next) and left (previous)
    bool ring = false;            // the last item links back to the first
    bool ringLeftLink = false;    // both links: the first item's left link goes to the last
    std::vector<std::string> notes;  // lines under the picture ("leading: not a node of this list")
    std::string footer;           // text only, the last line: the keys of the menu that drew it
};

void addNode(Chain& chain, std::vector<std::string> lines);
void addHidden(Chain& chain, std::size_t count);
void addEnd(Chain& chain);
// A node just unlinked, drawn apart under the chain, its next leading to item `next` as the code
// left it; the link that now arrives at that item instead is re-pointed (none arrives at the
// first item).
void addUnlinked(Chain& chain, std::vector<std::string> lines, std::size_t next);
void addLabel(Chain& chain, std::size_t item, const char* name);
std::vector<std::string> valueLines(int value);
std::string chainText(const Chain& chain);
void showChain(const Chain& chain);

// Whether the link into item `to` was just re-pointed, in text and in DOT alike: it arrives at a
// node just added after another, or where the node just unlinked led, or it leaves a node whose
// next was just re-pointed.
bool linkChanged(const Chain& chain, std::size_t to);

// ---- Building a chain (chain.cpp) ----
//
// Every chain (a list, a ring, the register, the queue) is built in the same steps: the walk that
// counts its nodes and finds the marked ones (countChain), the ranges of positions shown around
// them (shownRanges), a walk along the shown nodes alone, a box for each and "... N more ..."
// between (addShownNodes), and the labels on the boxes of the nodes they point to (labelNode).

using NextNode = const void* (*)(const void* node);

// A node met on the counting walk where a shown range may begin, so that the walk along the
// shown nodes goes straight there.
struct Anchor {
    std::size_t at;
    const void* node;
};

struct ChainCount {
    std::size_t count = 0;
    const void* last = nullptr;       // the last node, whose link ends the chain or closes the ring
    std::vector<std::size_t> marked;  // the position of each mark; nowhere: not a node of the chain
    std::vector<Anchor> anchors;      // the node before each mark, and the first of the last `tail`
};
// The nodes from first along next, up to NULL or back at first (a ring), in one walk: each node's
// link is read once. `tail` is how many nodes the chain shows at its end (Shortening::last).
ChainCount countChain(const void* first, NextNode next, const std::vector<const void*>& marks,
    std::size_t tail = listShortening.last);

// The item that shows a node, or for nullptr the NULL that ends the chain; nowhere: none shows it.
std::size_t itemOf(const Chain& chain, const void* node);

// Puts a pointer's name on the item that shows its node; where none does, a note under the
// picture says so: "name" + notShown.
void labelNode(Chain& chain, const char* name, const void* node, const char* notShown);

// Adds the nodes of the shown ranges from first: within a range along next, from one range to
// the next by seek(node, from, to), which gives the node at position `to` from `node` at `from`
// (only the nodes shown are visited where the chain allows it). Each node's box has lines(node);
// the node just added is marked "new", and the link into it re-pointed unless it is the first.
template <typename Lines, typename Seek>
void addShownNodes(Chain& chain, const void* first, NextNode next, const std::vector<Range>& ranges,
    const void* added, Lines lines, Seek seek)
{
    const void* node = first;
    std::size_t at = 0;
    for (std::size_t r = 0; r < ranges.size() && node != nullptr; ++r) {
        if (r > 0) {
            addHidden(chain, ranges[r].begin - at);
            node = seek(node, at - 1, ranges[r].begin);
        }
        for (at = ranges[r].begin; at < ranges[r].end && node != nullptr; ++at) {
            addNode(chain, lines(node));
            chain.items.back().node = node;
            bool isNew = node == added || addedSinceLastDrawn(node);
            chain.items.back().added = isNew;
            chain.items.back().linkChanged = isNew && at > 0;
            if (at + 1 < ranges[r].end)
                node = next(node);
        }
    }
}

// seek for a chain walked link by link.
inline auto alongNext(NextNode next)
{
    return [next](const void* node, std::size_t from, std::size_t to) {
        for (; from < to && node != nullptr; ++from)
            node = next(node);
        return node;
    };
}

// seek for a chain counted by countChain: straight to a node it met where a range may begin, so
// that only the nodes shown are walked again; link by link from the nearest one before where not.
inline auto alongAnchors(NextNode next, const ChainCount& counted)
{
    return [next, &counted](const void* node, std::size_t from, std::size_t to) {
        for (const Anchor& anchor : counted.anchors)
            if (anchor.at <= to && anchor.at > from) {
                from = anchor.at;
                node = anchor.node;
            }
        return alongNext(next)(node, from, to);
    };
}

// Two lists compared node by node (listcompare): items slot by slot, one slot a position, and
// under each compared pair "==" or "!=".
struct Comparison {
    Chain first;
    Chain second;                    // as many items as first
    std::vector<std::string> marks;  // one a slot: "==", "!=", or "" (not compared)
    std::size_t stop = nowhere;      // the slot where the comparison stopped
};

// ---- Trees (trees.cpp) ----

struct TreeLine {
    enum class Side : unsigned char { root, left, right };
    Side side = Side::root;
    std::size_t depth = 0;
    bool lastChild = true;   // no sibling follows below it
    std::string value;
    std::size_t cut = 0;     // more than 0: not a node but the subtree left out here, of this many nodes
    bool added = false;
};

struct Tree {
    std::string label;
    std::string caption;
    std::vector<TreeLine> lines;  // in pre-order, the greater (left) side first
};

// The tree shows its top levels whole, as many as fit treeLinesShown lines, and never deeper than
// treeDepthShown (wider would not fit the screen); each child below them stands for its subtree.
constexpr std::size_t treeDepthShown = 12;
constexpr std::size_t treeLinesShown = 24;

// ---- Pending calls of a recursion (calls.cpp) ----

struct Calls {
    std::string caption;
    std::vector<std::string> lines;  // each call as "function(argument)" and what it holds
    std::size_t hiddenAfter = 0;     // the calls left out come after this many lines
    std::size_t hidden = 0;
    std::string returning;           // a call returning below them (--draw=steps), and what it printed
};

// ---- Records and arrays (records.cpp) ----

struct PersonRecord {
    std::string label;  // "persons[2]"
    int age = 0;
    int buffer = -1;    // the name buffer it refers to; -1: NULL; -2: none of the buffers
};

struct NameBuffer {
    std::string label;  // "name", "names[2]"
    const char* start = nullptr;
    std::size_t capacity = 0;
};

struct Persons {
    std::string caption;
    std::vector<PersonRecord> records;
    std::vector<NameBuffer> buffers;
};

// What a name buffer holds, quoted: the text up to its terminating zero.
std::string bufferText(const NameBuffer& buffer);

// ---- The chain in DOT (chain.cpp), which treering's ring is drawn as too ----

std::string chainDot(const Chain& chain);
// The most items a row of a chain's graph holds, and with both links, whose boxes are wider: rows
// of boxes of one size, so that the slides of a run, at a projector's size, come out at one scale.
// Which places of a row a slide keeps, besides those `kept` marks already: the first ones and the
// last ones in turn, two from the front to one from the back, while the places kept and a place
// for each run of the others between them number at most `most`.
void keepForSlide(std::vector<bool>& kept, std::size_t most);
constexpr std::size_t dotRowLength = 4;
constexpr std::size_t dotRowLengthBothLinks = 3;

}  // namespace picture

// ---- The chain in text (chain.cpp): the pieces the compared lists are drawn with too ----

struct ChainGeometry {
    std::size_t arrow;    // columns of a link between two items
    std::size_t margin;   // columns left of the first item, for the closing links of a ring
    std::size_t exit;     // columns right of the last item of a ring
};

struct Placement {
    std::size_t row;
    std::size_t column;
};

// The text of a run of hidden nodes, " ... N more ... ".
std::string hiddenText(std::size_t count);
// Columns an item takes in a row.
std::size_t itemWidth(const picture::Item& item);
void drawBox(Canvas& canvas, std::size_t top, std::size_t column, std::size_t width, std::size_t height,
    const std::vector<std::string>& lines, Tone tone);
// Places of things `widths` wide that flow left to right `arrow` columns apart and wrap to a new
// row, which begins with the link that arrives there; `exit` columns stay free after the last.
std::vector<Placement> placeInRows(const std::vector<std::size_t>& widths, const ChainGeometry& geometry);
