// Text as the programs handle it: UTF-8 characters (never cut in two, reversed whole), bytes shown
// safely in messages (escaped) and in pictures (masked), and addresses written the same way on
// every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many bytes the character starting at text takes: 2 to 4 for a valid UTF-8 sequence, else 1
// (ASCII, and any byte that does not start a valid sequence counts as a character of its own).
// text must be zero-terminated or hold the whole sequence: a terminator ends any sequence.
std::size_t characterLength(const char* text);
// The same for the first character of text, which need not be zero-terminated (1 when it is empty).
std::size_t characterLength(std::string_view text);

// How many characters the bytes hold, by the rule of characterLength().
std::size_t countCharacters(std::string_view text);

// How many bytes of text end on a character boundary, given the bytes that came right after
// them in the input (at least the three after, where there were as many): when text was cut
// inside a valid character, the start of that character is left off.
std::size_t wholeCharacterLength(std::string_view text, std::string_view following);

// The first character of text as a message shows it, and how many bytes of text it stands for:
// printable ASCII and whole UTF-8 characters (é, 日) as they are; a backslash, a double quote, LF,
// CR and tab as \\ \" \n \r \t; any other byte (a control character, one of a broken UTF-8
// sequence) as \xNN, so a message never carries what a terminal would act on.
struct ShownCharacter {
    char text[5];
    std::size_t length;
};
ShownCharacter showCharacter(std::string_view text);

// Text as a note quotes it: in double quotes, each character as showCharacter() shows it, at most
// 40 bytes of text and "..." when there were more. Kept in the record itself, so a note needs no
// memory even when memory has run out.
struct QuotedText {
    static constexpr std::size_t shown = 40;
    char text[2 + 4 * shown + 3 + 1];
};
QuotedText quoteText(std::string_view text);

// Text with each character as showCharacter() shows it, at most `limit` bytes of it and then how
// many there were: for names in messages, and the reports of the tests and the checking tool,
// which may take memory.
std::string escapedText(std::string_view text, std::size_t limit = 2000);

// Text as a picture holds it: a control character (a tab typed into a name) or a byte that does
// not belong to a well-formed UTF-8 character becomes '?', so every character has a width at a
// terminal and Graphviz reads the same text. Where a message escapes a byte (showCharacter), a
// picture masks it: the boxes of a picture keep their width.
std::string maskedText(std::string_view text);

// One character as a C character literal writes it, quotes and all: printable ASCII and a whole
// UTF-8 character as they are ('a', 'é'), a quote and a backslash as '\'' and '\\', the control
// characters C names as '\t', '\n', '\0' and so on, and any other byte (a control character, one
// of a broken UTF-8 sequence) as \xNN, so a picture never carries what a terminal would act on.
// character holds one character by the rule of characterLength(); an empty one is '\0'.
std::string characterLiteral(std::string_view character);

// An address as upper-case hexadecimal digits, zero-filled to the width of an address and without
// a prefix, the same on every platform.
struct AddressText {
    char digits[2 * sizeof(void*) + 1];
};
AddressText addressText(const void* address);
