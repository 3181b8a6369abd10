// capsreverse: prints a constant sentence backwards by position, after counting its characters
// with a pointer stepped to the terminating zero.
#include <cstdio>

static void printReversedByIndex(const char* text)
{
    int count = 0;
    for (; *text != '\0'; ++text)
        ++count;
    text -= count;
    for (int position = count - 1; position >= 0; --position)
        std::printf("%c", text[position]);
}

int main()
{
    const char* sentence = "QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
    std::printf("The string is:\n");
    printReversedByIndex(sentence);
    std::printf("\n");
    return 0;
}
