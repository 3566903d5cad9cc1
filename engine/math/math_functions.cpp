#include "engine/math/math_functions.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The polynomials and splitting constants are the classic minimax ones of the freely
// redistributable Sun maths library, which every C library since has measured itself against.

namespace engine::math {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool IsNaN(double x) { return x != x; }
double Absolute(double x) { return FromBits(Bits(x) & ~(1ull << 63)); }
bool SignBit(double x) { return (Bits(x) >> 63) != 0; }
double WithSignOf(double magnitude, double sign) { return SignBit(sign) ? -Absolute(magnitude) : Absolute(magnitude); }

// The biased exponent field (0 for zeros and subnormals, 2047 for infinities and NaN).
int ExponentField(double x) { return static_cast<int>((Bits(x) >> 52) & 0x7ff); }

// 2^n for a normal result (-1022 <= n <= 1023).
double PowerOfTwo(int n) { return FromBits(static_cast<std::uint64_t>(n + 1023) << 52); }

// x * 2^n with one rounding at most (only where the result is subnormal).
double Scale(double x, int n) {
    while (n > 1023) {
        x *= PowerOfTwo(1023);
        n -= 1023;
    }
    if (n < -1022) {
        // Multiplying in two steps would round twice; this lands in the normal range first, so that
        // only the last product rounds.
        while (n < -1022 - 53) {
            x *= PowerOfTwo(-1022);
            n += 1022;
        }
        return x * PowerOfTwo(n + 53) * PowerOfTwo(-53);
    }
    return x * PowerOfTwo(n);
}

// Nearest whole number of a value well inside the range of int, halves away from zero.
int NearestWhole(double x) { return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5); }

// Sine and cosine of x + tail for |x| <= pi/4, tail being the low part of a reduced argument.
double SineKernel(double x, double tail) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double v = z * x;
    const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x - ((z * (0.5 * tail - v * r) - tail) - v * S1);
}

double CosineKernel(double x, double tail) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    return w + (((1.0 - w) - half) + (z * r - x * tail));
}

// The power of two of a nonzero finite x: |x| = m * 2^e with m in [1, 2).
int Exponent(double x) {
    if (ExponentField(x) != 0) return ExponentField(x) - 1023;
    return ExponentField(x * PowerOfTwo(54)) - 1023 - 54;
}

// x = n * pi/2 + (reduced + tail) for |x| < 1.6e6, with pi/2 in three pieces of 33 bits each:
// n * piece is exact there, and a piece's tail is taken in only when the subtraction cancels.
int ReduceByHalfPi(double x, double& reduced, double& tail) {
    constexpr double inverseHalfPi = 6.36619772367581382433e-01;
    constexpr double piece1 = 1.57079632673412561417e+00, piece1Tail = 6.07710050650619224932e-11;
    constexpr double piece2 = 6.07710050630396597660e-11, piece2Tail = 2.02226624879595063154e-21;
    constexpr double piece3 = 2.02226624871116645580e-21, piece3Tail = 8.47842766036889956997e-32;
    const int n = NearestWhole(x * inverseHalfPi);
    const double whole = n;
    const int exponent = ExponentField(x);
    double r = x - whole * piece1;
    double w = whole * piece1Tail;
    reduced = r - w;
    if (exponent - ExponentField(reduced) > 16) {
        double t = r;
        w = whole * piece2;
        r = t - w;
        w = whole * piece2Tail - ((t - r) - w);
        reduced = r - w;
        if (exponent - ExponentField(reduced) > 49) {
            t = r;
            w = whole * piece3;
            r = t - w;
            w = whole * piece3Tail - ((t - r) - w);
            reduced = r - w;
        }
    }
    tail = (r - reduced) - w;
    return n & 3;
}

}  // namespace

double Sin(double x) {
    const int exponent = ExponentField(x);
    if (exponent == 0x7ff) return x - x;
    if (Absolute(x) <= 7.85398163397448278999e-01) {
        if (exponent < 1023 - 27) return x;
        return SineKernel(x, 0);
    }
    if (!(Absolute(x) < 1.6e6)) {
        // Far out the reduction is no longer exact; still the same bits everywhere.
        x = Fmod(x, 6.28318530717958647692);
    }
    double reduced, tail;
    switch (ReduceByHalfPi(x, reduced, tail)) {
        case 0: return SineKernel(reduced, tail);
        case 1: return CosineKernel(reduced, tail);
        case 2: return -SineKernel(reduced, tail);
        default: return -CosineKernel(reduced, tail);
    }
}

double Cos(double x) {
    const int exponent = ExponentField(x);
    if (exponent == 0x7ff) return x - x;
    if (Absolute(x) <= 7.85398163397448278999e-01) {
        if (exponent < 1023 - 27) return 1.0;
        return CosineKernel(x, 0);
    }
    if (!(Absolute(x) < 1.6e6)) {
        x = Fmod(x, 6.28318530717958647692);
    }
    double reduced, tail;
    switch (ReduceByHalfPi(x, reduced, tail)) {
        case 0: return CosineKernel(reduced, tail);
        case 1: return -SineKernel(reduced, tail);
        case 2: return -CosineKernel(reduced, tail);
        default: return SineKernel(reduced, tail);
    }
}

double Atan(double x) {
    constexpr double high[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01, 9.82793723247329054082e-01,
                               1.57079632679489655800e+00};
    constexpr double low[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17, 1.39033110312309984516e-17,
                              6.12323399573676603587e-17};
    constexpr double T[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                            -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                            6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                            -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    if (IsNaN(x)) return x + x;
    const bool negative = SignBit(x);
    double a = Absolute(x);
    if (a >= 7.378697629483821e19) return negative ? -(high[3] + low[3]) : high[3] + low[3];
    int interval = -1;
    if (a < 0.4375) {
        if (a < 1.862645149230957e-09) return x;
        a = x;
    } else if (a < 1.1875) {
        if (a < 0.6875) {
            interval = 0;
            a = (2.0 * a - 1.0) / (2.0 + a);
        } else {
            interval = 1;
            a = (a - 1.0) / (a + 1.0);
        }
    } else if (a < 2.4375) {
        interval = 2;
        a = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
        interval = 3;
        a = -1.0 / a;
    }
    const double z = a * a;
    const double w = z * z;
    const double odd = z * (T[0] + w * (T[2] + w * (T[4] + w * (T[6] + w * (T[8] + w * T[10])))));
    const double even = w * (T[1] + w * (T[3] + w * (T[5] + w * (T[7] + w * T[9]))));
    if (interval < 0) return a - a * (odd + even);
    const double result = high[interval] - ((a * (odd + even) - low[interval]) - a);
    return negative ? -result : result;
}

double Atan2(double y, double x) {
    constexpr double pi = 3.1415926535897931160e+00, piLow = 1.2246467991473531772e-16;
    constexpr double halfPi = 1.5707963267948965580e+00, quarterPi = 7.8539816339744827900e-01;
    if (IsNaN(x) || IsNaN(y)) return x + y;
    if (y == 0) return SignBit(x) ? WithSignOf(pi, y) : y;
    if (x == 0) return WithSignOf(halfPi, y);
    const double ay = Absolute(y), ax = Absolute(x);
    if (ax == infinity) {
        if (ay == infinity) return WithSignOf(SignBit(x) ? 3 * quarterPi : quarterPi, y);
        return SignBit(x) ? WithSignOf(pi, y) : WithSignOf(0.0, y);
    }
    if (ay == infinity) return WithSignOf(halfPi, y);
    // How far apart the two magnitudes are, in powers of two.
    const int gap = Exponent(ay) - Exponent(ax);
    double z;
    if (gap > 60) {
        z = halfPi + 0.5 * piLow;
    } else if (SignBit(x) && gap < -60) {
        z = 0;
    } else {
        z = Atan(ay / ax);
    }
    if (!SignBit(x)) return SignBit(y) ? -z : z;
    return SignBit(y) ? (z - piLow) - pi : pi - (z - piLow);
}

double Asin(double x) {
    if (IsNaN(x)) return x + x;
    if (Absolute(x) > 1) return quietNaN;
    // 1 - |x| is exact for |x| >= 1/2, so the root keeps its precision near the ends.
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    if (IsNaN(x)) return x + x;
    if (Absolute(x) > 1) return quietNaN;
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double Exp(double x) {
    constexpr double overflowAbove = 7.09782712893383973096e+02, underflowBelow = -7.45133219101941108420e+02;
    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;
    constexpr double inverseLn2 = 1.44269504088896338700e+00;
    constexpr double P1 = 1.66666666666666019037e-01, P2 = -2.77777777770155933842e-03,
                     P3 = 6.61375632143793436117e-05, P4 = -1.65339022054652515390e-06,
                     P5 = 4.13813679705723846039e-08;
    if (IsNaN(x)) return x + x;
    if (x > overflowAbove) return infinity;
    if (x < underflowBelow) return 0;
    if (Absolute(x) < 3.725290298461914e-09) return 1.0 + x;
    const int k = NearestWhole(x * inverseLn2);
    const double high = x - k * ln2High;
    const double low = k * ln2Low;
    const double r = high - low;
    const double t = r * r;
    const double c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    const double y = 1.0 - ((low - (r * c) / (2.0 - c)) - high);
    return Scale(y, k);
}

namespace {

// a + b = sum + error exactly.
void TwoSum(double a, double b, double& sum, double& error) {
    sum = a + b;
    const double b1 = sum - a;
    error = (a - (sum - b1)) + (b - b1);
}

// a * b = product + error exactly, by splitting each factor into halves of 26 bits (no fused
// multiply-add needed). Neither factor may be near the largest double.
void TwoProduct(double a, double b, double& product, double& error) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double ca = splitter * a, cb = splitter * b;
    const double aHigh = ca - (ca - a), aLow = a - aHigh;
    const double bHigh = cb - (cb - b), bLow = b - bHigh;
    product = a * b;
    error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// The natural logarithm of a positive finite x as high + low, good to about 2^-60 relative.
void LogParts(double x, double& high, double& low) {
    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;
    constexpr double L1 = 6.666666666666735130e-01, L2 = 3.999999999940941908e-01, L3 = 2.857142874366239149e-01,
                     L4 = 2.222219843214978396e-01, L5 = 1.818357216161805012e-01, L6 = 1.531383769920937332e-01,
                     L7 = 1.479819860511658591e-01;
    int k = 0;
    if (ExponentField(x) == 0) {
        x *= PowerOfTwo(54);
        k -= 54;
    }
    // x = 2^k * m with m in [sqrt(2)/2, sqrt(2)).
    std::uint64_t bits = Bits(x);
    std::uint32_t word = static_cast<std::uint32_t>(bits >> 32);
    k += static_cast<int>(word >> 20) - 1023;
    word &= 0x000fffff;
    const std::uint32_t carry = (word + 0x95f64) & 0x100000;
    word |= carry ^ 0x3ff00000;
    k += static_cast<int>(carry >> 20);
    bits = (static_cast<std::uint64_t>(word) << 32) | (bits & 0xffffffffull);
    const double f = FromBits(bits) - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (L2 + w * (L4 + w * L6));
    const double t2 = z * (L1 + w * (L3 + w * (L5 + w * L7)));
    // log(m) = f - f^2/2 + s * (f^2/2 + R), with f^2/2 kept exactly.
    double halfSquare, halfSquareError;
    TwoProduct(f, 0.5 * f, halfSquare, halfSquareError);
    const double dk = k;
    const double small = s * (halfSquare + t1 + t2) - halfSquareError + dk * ln2Low;
    double first, firstError, second, secondError;
    TwoSum(f, -halfSquare, first, firstError);
    TwoSum(dk * ln2High, first, second, secondError);
    const double rest = firstError + secondError + small;
    high = second + rest;
    low = rest - (high - second);
}

}  // namespace

double Log(double x) {
    if (IsNaN(x)) return x + x;
    if (x < 0) return quietNaN;
    if (x == 0) return -infinity;
    if (x == infinity) return x;
    double high, low;
    LogParts(x, high, low);
    return high + low;
}

double Log10(double x) {
    constexpr double inverseLn10 = 4.34294481903251816668e-01;
    return Log(x) * inverseLn10;
}

namespace {

// Whether a finite y is a whole number, and an odd one.
bool IsWhole(double y) { return Absolute(y) >= 4503599627370496.0 || static_cast<double>(static_cast<long long>(y)) == y; }
bool IsOdd(double y) {
    if (Absolute(y) >= 9007199254740992.0 || !IsWhole(y)) return false;
    return (static_cast<long long>(y) & 1) != 0;
}

}  // namespace

double Pow(double x, double y) {
    if (y == 0 || x == 1) return 1.0;
    if (IsNaN(x) || IsNaN(y)) return x + y;
    const double ax = Absolute(x);
    if (Absolute(y) == infinity) {
        if (ax == 1) return 1.0;
        return (ax < 1) == (y < 0) ? infinity : 0.0;
    }
    const bool odd = IsOdd(y);
    if (x == 0) {
        if (y < 0) return odd ? WithSignOf(infinity, x) : infinity;
        return odd ? x : 0.0;
    }
    if (ax == infinity) {
        const double magnitude = y < 0 ? 0.0 : infinity;
        return SignBit(x) && odd ? -magnitude : magnitude;
    }
    if (SignBit(x) && !IsWhole(y)) return quietNaN;
    // y log|x| in two parts, so that the rounding of the logarithm is not multiplied by y.
    double logHigh, logLow;
    LogParts(ax, logHigh, logLow);
    const double product = y * logHigh;
    double magnitude;
    if (Absolute(product) > 1000) {
        // Far beyond the range of a double either way.
        magnitude = Exp(product);
    } else {
        double productHigh, productLow;
        TwoProduct(y, logHigh, productHigh, productLow);
        productLow += y * logLow;
        const double exponent = productHigh + productLow;
        const double exponentLow = productLow - (exponent - productHigh);
        const double power = Exp(exponent);
        magnitude = power == infinity ? power : power + power * exponentLow;
    }
    return SignBit(x) && odd ? -magnitude : magnitude;
}

double Fmod(double x, double y) {
    if (IsNaN(x) || IsNaN(y) || Absolute(x) == infinity || y == 0) return quietNaN;
    const double divisor = Absolute(y);
    if (divisor == infinity) return x;
    double remainder = Absolute(x);
    // Take away the largest divisor * 2^n that fits, again and again: each subtraction is of two
    // numbers within a factor of two of each other, and so exact.
    while (remainder >= divisor) {
        const int gap = Exponent(remainder) - Exponent(divisor);
        double step = Scale(divisor, gap);
        if (step > remainder) step = Scale(divisor, gap - 1);
        remainder -= step;
    }
    return WithSignOf(remainder, x);
}

}  // namespace engine::math
