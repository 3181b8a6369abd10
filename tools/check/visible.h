// Text from outside the checker (a compiler's messages, a case file's errors) as it may reach the
// teacher's terminal: every byte that could drive the terminal (escape sequences, carriage
// returns, bytes that are no character) shown as the report shows a program's output.
#pragma once

#include <string>
#include <string_view>

// Line ends and tabs stay; printable characters, quotes and backslashes are themselves; the rest
// is escaped as the case files write it (\x1B).
std::string visibleText(std::string_view text);

// The same on one line: a line end is escaped too (\n), for names in a sentence or a table row.
std::string visibleLine(std::string_view text);
