/*
 * Creates, converts, measures and blends rotations held as unit quaternions. In a product the
 * right-hand factor is applied first. LookRotation builds a basis and hands it to FromBasis, or
 * falls back on FromToRotation when up gives no sideways direction. Slerp runs in two steps,
 * MakeSlerpArc and then SlerpOnArc, and RotateTowards turns an angle limit into a slerp fraction.
 * q and -q are the same rotation, which is why several functions flip or drop a sign before
 * blending or measuring.
 */
#include "host/math/Quaternion.h"

namespace host {

// The axis may have any length, but one too short to normalize gives identity. The quaternion
// holds half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = Mathf::Sin(h);
    return {n.x * s, n.y * s, n.z * s, Mathf::Cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs the 360 added below to become
    // 330.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
    return d;
}

// Rotation from an orthonormal basis given as its three columns.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is well away from zero, as s is four times
    // that component and divides the others. A half turn about up has diagonal (-1, 1, -1) and
    // trace -1, so the m11 branch gets s = 4 and q = (0, 1, 0, 0).
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}
}  // namespace

// Expects a unit quaternion. Pitch comes from an arcsine, so a pitch beyond 90 reads back as an
// equal rotation in other numbers: (100, 0, 0) returns about (80, 180, 180).
Vector3 Quaternion::eulerAngles() const {
    // R = Ry * Rx * Rz: R12 = -sin(x), R02/R22 give y, R10/R11 give z.
    float r12 = 2.0f * (y * z - w * x);
    // Rounding can push the sine slightly past 1, where the arcsine has no value.
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Beyond about 89.7 degrees of pitch both atan2 arguments in the usual formulas shrink towards
    // zero and yaw turns to noise.
    if (Mathf::Abs(sx) < 0.99999f) {
        ex = Mathf::Asin(sx);
        ey = Mathf::Atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = Mathf::Atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // Looking straight up or down: roll folds into yaw.
        ex = sx > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // With roll fixed at 0, yaw carries the whole remaining turn: (90, 30, 10) reads back as
        // (90, 20, 0).
        ey = Mathf::Atan2(-(2.0f * (x * z - w * y)), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward is parallel to up: any right will do; keep the turn as small as possible.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    // Recomputed from f and r, so the basis is square even when the given up leans towards
    // forward.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-7f) return identity();
    // For opposite directions the cross product vanishes, so a perpendicular axis is picked: from
    // right, or from up when a itself lies along right.
    if (d < -1.0f + 1e-7f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-8f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Cross product and 1 + dot are proportional to the half-angle sine and cosine, so no
    // trigonometry is needed. Forward to right gives (0, 1, 0, 1), which normalizes to 90 degrees
    // about up. A zero-length input ends as identity.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation keeps small angles exact (acos of a dot near 1 does not).
    Quaternion r = Inverse(Normalize(a)) * Normalize(b);
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    float angle = 2.0f * Mathf::Atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
    // Snaps rounding noise to an exact 0, which RotateTowards tests for.
    return angle < 1e-3f ? 0.0f : angle;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) { return SlerpOnArc(MakeSlerpArc(a, b), t); }

SlerpArc Quaternion::MakeSlerpArc(Quaternion a, Quaternion b) {
    SlerpArc arc;
    float d = Dot(a, b);
    if (d < 0.0f) {  // take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    arc.a = a;
    arc.b = b;
    // Above this the sine is too small to divide by reliably. The rotations are then under about
    // 3.6 degrees apart, and theta and sinTheta keep their zero defaults, so straight must be
    // checked before they are used.
    arc.straight = d > 0.9995f;
    if (!arc.straight) {
        arc.theta = Mathf::Acos(d);
        arc.sinTheta = Mathf::Sin(arc.theta);
    }
    return arc;
}

Quaternion Quaternion::SlerpOnArc(const SlerpArc& arc, float t) {
    const Quaternion& a = arc.a;
    const Quaternion& b = arc.b;
    if (arc.straight) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t});
    }
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1. Unit ends give a unit result, so it
    // isn't normalized again.
    float wa = Mathf::Sin((1.0f - t) * arc.theta) / arc.sinTheta;
    float wb = Mathf::Sin(t * arc.theta) / arc.sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Follows the same path as Slerp but at an uneven speed, in exchange for needing no trigonometry.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Min stops it overshooting, and a negative
    // limit turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Keeps the angle within [0, 180]: 270 degrees about up comes out as 90 about down.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * Mathf::Acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    // With almost no rotation the axis is undefined, so right stands in as a valid unit vector.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

}  // namespace host
