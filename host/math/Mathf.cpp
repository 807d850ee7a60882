// The transcendental functions of Mathf, built only from + - * / and sqrt (which IEEE rounds
// exactly on every machine) and exact operations (floor, frexp, ldexp, sign tests): the C
// library's own sin, atan2 or pow differ by an ulp here and there between the desktop's and
// the browser's, and one ulp in a unit's turn or a shot's arc is a different battle by its end.
//
// Each works in double on the float argument and rounds once at the end: range reduction to a
// small interval, then a series whose first left-out term is below 1e-16 there, so every result
// is within an ulp of the float nearest the true value (sin, cos and tan for angles within a
// million radians; beyond, where the game never turns, less exact but still the same bits).
#include "host/math/Mathf.h"

#include <cmath>

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts, the first with its low 20 bits clear: k * kPio2Hi is exact for |k| < 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Lo = 6.07710050650619224932e-11;
// ln 2 in two parts, the first with its low bits clear: k * kLn2Hi is exact for |k| < 2^11.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLog2e = 1.44269504088896338700;

// x = k * pi/2 + r with |r| <= pi/4 (a little more far out, where the float's own spacing
// dwarfs it anyway); returns k's quadrant, k mod 4.
int ReduceHalfPi(double x, double& r) {
    // Beyond, a float's spacing is past a tenth of a radian: a turn off by the error in 2 pi
    // times the turns taken out (fmod is exact) changes nothing that means anything.
    if (std::fabs(x) > 1.0e6) x = std::fmod(x, 2.0 * kPi);
    double k = std::floor(x * kTwoOverPi + 0.5);
    r = (x - k * kPio2Hi) - k * kPio2Lo;
    return static_cast<int>(k - 4.0 * std::floor(k * 0.25));  // k mod 4, for a negative k too
}

// sin and cos of |r| <= pi/4 by their Taylor series (to r^15 and r^16).
double SinKernel(double r) {
    double z = r * r;
    double p = -1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

double CosKernel(double r) {
    double z = r * r;
    double p = 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    p = p * z - 0.5;
    return 1.0 + z * p;
}

double SinD(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    if (x == 0.0) return x;               // -0 stays -0
    double r;
    switch (ReduceHalfPi(x, r)) {
        case 0: return SinKernel(r);
        case 1: return CosKernel(r);
        case 2: return -SinKernel(r);
        default: return -CosKernel(r);
    }
}

double CosD(double x) {
    if (!std::isfinite(x)) return x - x;
    double r;
    switch (ReduceHalfPi(x, r)) {
        case 0: return CosKernel(r);
        case 1: return -SinKernel(r);
        case 2: return -CosKernel(r);
        default: return SinKernel(r);
    }
}

double TanD(double x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0.0) return x;
    double r;
    int k = ReduceHalfPi(x, r);
    double s = SinKernel(r), c = CosKernel(r);
    return (k & 1) ? -c / s : s / c;
}

double AtanD(double x) {
    bool negative = x < 0.0;
    if (negative) x = -x;
    bool inverted = x > 1.0;  // atan x = pi/2 - atan(1/x)
    if (inverted) x = 1.0 / x;
    // Halve the angle twice, atan x = 2 atan(x / (1 + sqrt(1 + x^2))): then x <= tan(pi/16).
    x = x / (1.0 + std::sqrt(1.0 + x * x));
    x = x / (1.0 + std::sqrt(1.0 + x * x));
    double z = x * x;
    double p = 1.0 / 21.0;
    for (int n = 19; n >= 1; n -= 2) p = (n % 4 == 1 ? 1.0 : -1.0) / n + z * p;  // 1 - z/3 + z^2/5 ...
    double a = 4.0 * x * p;
    if (inverted) a = kHalfPi - a;
    return negative ? -a : a;
}

double Atan2D(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (std::isinf(x) && std::isinf(y)) {
        double a = x > 0.0 ? kPi / 4.0 : 3.0 * kPi / 4.0;
        return y > 0.0 ? a : -a;
    }
    if (x == 0.0 && y == 0.0) {
        double a = std::signbit(x) ? kPi : 0.0;
        return std::signbit(y) ? -a : a;
    }
    if (x == 0.0) return y > 0.0 ? kHalfPi : -kHalfPi;
    double a = AtanD(y / x);
    if (x > 0.0) return a;
    return std::signbit(y) ? a - kPi : a + kPi;
}

double ExpD(double x) {
    if (std::isnan(x)) return x;
    if (x > 709.8) return INFINITY;
    if (x < -745.2) return 0.0;
    // x = k ln 2 + r with |r| <= ln 2 / 2; e^r by its series to r^13.
    double k = std::floor(x * kLog2e + 0.5);
    double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double p = 1.0;
    for (int n = 13; n >= 1; --n) p = 1.0 + p * r / n;
    return std::ldexp(p, static_cast<int>(k));
}

double LogD(double x) {
    if (std::isnan(x) || x < 0.0) return NAN;
    if (x == 0.0) return -INFINITY;
    if (std::isinf(x)) return x;
    // x = m 2^e with sqrt(1/2) <= m < sqrt(2); ln m = 2 atanh s, s = (m - 1) / (m + 1), by its
    // series to s^21.
    int e;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --e;
    }
    double s = (m - 1.0) / (m + 1.0), z = s * s;
    double p = 1.0 / 21.0;
    for (int n = 19; n >= 1; n -= 2) p = 1.0 / n + z * p;
    return e * kLn2Hi + (e * kLn2Lo + 2.0 * s * p);
}

bool IsOddInteger(double v) { return std::fabs(v) < 9007199254740992.0 && std::fmod(v, 2.0) != 0.0 && std::floor(v) == v; }

double PowD(double a, double b) {
    if (b == 0.0 || a == 1.0) return 1.0;
    if (std::isnan(a) || std::isnan(b)) return a + b;
    if (a == 0.0) {
        bool negativeZero = std::signbit(a) && IsOddInteger(b);
        double r = b > 0.0 ? 0.0 : INFINITY;
        return negativeZero ? -r : r;
    }
    if (a < 0.0) {
        if (std::isinf(b)) return PowD(-a, b);
        if (std::floor(b) != b) return NAN;
        double r = ExpD(b * LogD(-a));
        return IsOddInteger(b) ? -r : r;
    }
    return ExpD(b * LogD(a));
}

}  // namespace

float Mathf::Sin(float r) { return static_cast<float>(SinD(r)); }
float Mathf::Cos(float r) { return static_cast<float>(CosD(r)); }
float Mathf::Tan(float r) { return static_cast<float>(TanD(r)); }
float Mathf::Asin(float v) {
    double d = v;
    return static_cast<float>(Atan2D(d, std::sqrt((1.0 - d) * (1.0 + d))));
}
float Mathf::Acos(float v) {
    double d = v;
    return static_cast<float>(Atan2D(std::sqrt((1.0 - d) * (1.0 + d)), d));
}
float Mathf::Atan(float v) { return static_cast<float>(AtanD(v)); }
float Mathf::Atan2(float y, float x) { return static_cast<float>(Atan2D(y, x)); }
float Mathf::Exp(float v) { return static_cast<float>(ExpD(v)); }
float Mathf::Log(float v) { return static_cast<float>(LogD(v)); }
float Mathf::Pow(float a, float b) { return static_cast<float>(PowD(a, b)); }

}  // namespace host
