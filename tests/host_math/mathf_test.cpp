// Mathf's own sin, atan2, pow and the rest: the battle's turns and arcs read them, and the
// desktop and the browser must get the same bits. Checked against the C library's long double
// functions, which are far more precise than a float needs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/math/Mathf.h"

using host::Mathf;

namespace {
// Floats between a and b (0 for equal values, and for two NaNs).
int64_t UlpsApart(float a, float b) {
    // Has to come first, as a NaN equals nothing, itself included. One NaN against a number gives
    // the largest distance, so it fails any bound.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
    // This also makes 0 and -0 equal, which is why the edge test below checks signs separately.
    if (a == b) return 0;
    int32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // The bits of negative floats count upwards as the value goes down. Flipping them puts all
    // floats on one line: -0 has the bits of INT32_MIN and becomes 0, the next float below it
    // becomes -1.
    if (x < 0) x = INT32_MIN - x;
    if (y < 0) y = INT32_MIN - y;
    // Widened before subtracting, because two values far apart on either side of zero would
    // overflow 32 bits.
    int64_t d = static_cast<int64_t>(x) - y;
    return d < 0 ? -d : d;
}
}  // namespace

// Sweeps each function over its range and keeps the largest distance from the long double result
// rounded to float. One step is allowed, so a result may be the neighbour of the correctly rounded
// one.
TEST(Mathf, TranscendentalsWithinAnUlpOfTheTrueValue) {
    struct Case {
        const char* name;
        float (*ours)(float);
        long double (*exact)(long double);
        float lo, hi;
        bool logScale;
    } cases[] = {
        {"Sin", Mathf::Sin, sinl, -2000.0f, 2000.0f, false},
        {"Cos", Mathf::Cos, cosl, -2000.0f, 2000.0f, false},
        {"Tan", Mathf::Tan, tanl, -1.57f, 1.57f, false},
        {"Asin", Mathf::Asin, asinl, -1.0f, 1.0f, false},
        {"Acos", Mathf::Acos, acosl, -1.0f, 1.0f, false},
        {"Atan", Mathf::Atan, atanl, -1000.0f, 1000.0f, false},
        {"Exp", Mathf::Exp, expl, -87.0f, 88.0f, false},
        {"Log", Mathf::Log, logl, 1e-30f, 1e30f, true},
    };
    const int steps = 200000;
    for (const Case& c : cases) {
        int64_t worst = 0;
        float worstAt = 0;
        for (int i = 0; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            // On the log scale each step multiplies by the same factor, so t = 0.5 lands near 1,
            // halfway between 1e-30 and 1e30 in exponent; even steps would leave small values
            // almost untested. The ratio, 1e60, is taken in double because a float cannot hold it.
            float x = c.logScale ? static_cast<float>(c.lo * std::pow(static_cast<double>(c.hi) / c.lo, t))
                                 : static_cast<float>(c.lo + (c.hi - c.lo) * t);
            // x is already rounded to float, so both functions see the same input and only their
            // results differ.
            int64_t u = UlpsApart(c.ours(x), static_cast<float>(c.exact(x)));
            if (u > worst) worst = u, worstAt = x;
        }
        EXPECT_LE(worst, 1) << c.name << " at " << worstAt;
    }
    int64_t worstAtan2 = 0, worstPow = 0;
    for (int i = 0; i < 400; ++i)
        for (int j = 0; j < 400; ++j) {
            float y = -10.0f + i * 0.05f, x = -10.0f + j * 0.05f;
            worstAtan2 = std::max(worstAtan2, UlpsApart(Mathf::Atan2(y, x), static_cast<float>(atan2l(y, x))));
            // The base runs from 0.01 to about 9.99 and stays positive, since a negative one with
            // a fractional exponent is NaN; the exponent runs from -20 to 19.9.
            float a = 0.01f + i * 0.025f, b = -20.0f + j * 0.1f;
            worstPow = std::max(worstPow, UlpsApart(Mathf::Pow(a, b), static_cast<float>(powl(a, b))));
        }
    EXPECT_LE(worstAtan2, 1);
    EXPECT_LE(worstPow, 1);
    // Far beyond any angle the game turns by, less exact but still a sine.
    for (float x : {3e38f, -1e20f, 12345678.0f}) {
        // Only the range is checked here. A NaN fails as well, because every comparison with it is
        // false.
        EXPECT_LE(std::fabs(Mathf::Sin(x)), 1.0f) << x;
        EXPECT_LE(std::fabs(Mathf::Cos(x)), 1.0f) << x;
    }
}

TEST(Mathf, EdgesFollowTheCLibrary) {
    const float inf = INFINITY, nan = NAN;
    // Wanted values are rounded to float, as with M_PI / 2, since the match must be exact.
    // Exp(100) is about 2.7e43, beyond the largest float of about 3.4e38, hence infinity. A
    // negative zero keeps its sign through an odd power, so Pow(-0, -3) is minus infinity.
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"Sin(0)", Mathf::Sin(0.0f), 0.0f},
        {"Sin(-0)", Mathf::Sin(-0.0f), -0.0f},
        {"Tan(-0)", Mathf::Tan(-0.0f), -0.0f},
        {"Atan(-0)", Mathf::Atan(-0.0f), -0.0f},
        {"Cos(0)", Mathf::Cos(0.0f), 1.0f},
        {"Sin(inf)", Mathf::Sin(inf), nan},
        {"Cos(nan)", Mathf::Cos(nan), nan},
        {"Asin(1)", Mathf::Asin(1.0f), static_cast<float>(M_PI / 2)},
        {"Asin(-1)", Mathf::Asin(-1.0f), static_cast<float>(-M_PI / 2)},
        {"Acos(1)", Mathf::Acos(1.0f), 0.0f},
        {"Acos(-1)", Mathf::Acos(-1.0f), static_cast<float>(M_PI)},
        {"Acos(1.0000001)", Mathf::Acos(1.0000001f), nan},
        {"Atan(inf)", Mathf::Atan(inf), static_cast<float>(M_PI / 2)},
        {"Atan(-inf)", Mathf::Atan(-inf), static_cast<float>(-M_PI / 2)},
        {"Atan2(0, 0)", Mathf::Atan2(0.0f, 0.0f), 0.0f},
        {"Atan2(0, -0)", Mathf::Atan2(0.0f, -0.0f), static_cast<float>(M_PI)},
        {"Atan2(-0, -1)", Mathf::Atan2(-0.0f, -1.0f), static_cast<float>(-M_PI)},
        {"Atan2(1, 0)", Mathf::Atan2(1.0f, 0.0f), static_cast<float>(M_PI / 2)},
        {"Atan2(-1, 0)", Mathf::Atan2(-1.0f, 0.0f), static_cast<float>(-M_PI / 2)},
        {"Atan2(inf, -inf)", Mathf::Atan2(inf, -inf), static_cast<float>(3 * M_PI / 4)},
        {"Atan2(1, -inf)", Mathf::Atan2(1.0f, -inf), static_cast<float>(M_PI)},
        {"Exp(0)", Mathf::Exp(0.0f), 1.0f},
        {"Exp(-inf)", Mathf::Exp(-inf), 0.0f},
        {"Exp(100)", Mathf::Exp(100.0f), inf},
        {"Log(1)", Mathf::Log(1.0f), 0.0f},
        {"Log(0)", Mathf::Log(0.0f), -inf},
        {"Log(-1)", Mathf::Log(-1.0f), nan},
        {"Log(inf)", Mathf::Log(inf), inf},
        {"Pow(2, 10)", Mathf::Pow(2.0f, 10.0f), 1024.0f},
        {"Pow(-2, 3)", Mathf::Pow(-2.0f, 3.0f), -8.0f},
        {"Pow(-2, 2)", Mathf::Pow(-2.0f, 2.0f), 4.0f},
        {"Pow(-2, 0.5)", Mathf::Pow(-2.0f, 0.5f), nan},
        {"Pow(nan, 0)", Mathf::Pow(nan, 0.0f), 1.0f},
        {"Pow(1, nan)", Mathf::Pow(1.0f, nan), 1.0f},
        {"Pow(0, -1)", Mathf::Pow(0.0f, -1.0f), inf},
        {"Pow(-0, 3)", Mathf::Pow(-0.0f, 3.0f), -0.0f},
        {"Pow(-0, -3)", Mathf::Pow(-0.0f, -3.0f), -inf},
        {"Pow(4, 0.5)", Mathf::Pow(4.0f, 0.5f), 2.0f},
        {"Pow(0.5, inf)", Mathf::Pow(0.5f, inf), 0.0f},
        {"Pow(-3, inf)", Mathf::Pow(-3.0f, inf), inf},
    };
    for (const Case& c : cases) {
        // Zero steps apart: the same value, or NaN on both sides.
        EXPECT_EQ(UlpsApart(c.got, c.want), 0) << c.what << " = " << c.got << ", not " << c.want;
        // Tells -0 from 0, which the distance cannot. NaN is left out, as its sign carries no
        // meaning.
        if (!std::isnan(c.want)) EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << " has the wrong sign";
    }
}
