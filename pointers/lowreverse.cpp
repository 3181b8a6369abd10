// lowreverse: prints its own copy of a sentence backwards, walking a pointer from the last
// character back to the q that begins the sentence; the q itself ends the output.
#include <cstdio>

// The q, not the count, stops the walk back.
static void printBackwardsToSentinel(const char* text)
{
    const char* first = text;
    int count = 0;
    for (; *text != '\0'; ++text)
        ++count;
    const char* current = first + count - 1;
    while (*current != 'q') {
        std::printf("%c", *current);
        --current;
    }
    std::printf("q");
}

int main()
{
    // The sentence's 39 characters and its terminating zero; its first character is the q that
    // stops the walk back.
    char sentence[40] = "quick brown fox jumps over the lazy dog";
    std::printf("The string is:\n");
    printBackwardsToSentinel(sentence);
    std::printf("\n");
    return 0;
}
