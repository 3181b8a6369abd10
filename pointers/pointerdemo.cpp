// pointerdemo: the address-of and indirection operators. Prints an integer's address and a
// pointer holding it, the value read directly and through the pointer, and that &* and *& give
// the pointer back.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

// An address as upper-case hexadecimal digits, zero-filled to the full width of an address and
// without a prefix, the same on every platform (the library's own %p form varies).
struct AddressText {
    char digits[2 * sizeof(void*) + 1];
};

static AddressText addressText(const void* address)
{
    AddressText text{};
    std::snprintf(text.digits, sizeof text.digits, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
        reinterpret_cast<std::uintptr_t>(address));
    return text;
}

int main()
{
    int a = 7;
    int* aPtr = &a;
    std::printf("The address of a is %s\nThe value of aPtr is %s", addressText(&a).digits,
        addressText(aPtr).digits);
    std::printf("\n\nThe value of a is %d\nThe value of *aPtr is %d", a, *aPtr);
    std::printf("\n\nShowing that * and & are complements of each other\n&*aPtr = %s\n*&aPtr = %s\n",
        addressText(&*aPtr).digits, addressText(*&aPtr).digits);
    return 0;
}
