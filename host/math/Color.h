/*
 * A four-channel float colour with named constants, blending and componentwise arithmetic. The
 * operators treat alpha like the other channels and clamp nothing, so results may leave [0, 1].
 */
#pragma once
#include <cstdint>

#include "host/math/Mathf.h"

namespace host {

// Linear colour with components in [0, 1] (not clamped; HDR values are allowed).
struct Color {
    // A default colour is opaque black, unlike clear(), whose alpha is 0.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    // From 8-bit channels, e.g. FromBytes(255, 128, 0).
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static Color Lerp(Color x, Color y, float t) {
        // Only t is limited, so HDR endpoints survive but blending never runs past them: t = 1.5
        // gives y.
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too: white() * 0.5f is half-transparent grey, not opaque grey.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(Color o) const {
        // The tolerance absorbs rounding yet is far below one 8-bit step (about 0.0039), so
        // neighbouring byte values stay distinct.
        return Mathf::Abs(r - o.r) < 1e-5f && Mathf::Abs(g - o.g) < 1e-5f && Mathf::Abs(b - o.b) < 1e-5f &&
               Mathf::Abs(a - o.a) < 1e-5f;
    }
    bool operator!=(Color o) const { return !(*this == o); }
};

}  // namespace host
