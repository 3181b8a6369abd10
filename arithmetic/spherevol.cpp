// spherevol: asks for a sphere's radius and prints its volume through text streams, whose
// default notation shows six significant digits.
#include <cmath>
#include <iostream>

#include "console/input.h"

// pi is taken as 3.14159 on purpose.
inline double sphereVolume(const double r)
{
    return std::pow(r, 3.0) * (4.0 / 3.0 * 3.14159);
}

int main()
{
    std::cout << "Enter the length of the radius of your sphere: ";
    double radius = readDouble();
    double volume = sphereVolume(radius);
    std::cout << "Volume of sphere with radius " << radius << " is " << volume << std::endl;
    return 0;
}
