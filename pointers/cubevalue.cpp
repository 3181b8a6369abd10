// cubevalue: passes a number to a function by value; the function returns the cube and main
// stores it back, since the function itself cannot change main's variable.
#include <cstdio>

// n cubed. The products are taken in unsigned arithmetic, so a cube beyond the int range wraps
// around in a defined way instead of overflowing.
static int cubeByValue(int n)
{
    auto value = static_cast<unsigned>(n);
    return static_cast<int>(value * value * value);
}

int main()
{
    int number = 5;
    std::printf("The original value of number is %d", number);
    number = cubeByValue(number);
    std::printf("\nThe new value of number is %d\n", number);
    return 0;
}
