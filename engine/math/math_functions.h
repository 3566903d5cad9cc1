#pragma once

namespace engine::math {

// The transcendental functions of the simulation, written with +, -, *, / and exact bit
// operations only. The C libraries of the desktop and browser builds round sine, power and the
// rest differently in the last bit, and one such bit is enough for two builds to play a recorded
// round differently; these give the same bits in every build compiled without contracted
// multiply-adds (the build passes -ffp-contract=off). Drawing and sound may use <cmath>.
//
// The double forms are within about one unit in the last place of the exact result (power within
// a few, growing with |y log x|); the float forms are computed in double and rounded once, so they
// are within one unit of the C library's float functions. Sine and cosine reduce their argument
// exactly for |x| below 1.6e6 and stay deterministic, if less accurate, beyond it. Special values
// (zeros, infinities, NaN) follow the C library.
double Sin(double x);
double Cos(double x);
double Atan(double x);
double Atan2(double y, double x);
double Asin(double x);
double Acos(double x);
double Exp(double x);
double Log(double x);
double Log10(double x);
double Pow(double x, double y);
// The remainder of x / y with the sign of x, exact (as the C library's fmod is).
double Fmod(double x, double y);

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
inline float Exp(float x) { return static_cast<float>(Exp(static_cast<double>(x))); }
inline float Log(float x) { return static_cast<float>(Log(static_cast<double>(x))); }
inline float Log10(float x) { return static_cast<float>(Log10(static_cast<double>(x))); }
inline float Pow(float x, float y) { return static_cast<float>(Pow(static_cast<double>(x), static_cast<double>(y))); }
inline float Fmod(float x, float y) { return static_cast<float>(Fmod(static_cast<double>(x), static_cast<double>(y))); }

}  // namespace engine::math
