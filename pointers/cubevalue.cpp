// cubevalue: passes a number to a function by value; the function returns the cube and main
// stores it back, since the function itself cannot change main's variable.
#include <cstdio>

static int cubeByValue(int n)
{
    return n * n * n;
}

int main()
{
    int number = 5;
    std::printf("The original value of number is %d", number);
    number = cubeByValue(number);
    std::printf("\nThe new value of number is %d\n", number);
    return 0;
}
