#pragma once
// Rotations. Euler(x, y, z) applies z (roll), then x (pitch), then y (yaw); positive pitch
// lowers the nose. eulerAngles() reads the same three back, each in [0, 360).
#include "host/math/Vector3.h"

namespace host {

struct SlerpArc;

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Normalize(Quaternion q);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // SlerpUnclamped in two halves, for many points between the same two rotations (animation
    // keys): what depends only on the ends, worked out once, then each point. The same result,
    // to the bit, as SlerpUnclamped(a, b, t).
    static SlerpArc MakeSlerpArc(Quaternion a, Quaternion b);
    static Quaternion SlerpOnArc(const SlerpArc& arc, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v + 2w(q x v) + 2 q x (q x v), with q the vector part.
        Vector3 q(x, y, z);
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Same rotation (q and -q are one rotation).
    bool operator==(Quaternion o) const { return Mathf::Abs(Dot(*this, o)) > 1.0f - 1e-6f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};

// The ends of a slerp, worked out once (Quaternion::MakeSlerpArc).
struct SlerpArc {
    Quaternion a, b;  // b on a's side
    float theta = 0.0f, sinTheta = 0.0f;
    bool straight = true;  // ends this close are interpolated linearly
};

}  // namespace host
