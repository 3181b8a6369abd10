// pairrelate: reads two integers and prints every relation that holds between them, testing the
// six comparisons one after another.
#include <cstdio>

#include "console/input.h"

int main()
{
    std::printf("Enter two integers, and I will tell you\n");
    std::printf("the relationships they satisfy: ");
    int first = readInt();
    int second = readInt();
    if (first == second)
        std::printf("%d is equal to %d\n", first, second);
    if (first != second)
        std::printf("%d is not equal to %d\n", first, second);
    if (first < second)
        std::printf("%d is less than %d\n", first, second);
    if (first > second)
        std::printf("%d is greater than %d\n", first, second);
    if (first <= second)
        std::printf("%d is less than or equal to %d\n", first, second);
    if (first >= second)
        std::printf("%d is greater than or equal to %d\n", first, second);
    return 0;
}
