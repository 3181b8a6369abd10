// keycount: fills an array with pseudo-random values below its size, prints them, and counts
// how often a key occurs with a recursion of one call per element.
#include <cstdint>
#include <cstdio>

#include "pictures/draw.h"
#include "console/input.h"

constexpr int capacity = 20;

// A linear congruential generator that is never seeded: every run draws 41, 18467, 6334, 26500
// and so on, so the printed list is the same each time.
static int nextRandom()
{
    static std::uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// Adds 1 to count for each element from index up to size that equals key.
static void countOccurrences(const int values[], int size, int index, int key, int& count)
{
    if (index == size) {
        drawReturnStep("countOccurrences", "index", "values", values, size, index, key, count);
        return;
    }
    if (values[index] == key)
        ++count;
    countOccurrences(values, size, index + 1, key, count);
    drawReturnStep("countOccurrences", "index", "values", values, size, index, key, count);
}

int main()
{
    int values[capacity];
    int count = 0;
    std::printf("Enter the size of the list: ");
    // The array holds capacity values: a size beyond them is asked for again.
    int size = readIntInRange(0, capacity);
    std::printf("Printing the list:\n");
    for (int i = 0; i < size; ++i) {
        values[i] = nextRandom() % size;
        std::printf("%d    ", values[i]);
    }
    std::printf("\nEnter the key to find it's occurence: ");
    int key = readInt();
    countOccurrences(values, size, 0, key, count);
    drawPendingCalls("countOccurrences", "index", "values", values, size, key);
    drawArray("key counted", "values", values, size, key);
    std::printf("%d occurs for %d times.\n", key, count);
    return 0;
}
