// quadroots: reads the coefficients of a*x*x + b*x + c, prints the square root of the
// discriminant and both roots by the quadratic formula, then the common root when the two agree.
// Values are 32-bit floats; each step is worked in double precision and rounded back.
#include <cmath>
#include <cstdio>

#include "input.h"

// A value in %f form. Infinities and not-a-number values read "inf", "-inf" and "nan" on every
// platform; the sign of a not-a-number value carries no meaning and is not shown.
struct RealText {
    char text[64];  // the widest float in %f form takes 47 characters
};

static RealText realText(float value)
{
    if (std::isnan(value))
        return {"nan"};
    if (std::isinf(value))
        return value < 0 ? RealText{"-inf"} : RealText{"inf"};
    RealText shown{};
    std::snprintf(shown.text, sizeof shown.text, "%f", static_cast<double>(value));
    return shown;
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
    std::printf("Discriminant= %s\n", realText(d).text);
    std::printf("Root1= %s\n", realText(root1).text);
    std::printf("Root2= %s\n", realText(root2).text);
    // A not-a-number root makes the comparison unordered, and that counts as agreement.
    if (root1 == root2 || std::isunordered(root1, root2))
        return root1;
    return 0.0f;
}

int main()
{
    float coefficients[3];
    std::printf("Please enter three values for a, b, and c\n");
    readFloats(coefficients, 3, ',', "three numbers separated by commas, like 1, -3, 2");
    float a = coefficients[0];
    float b = coefficients[1];
    float c = coefficients[2];
    std::printf("%s %s %s \n", realText(a).text, realText(b).text, realText(c).text);
    float result = computeRoots(a, b, c);
    std::printf("\nThe roots are = %s", realText(result).text);
    return 0;
}
