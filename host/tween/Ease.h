#pragma once
// Easing curves for tweens: EaseValue(ease, t) maps the time fraction t in [0, 1] to the
// progress fraction, 0 at t = 0 and 1 at t = 1. The families are the usual ones:
//
//   Sine   In 1 - cos(t pi/2)            Out sin(t pi/2)
//   Quad, Cubic, Quart, Quint            In t^n    Out 1 - (1 - t)^n
//   Expo   In 2^(10t - 10) (0 at 0)      Out 1 - 2^(-10t) (1 at 1)
//   Circ   In 1 - sqrt(1 - t^2)          Out sqrt(1 - (t - 1)^2)
//   Back   In c3 t^3 - c1 t^2            Out 1 + c3 (t - 1)^3 + c1 (t - 1)^2   (c1 = 1.70158, c3 = c1 + 1)
//   Elastic, Bounce                      springy and bouncing ends
//
// InOut runs the In curve over the first half and the Out curve over the second. Back and
// Elastic overshoot: the progress leaves [0, 1] on the way.
#include <cstdint>

namespace host {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

float EaseValue(Ease ease, float t);

}  // namespace host
