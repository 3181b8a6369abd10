// Text as the reports show it, with what cannot be seen made visible, and where two texts part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// In double quotes, each byte as the case files write it: printable ASCII as itself, and \n, \t,
// \r, \\, \" and \xNN for the rest, so blanks at the end, tabs, carriage returns and a missing
// line end all show.
std::string quoted(std::string_view text);

// How many columns quoted() takes for these bytes, quotes left out.
std::size_t shownWidth(std::string_view text);

// In words, how the output differs from the expected one at `point`, the first byte where they
// part (either may end there): "the last line has no line end", "printed more than the case
// expects", a line end of CR LF named as such, "the output differs: a blank (\" \") is missing",
// ...
std::string differenceReason(std::string_view expected, std::string_view actual, std::size_t point);
