/*
 * Turns a time fraction into a progress fraction with one switch over the curve kinds. EaseValue
 * settles both ends before the switch, so the formulas need to hold only between 0 and 1. The
 * power and bounce curves come from small helpers, the others are written out in place, and no
 * state is kept between calls.
 */
#include "host/tween/Ease.h"

#include <cmath>

#include "host/math/Mathf.h"

namespace host {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Sets how far the Back curves overshoot, here about 10 %.
constexpr float kC1 = 1.70158f;
// InOutBack halves the height of each part, so it takes a larger factor to overshoot by the same
// 10 %.
constexpr float kC2 = kC1 * 1.525f;
constexpr float kC3 = kC1 + 1.0f;
// Gives the In and Out Elastic sine a period of 0.3 of the duration; kC5 gives InOutElastic 0.225.
constexpr float kC4 = (2.0f * kPi) / 3.0f;
constexpr float kC5 = (2.0f * kPi) / 4.5f;

// Four parabolas of equal steepness that meet at 1, with low points after the first at 0.75,
// 0.9375 and 0.984375. Each later branch shifts t to its own low point: t = 0.5 becomes -0.045 and
// gives 0.766.
float OutBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float PowIn(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float PowOut(float t, int n) { return 1.0f - PowIn(1.0f - t, n); }
// The second half is the first turned about (0.5, 0.5): for n = 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
float PowInOut(float t, int n) {
    return t < 0.5f ? PowIn(2.0f * t, n) / 2.0f : 1.0f - PowIn(-2.0f * t + 2.0f, n) / 2.0f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    // Several formulas miss the ends, such as InExpo with 0.00098 at t = 0, and InCirc would take
    // the root of a negative number beyond 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - host::Mathf::Cos(t * kPi / 2.0f);
        case Ease::OutSine: return host::Mathf::Sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(host::Mathf::Cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return PowIn(t, 2);
        case Ease::OutQuad: return PowOut(t, 2);
        case Ease::InOutQuad: return PowInOut(t, 2);
        case Ease::InCubic: return PowIn(t, 3);
        case Ease::OutCubic: return PowOut(t, 3);
        case Ease::InOutCubic: return PowInOut(t, 3);
        case Ease::InQuart: return PowIn(t, 4);
        case Ease::OutQuart: return PowOut(t, 4);
        case Ease::InOutQuart: return PowInOut(t, 4);
        case Ease::InQuint: return PowIn(t, 5);
        case Ease::OutQuint: return PowOut(t, 5);
        case Ease::InOutQuint: return PowInOut(t, 5);
        case Ease::InExpo: return host::Mathf::Pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - host::Mathf::Pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? host::Mathf::Pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - host::Mathf::Pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - (2.0f * t) * (2.0f * t))) / 2.0f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        // At t = 1 the sine's argument is -pi/2, so the growing swings end on 1.
        case Ease::InElastic: return -host::Mathf::Pow(2.0f, 10.0f * t - 10.0f) * host::Mathf::Sin((t * 10.0f - 10.75f) * kC4);
        case Ease::OutElastic: return host::Mathf::Pow(2.0f, -10.0f * t) * host::Mathf::Sin((t * 10.0f - 0.75f) * kC4) + 1.0f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(host::Mathf::Pow(2.0f, 20.0f * t - 10.0f) * host::Mathf::Sin((20.0f * t - 11.125f) * kC5)) / 2.0f
                            : (host::Mathf::Pow(2.0f, -20.0f * t + 10.0f) * host::Mathf::Sin((20.0f * t - 11.125f) * kC5)) / 2.0f + 1.0f;
        case Ease::InBack: return kC3 * t * t * t - kC1 * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + kC3 * u * u * u + kC1 * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? ((2.0f * t) * (2.0f * t) * ((kC2 + 1.0f) * 2.0f * t - kC2)) / 2.0f
                            : ((2.0f * t - 2.0f) * (2.0f * t - 2.0f) * ((kC2 + 1.0f) * (t * 2.0f - 2.0f) + kC2) + 2.0f) / 2.0f;
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}

}  // namespace host
