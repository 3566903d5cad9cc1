/*
 * Compares the engine's own mathematical functions with those of the C library, in double and in
 * float. Ordinary results may differ by a few representable numbers, counted by UnitsApart, while
 * NaN, infinities, zeros and results of exactly one must match through ExpectSame. The
 * single-argument functions share one table of functions, sample points and allowed distances,
 * which both the accuracy test and the special-value test walk. The two-argument functions have
 * tests of their own that cross a list of awkward values with itself.
 */
#include "engine/math/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace engine::math {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tiny = std::numeric_limits<double>::denorm_min();

// The distance in representable doubles (or floats) between two finite values.
std::int64_t UnitsApart(double a, double b) {
    // Turns the bit pattern into a position on one number line, where neighbouring doubles differ
    // by 1. Negative patterns grow away from zero, so they are mirrored: -0.0 becomes 0 like +0.0,
    // and the smallest negative value becomes -1.
    auto ordered = [](double value) {
        std::int64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t gap = ordered(a) - ordered(b);
    return gap < 0 ? -gap : gap;
}
// The same count for floats. It needs its own overload, since a float widened to double would be
// measured in the far finer steps of doubles.
std::int32_t UnitsApart(float a, float b) {
    auto ordered = [](float value) {
        std::int32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits < 0 ? std::numeric_limits<std::int32_t>::min() - bits : bits;
    };
    const std::int64_t gap = static_cast<std::int64_t>(ordered(a)) - ordered(b);
    return static_cast<std::int32_t>(gap < 0 ? -gap : gap);
}

// Special values must match the C library exactly, NaN for NaN and zero for signed zero.
void ExpectSame(double ours, double library, const char* what, double x, double y = 0) {
    if (std::isnan(library)) {
        EXPECT_TRUE(std::isnan(ours)) << what << "(" << x << ", " << y << ") = " << ours;
    } else {
        EXPECT_EQ(ours, library) << what << "(" << x << ", " << y << ")";
        // The comparison above takes 0.0 and -0.0 as equal, so the sign is checked separately.
        EXPECT_EQ(std::signbit(ours), std::signbit(library)) << what << "(" << x << ", " << y << ")";
    }
}

// Points spread over [low, high], with the ends.
std::vector<double> Spread(double low, double high, int count) {
    std::vector<double> points;
    // Runs up to and including count, giving count + 1 points: 0 to 1 with a count of 4 gives 0,
    // 0.25, 0.5, 0.75 and 1.
    for (int index = 0; index <= count; ++index) points.push_back(low + (high - low) * index / count);
    return points;
}

// One row of the table. The function names are overloaded, and the pointer type of each field
// picks the double or the float version, which is why the rows name each function twice.
struct Unary {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    float (*oursFloat)(float);
    float (*libraryFloat)(float);
    std::vector<double> points;
    int units;  // how far from the C library's double result a double result may be
};

// Each function gets points from its own domain: the arc functions stay within -1 to 1 and the
// logarithms above 0. Invalid arguments are left to the special-value test.
std::vector<Unary> UnaryCases() {
    std::vector<double> angles = Spread(-40, 40, 4001);
    for (double x : {1e-300, 1e-9, 0.785398163397448, 1.5707963267948966, 3.141592653589793, 1e5, 1.5e6, 710.0})
        angles.insert(angles.end(), {x, -x});
    std::vector<double> slopes = Spread(-5, 5, 2001);
    for (double x : {1e-12, 0.4375, 0.6875, 1.1875, 2.4375, 1e3, 1e10, 1e30})
        slopes.insert(slopes.end(), {x, -x});
    std::vector<double> unit = Spread(-1, 1, 2001);
    unit.insert(unit.end(), {0.9999999, -0.9999999, 0.5, -0.5, 1e-10, -1e-10});
    std::vector<double> exponents = Spread(-50, 50, 2001);
    // exp(709.7) is close to the largest double and exp(-740) is subnormal. As floats they become
    // infinity and zero, which the float check passes over.
    exponents.insert(exponents.end(), {700, -700, 709.7, -740, 1e-12, -1e-12});
    std::vector<double> positive = Spread(1e-3, 100, 2001);
    positive.insert(positive.end(), {1e-310, 1e-200, 0.5, 1.0, 2.0, 10.0, 1e100, 1e300, 0.9999999, 1.0000001});
    return {
        {"sin", Sin, std::sin, Sin, std::sin, angles, 1},
        {"cos", Cos, std::cos, Cos, std::cos, angles, 1},
        {"atan", Atan, std::atan, Atan, std::atan, slopes, 1},
        {"asin", Asin, std::asin, Asin, std::asin, unit, 2},
        {"acos", Acos, std::acos, Acos, std::acos, unit, 2},
        {"exp", Exp, std::exp, Exp, std::exp, exponents, 1},
        {"log", Log, std::log, Log, std::log, positive, 1},
        {"log10", Log10, std::log10, Log10, std::log10, positive, 2},
    };
}

TEST(MathFunctions, UnaryFunctionsAgreeWithTheCLibrary) {
    for (const Unary& function : UnaryCases()) {
        for (double x : function.points) {
            const double library = function.library(x);
            const double ours = function.ours(x);
            // Near a zero of the function, units in the last place are not a fair measure.
            if (std::abs(library) < 1e-12 && std::abs(x) > 1e-12) {
                // The sine of 3.141592653589793 is about 1.2e-16, where neighbouring doubles lie
                // some 2.5e-32 apart, so an absolute bound is used. Tiny arguments are kept out of
                // this branch, because there the result is as small as the argument and can be
                // held to the strict measure.
                EXPECT_NEAR(ours, library, 1e-15 * std::max(1.0, std::abs(x))) << function.name << "(" << x << ")";
            } else {
                EXPECT_LE(UnitsApart(ours, library), function.units) << function.name << "(" << x << ") = " << ours
                                                                    << ", the C library gives " << library;
            }
            const float xf = static_cast<float>(x);
            const float libraryFloat = function.libraryFloat(xf);
            // Leaves out results that overflow a float and those so near zero that counting units
            // would be too harsh.
            if (std::isfinite(libraryFloat) && std::abs(libraryFloat) > 1e-6f) {
                EXPECT_LE(UnitsApart(function.oursFloat(xf), libraryFloat), 1) << function.name << "f(" << xf << ")";
            }
        }
    }
}

TEST(MathFunctions, SpecialValuesAreThoseOfTheCLibrary) {
    const std::vector<double> specials = {0.0, -0.0, inf, -inf, nan, 1.0, -1.0, 2.0, -2.0, 1.5, tiny, -tiny, 1e-320, 1e308, -1e308};
    for (const Unary& function : UnaryCases()) {
        for (double x : specials) {
            const double library = function.library(x);
            // Sine and cosine of huge arguments are deterministic but not accurate (see the header).
            const bool periodic = function.name == std::string("sin") || function.name == std::string("cos");
            if (periodic && std::isfinite(x) && std::abs(x) > 1e6) continue;
            // Results such as exp(2) get the usual tolerance. Zero, plus or minus one, infinity
            // and NaN must match exactly: cos(0) is 1, log(0) is minus infinity and asin(2) is
            // NaN.
            if (std::isfinite(library) && library != 0 && std::abs(library) != 1) {
                EXPECT_LE(UnitsApart(function.ours(x), library), function.units) << function.name << "(" << x << ")";
            } else {
                ExpectSame(function.ours(x), library, function.name, x);
            }
        }
    }
}

TEST(MathFunctions, ArcTangentOfTwoArgumentsCoversEveryQuadrantAndEdge) {
    // Both signs of zero matter: atan2(0.0, -1.0) is pi, but atan2(-0.0, -1.0) is minus pi.
    const std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, -3.0, 1e-300, -1e300, tiny, inf, -inf, nan, 7.0, -0.001};
    for (double y : values)
        for (double x : values) {
            const double library = std::atan2(y, x);
            if (std::isfinite(library) && library != 0)
                EXPECT_LE(UnitsApart(Atan2(y, x), library), 1) << "atan2(" << y << ", " << x << ")";
            else
                ExpectSame(Atan2(y, x), library, "atan2", y, x);
        }
    for (double angle : Spread(-3.14, 3.14, 1001)) {
        // The factor 3 leaves the angle as it is but takes the points off the unit circle.
        const double y = 3 * std::sin(angle), x = 3 * std::cos(angle);
        EXPECT_LE(UnitsApart(Atan2(y, x), std::atan2(y, x)), 1) << "atan2(" << y << ", " << x << ")";
        const float yf = static_cast<float>(y), xf = static_cast<float>(x);
        EXPECT_LE(UnitsApart(Atan2(yf, xf), std::atan2(yf, xf)), 1) << "atan2f(" << yf << ", " << xf << ")";
    }
}

TEST(MathFunctions, PowerAgreesWithTheCLibrary) {
    // 2 to the 1023 is the largest power of two a double holds, and 2 to the -1075 is half the
    // smallest subnormal and rounds to zero. Powers with exponent 0 give 1, even for NaN.
    const std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, 3.0, -3.0, 0.15, 0.2, 10.0, 1e-300,
                                        1e300, inf, -inf, nan, 1e-320, 1023.0, -1075.0, 2.5};
    for (double x : values)
        for (double y : values) {
            const double library = std::pow(x, y);
            if (std::isfinite(library) && library != 0 && std::abs(library) != 1)
                EXPECT_LE(UnitsApart(Pow(x, y), library), 4) << "pow(" << x << ", " << y << ")";
            else
                ExpectSame(Pow(x, y), library, "pow", x, y);
        }
    // The simulation's powers: a difficulty to 0.15 and experience to 0.2.
    for (double x : Spread(0.01, 500, 2001))
        for (double y : {0.15, 0.2, -1.5, 3.0, 7.25}) {
            EXPECT_LE(UnitsApart(Pow(x, y), std::pow(x, y)), 4) << "pow(" << x << ", " << y << ")";
            const float xf = static_cast<float>(x), yf = static_cast<float>(y);
            const float library = std::pow(xf, yf);
            if (std::isfinite(library)) {
                EXPECT_LE(UnitsApart(Pow(xf, yf), library), 1) << "powf(" << xf << ", " << yf << ")";
            }
        }
}

TEST(MathFunctions, RemainderIsExact) {
    // A floating-point remainder can always be represented, so no tolerance is allowed here. A
    // zero result keeps the sign of the first argument: fmod(-1, 1) is -0.0.
    const std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 2.0, 360.0, -725.5, 0.1, 1e300, -1e-300, tiny, 3 * tiny,
                                        6.283185307179586, 1e6, inf, -inf, nan, 7.5, 1e-320};
    for (double x : values)
        for (double y : values) ExpectSame(Fmod(x, y), std::fmod(x, y), "fmod", x, y);
    // 1999 intervals over a width of 2000 make the step slightly more than 1, so most points are
    // not whole numbers.
    for (double x : Spread(-1000, 1000, 1999)) {
        ExpectSame(Fmod(x, 2.0), std::fmod(x, 2.0), "fmod", x, 2.0);
        const float xf = static_cast<float>(x);
        // The floats are widened to double for the comparison, which changes no value, so the
        // check stays exact.
        ExpectSame(Fmod(xf, 360.0f), std::fmod(xf, 360.0f), "fmodf", xf, 360.0);
    }
}

}  // namespace
}  // namespace engine::math
