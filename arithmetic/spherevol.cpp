// spherevol: asks for a sphere's radius and prints its volume through text streams, whose
// default notation shows six significant digits.
#include <cmath>
#include <iostream>

#include "input.h"

// (4 / 3) * 3.14159 folded into one value: pi is taken as 3.14159 on purpose.
constexpr double volumeFactor = 4.188786666666666;

inline double sphereVolume(const double r)
{
    return std::pow(r, 3.0) * volumeFactor;
}

int main()
{
    std::cout << "Enter the length of the radius of your sphere: ";
    // The input layer flushes standard output before it waits; the stream writes through to it.
    double radius = readDouble();
    double volume = sphereVolume(radius);
    std::cout << "Volume of sphere with radius " << radius << " is " << volume << std::endl;
    return 0;
}
