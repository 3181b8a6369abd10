// pointerdemo: the address-of and indirection operators. Prints an integer's address and a
// pointer holding it, the value read directly and through the pointer, and that &* and *& give
// the pointer back.
#include <cstdio>

#include "pictures/draw.h"
#include "console/text.h"

int main()
{
    int a = 7;
    int* aPtr = &a;
    drawPointer("pointer set", "aPtr", aPtr, "a");
    // Addresses in upper-case hexadecimal, as wide as an address, the same on every platform.
    std::printf("The address of a is %s\nThe value of aPtr is %s", addressText(&a).digits, addressText(aPtr).digits);
    std::printf("\n\nThe value of a is %d\nThe value of *aPtr is %d", a, *aPtr);
    std::printf("\n\nShowing that * and & are complements of each other\n&*aPtr = %s\n*&aPtr = %s\n",
        addressText(&*aPtr).digits, addressText(*&aPtr).digits);
    return 0;
}
