// quadroots: reads the coefficients of a*x*x + b*x + c, prints the square root of the
// discriminant and both roots by the quadratic formula, then the common root when the two agree.
// Values are 32-bit floats; each step is worked in double precision and rounded back.
#include <cmath>
#include <cstdio>

#include "console/input.h"

// A not-a-number value prints as nan whatever its sign, which carries no meaning.
static double shown(float value)
{
    return std::isnan(value) ? std::fabs(value) : value;
}

// Prints d and the roots; returns the common root when both roots are equal (or not a number),
// else 0.
static float computeRoots(float a, float b, float c)
{
    double discriminant = static_cast<double>(b) * b - 4.0 * a * c;
    auto d = static_cast<float>(std::sqrt(discriminant));
    double divisor = static_cast<double>(a) + a;
    auto root1 = static_cast<float>((-static_cast<double>(b) - d) / divisor);
    auto root2 = static_cast<float>((-static_cast<double>(b) + d) / divisor);
    std::printf("Discriminant= %f\n", shown(d));
    std::printf("Root1= %f\n", shown(root1));
    std::printf("Root2= %f\n", shown(root2));
    // A not-a-number root makes the comparison unordered, and that counts as agreement.
    if (root1 == root2 || std::isunordered(root1, root2))
        return root1;
    return 0.0f;
}

int main()
{
    float a = 0;
    float b = 0;
    float c = 0;
    std::printf("Please enter three values for a, b, and c\n");
    readThreeFloats(a, b, c);
    std::printf("%f %f %f \n", shown(a), shown(b), shown(c));
    float result = computeRoots(a, b, c);
    std::printf("\nThe roots are = %f", shown(result));
    return 0;
}
