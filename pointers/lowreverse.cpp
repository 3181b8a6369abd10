// lowreverse: prints its own copy of a sentence backwards, walking a pointer from the last
// character back to the q that begins the sentence; the q itself ends the output.
#include <cstdio>
#include <cstring>

static void printBackwardsToSentinel(const char* text)
{
    const char* first = text;
    int count = 0;
    for (; *text != '\0'; ++text)
        ++count;
    // The walk stops at the q; the first character stops it too, so text without a q never
    // sends it in front of the array.
    for (const char* current = first + count; current != first;) {
        --current;
        if (*current == 'q')
            break;
        std::printf("%c", *current);
    }
    std::printf("q");
}

int main()
{
    static const char lowerSentence[] = "quick brown fox jumps over the lazy dog";
    char sentence[40];
    static_assert(sizeof lowerSentence == sizeof sentence);
    std::memcpy(sentence, lowerSentence, sizeof sentence);
    std::printf("The string is:\n");
    printBackwardsToSentinel(sentence);
    std::printf("\n");
    return 0;
}
