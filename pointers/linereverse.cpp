// linereverse: reads a line and prints it backwards by recursion, each character printed on the
// way back out, after the rest of the line has been printed.
#include <cstdio>

#include "console/input.h"
#include "console/text.h"
#include "pictures/draw.h"

// A character may take several bytes (é takes two in UTF-8): they are printed together, in their
// own order, so the line is reversed by character.
static void printLineBackwards(const char& text)
{
    if (text == '\0') {
        drawReturnStep("printLineBackwards", "text", text, "");
        return;
    }
    int length = static_cast<int>(characterLength(&text));
    printLineBackwards(*(&text + length));
    std::printf("%.*s", length, &text);
    drawReturnStep("printLineBackwards", "text", text, {&text, static_cast<std::size_t>(length)});
}

int main()
{
    // 79 characters and the terminating zero; a longer line keeps what fits.
    char line[80];
    std::printf("Enter a line of text:\n");
    readLine(line, sizeof line, "line");
    std::printf("\nThe line printed backwards is:\n");
    drawPendingCalls("printLineBackwards", "text", line);
    printLineBackwards(line[0]);
    return 0;
}
