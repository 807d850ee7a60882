/*
 * A pair of floats with the usual vector arithmetic, passed and returned by value. Operations that
 * need a length go through magnitude and handle the zero vector explicitly, so they don't divide
 * by zero. Equality is approximate, which matters to code that compares or searches for vectors.
 */
#pragma once
#include "host/math/Mathf.h"

namespace host {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero, so a caller can't count on a unit result.
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        Vector2 d(target.x - current.x, target.y - current.y);
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative and current is already at target, where
        // d / m would be 0 / 0. From (0, 0) towards (3, 4) by 2, m is 5 and the result is (1.2,
        // 1.6).
        if (m <= maxDelta || m == 0.0f) return target;
        return {current.x + d.x / m * maxDelta, current.y + d.y / m * maxDelta};
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float m = v.magnitude();
        // Shortens without turning: (6, 8) limited to 5 becomes (3, 4). Shorter vectors pass
        // unchanged.
        return m > maxLength && m > 0.0f ? Vector2(v.x / m * maxLength, v.y / m * maxLength) : v;
    }
    // Unsigned angle in degrees.
    static float Angle(Vector2 a, Vector2 b) {
        float d = Mathf::Sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // Rounding can put the cosine of parallel vectors just past 1, outside the arccosine's
        // domain, hence the clamp.
        return Mathf::Acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Equal means less than 1e-5 apart. This isn't transitive, since a can equal b and b equal c
    // while a and c differ, so don't pair it with hashing or ordering.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }
};

inline Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace host
