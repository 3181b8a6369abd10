// linereverse: reads a line and prints it backwards by recursion, each character printed on the
// way back out, after the rest of the line has been printed.
#include <cstdio>

#include "input.h"

static void printLineBackwards(const char& text)
{
    if (text == '\0')
        return;
    printLineBackwards(*(&text + 1));
    std::printf("%c", text);
}

int main()
{
    // 79 characters and the terminating zero; a longer line keeps its first 79.
    char line[80];
    std::printf("Enter a line of text:\n");
    readLine(line, sizeof line, "line");
    std::printf("\nThe line printed backwards is:\n");
    printLineBackwards(line[0]);
    return 0;
}
