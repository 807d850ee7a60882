/*
 * Gives the scalar arithmetic that the vector, quaternion and matrix types build on. The functions
 * are static and keep no state, so calls may come in any order. The angle functions reduce to
 * DeltaAngle, which rests on Repeat, so a change to the wrapping there reaches them all.
 */
#pragma once
// Scalar helpers. Angles are degrees unless a name says otherwise.
#include <cmath>
#include <cstdint>

namespace host {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = INFINITY;

    static float Abs(float v) { return std::fabs(v); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // Zero counts as positive, so the result is 1 or -1 and not 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Sqrt(float v) { return std::sqrt(v); }
    // The same bits on every machine (Mathf.cpp): never the C library's, whose last bit differs
    // between the desktop's and the browser's. Within an ulp of the true value.
    static float Pow(float a, float b);
    static float Sin(float r);
    static float Cos(float r);
    static float Tan(float r);
    static float Asin(float v);
    static float Acos(float v);
    static float Atan(float v);
    static float Atan2(float y, float x);
    static float Exp(float v);
    static float Log(float v);
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    static float Round(float v) { return RoundHalfEven(v); }
    // Floors before the cast because a bare cast cuts towards zero: -1.5 gives -2 here, not -1.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static int RoundToInt(float v) { return static_cast<int>(RoundHalfEven(v)); }

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Also works with a above b: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. Equal ends give 0
    // instead of a division by zero.
    static float InverseLerp(float a, float b, float v) {
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }
    // Returns target itself once within reach, so repeated steps settle on it exactly. A negative
    // maxDelta moves away from the target.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    // |a - b| within a relative tolerance, or a tiny absolute one near zero.
    static bool Approximately(float a, float b) {
        // The absolute term must stay above zero: the comparison is strict, so 0 against 0 would
        // otherwise fail.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // t wrapped into [0, length).
    static float Repeat(float t, float length) {
        // floor, unlike fmod, brings negatives up: -30 over 360 gives -30 + 360 = 330. The clamp
        // catches results that rounding pushes outside the range.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Folds a double-length cycle about its middle: t = 4 with length 3 gives 3 - |4 - 3| = 2.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference between two angles, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        // From 10 to 350 the wrapped gap is 340, which becomes -20. Exactly 180 stays positive.
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // Counts on from current without wrapping: from 350 towards 10 by 15 gives 365.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }
    // Here t is the fraction and from and to are the output values. A t of 0.25 is eased to
    // 0.15625.
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

private:
    // Under the default rounding mode ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both
    // give 2.
    static float RoundHalfEven(float v) { return std::nearbyint(v); }
};

}  // namespace host
