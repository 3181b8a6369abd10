// Inside the pictures: what a picture holds before it is drawn, where pictures go, and the DOT
// writer. The programs call draw.h; the command line (options.cpp) sets where pictures go.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// ---- Where pictures go (output.cpp), set once by the command line ----

// What the command line asked of the pictures, the DOT file aside.
struct PictureSettings {
    bool text = false;            // --draw: text pictures on standard output
    bool everyStep = false;       // --draw=steps: a picture after every step that changes a structure
    bool pauseAfterEach = false;  // --step: wait for Enter at the terminal after each picture
    bool color = false;           // --color: what changed is coloured as well as marked
};
void setPictures(const PictureSettings& settings);
const PictureSettings& pictureSettings();
// Graphviz graphs into this file (nullptr: none). The file stays open until finishDot().
void drawAsDot(std::FILE* file);
// Closes the DOT file: false when a write to it failed (then errno says why).
bool finishDot();

bool textPicturesOn();  // pictureSettings().text
bool dotPicturesOn();
// Shows a picture: its text on standard output (set off by an empty line above and below), its
// graph in the DOT file.
void emit(const std::string& text, const std::string& dot);
// The number of the next graph in the DOT file, which names it.
int nextGraphNumber();

namespace picture {

// How many nodes a long chain shows: its first and last ones, and the neighbours of a labelled
// node. A run of minHidden nodes or fewer is shown rather than hidden.
constexpr std::size_t firstShown = 8;
constexpr std::size_t lastShown = 4;
constexpr std::size_t minHidden = 3;
// Register records are large boxes: fewer of them.
constexpr std::size_t recordsShown = 6;
// A position that is not in the list (a null label, or one that points elsewhere).
constexpr std::size_t nowhere = static_cast<std::size_t>(-1);

// ---- Chains: lists, rings, the queue, the register (lists.cpp) ----

// One place in a chain: a node's box, a run of hidden nodes, or the NULL that ends a list.
struct Item {
    enum class Kind : unsigned char { node, hidden, end };
    Kind kind = Kind::node;
    std::vector<std::string> lines;  // node: the box's text, one entry a line
    std::size_t hidden = 0;          // hidden: how many nodes this stands for
    std::string label;               // the pointer names that point here, joined
    bool linkedBack = true;          // both links: the next item's left link points here
};

struct Chain {
    const char* kind = "list";    // names the graph in the DOT file
    std::vector<Item> items;
    bool bothLinks = false;       // doubly linked: right (next) and left (previous)
    bool ring = false;            // the last item links back to the first
    bool ringLeftLink = false;    // both links: the first item's left link goes to the last
    std::vector<std::string> notes;  // lines under the picture ("leading: not in the list")
};

void addNode(Chain& chain, std::vector<std::string> lines);
void addHidden(Chain& chain, std::size_t count);
void addEnd(Chain& chain);
void addLabel(Chain& chain, std::size_t item, const char* name);
void showChain(const Chain& chain);

std::vector<std::string> valueLines(int value);

// Which node positions [begin, end) a chain of `count` nodes shows: the first and last nodes
// and the neighbours of each marked position (a position of count or more marks nothing).
struct Range {
    std::size_t begin;
    std::size_t end;
};
std::vector<Range> shownRanges(std::size_t count, const std::vector<std::size_t>& marked);

// ---- Trees (trees.cpp) ----

struct TreeLine {
    enum class Side : unsigned char { root, left, right, cut };
    Side side = Side::root;  // cut: the subtree below goes deeper than the picture
    std::size_t depth = 0;
    bool lastChild = true;   // no sibling follows below it
    std::string value;
};

struct Tree {
    std::string label;
    std::vector<TreeLine> lines;
    std::size_t hidden = 0;  // nodes of the tree not shown
};

constexpr std::size_t treeDepthShown = 12;
constexpr std::size_t treeLinesShown = 24;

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
    std::vector<PersonRecord> records;
    std::vector<NameBuffer> buffers;
};

// What a name buffer holds, quoted: the text up to its terminating zero.
std::string bufferText(const NameBuffer& buffer);

// ---- The DOT writer (dot.cpp) ----

std::string chainDot(const Chain& chain);
std::string treeDot(const Tree& tree);
std::string personsDot(const Persons& persons);
// An array's values by index, the elements equal to the key shaded; no values: count 0.
std::string arrayDot(const std::string& label, const int* values, std::size_t count, int key);
// A pointer holding `held` (an address as text), and the variable it points to with its value;
// nullptr value: the pointer is NULL.
std::string pointerDot(const std::string& pointerLabel, const std::string& held, const std::string& variableLabel,
    const int* value);

}  // namespace picture
