#include "host/physics/Shapes.h"

#include <cmath>

namespace host::physics {

namespace {
constexpr float kEps = 1e-9f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

Vector3 Fallback(Vector3 from, Vector3 to) {
    Vector3 d = to - from;
    d.y = 0.0f;
    float m = d.magnitude();
    return m > 1e-6f ? d / m : Vector3::right();
}

Separation SegmentSegment(const Shape& a, const Shape& b) {
    Separation out;
    if (a.vertical && b.vertical) {
        float alo = Mathf::Min(a.p0.y, a.p1.y), ahi = Mathf::Max(a.p0.y, a.p1.y);
        float blo = Mathf::Min(b.p0.y, b.p1.y), bhi = Mathf::Max(b.p0.y, b.p1.y);
        if (alo <= bhi && blo <= ahi) {
            float dx = b.p0.x - a.p0.x, dz = b.p0.z - a.p0.z;
            float len = std::sqrt(dx * dx + dz * dz);
            out.distance = len - a.radius - b.radius;
            out.normal = len > 1e-6f ? Vector3(dx / len, 0.0f, dz / len) : Vector3::right();
            return out;
        }
    }
    float s, t;
    Vector3 c1, c2;
    ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, s, t, c1, c2);
    Vector3 d = c2 - c1;
    float len = d.magnitude();
    out.distance = len - a.radius - b.radius;
    out.normal = len > 1e-6f ? d / len : Fallback(a.Center(), b.Center());
    return out;
}

Vector3 ToLocal(const Shape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axis[0]), Vector3::Dot(d, box.axis[1]), Vector3::Dot(d, box.axis[2])};
}

// The squared distance from the segment a + t (b - a), t in [0, 1], to the box [-h, h] (both
// in the box's frame), and the t where it is least. Along the segment the squared distance is
// convex and, between the points where the segment crosses a face plane, a quadratic: walking
// those pieces in order, the first whose quadratic stops falling holds the least value.
float SegmentBoxSq(Vector3 a, Vector3 b, Vector3 h, float& tBest) {
    Vector3 d = b - a;
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (int side = 0; side < 2; ++side) {
            float t = ((side ? h[i] : -h[i]) - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) {
                int k = n++;
                for (; k > 1 && cuts[k - 1] > t; --k) cuts[k] = cuts[k - 1];
                cuts[k] = t;
            }
        }
    }
    cuts[n] = 1.0f;
    float t = 1.0f;
    for (int k = 0; k < n; ++k) {
        float u = cuts[k], v = cuts[k + 1], m = (u + v) * 0.5f;
        float slope2 = 0.0f, slope0 = 0.0f;  // the piece's derivative is 2 (slope0 + t slope2)
        for (int i = 0; i < 3; ++i) {
            float x = a[i] + d[i] * m;
            float bound = x > h[i] ? h[i] : (x < -h[i] ? -h[i] : x);
            if (bound == x) continue;
            slope2 += d[i] * d[i];
            slope0 += d[i] * (a[i] - bound);
        }
        if (slope2 <= 0.0f) {  // flat here, so least here
            t = u;
            break;
        }
        float tMin = -slope0 / slope2;
        if (tMin < v) {
            t = Mathf::Max(tMin, u);
            break;
        }
    }
    tBest = t;
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float x = a[i] + d[i] * t;
        float e = x - Mathf::Clamp(x, -h[i], h[i]);
        sq += e * e;
    }
    return sq;
}

// Segment with radius `seg` against `box`; the normal points from the box to the segment.
Separation SegmentBox(const Shape& box, const Shape& seg) {
    Separation out;
    Vector3 la = ToLocal(box, seg.p0), lb = ToLocal(box, seg.p1);
    float t0 = 0.0f, t1 = 1.0f;
    bool inside = true;
    for (int i = 0; i < 3 && inside; ++i) {
        float d = lb[i] - la[i];
        if (Mathf::Abs(d) < kEps) {
            if (Mathf::Abs(la[i]) > box.half[i]) inside = false;
            continue;
        }
        float e = (-box.half[i] - la[i]) / d, x = (box.half[i] - la[i]) / d;
        if (e > x) std::swap(e, x);
        t0 = Mathf::Max(t0, e);
        t1 = Mathf::Min(t1, x);
        if (t0 > t1) inside = false;
    }
    if (inside) {
        // The segment passes through the box: push out through the face nearest its middle part.
        float tm = (t0 + t1) * 0.5f;
        Vector3 pm = la + (lb - la) * tm;
        int k = 0;
        float best = box.half[0] - Mathf::Abs(pm[0]);
        for (int i = 1; i < 3; ++i) {
            float v = box.half[i] - Mathf::Abs(pm[i]);
            if (v < best) {
                best = v;
                k = i;
            }
        }
        out.distance = -(best + seg.radius);
        out.normal = pm[k] < 0.0f ? -box.axis[k] : box.axis[k];
        return out;
    }
    // Apart: the nearest point of the segment to the box, found exactly.
    float t = 0.0f;
    float sq = SegmentBoxSq(la, lb, box.half, t);
    Vector3 p = la + (lb - la) * t;
    Vector3 off(p.x - Mathf::Clamp(p.x, -box.half.x, box.half.x), p.y - Mathf::Clamp(p.y, -box.half.y, box.half.y),
                p.z - Mathf::Clamp(p.z, -box.half.z, box.half.z));
    float len = std::sqrt(sq);
    out.distance = len - seg.radius;
    out.normal = len > 1e-6f ? (box.axis[0] * off.x + box.axis[1] * off.y + box.axis[2] * off.z) / len
                             : Fallback(box.center, seg.Center());
    return out;
}

// The separating-axis test of two boxes works in a's frame: b's axes there (r) and the offset
// of b's centre (t). Axis k is one of a's faces (0-2), one of b's (3-5) or the cross product of
// an edge of each (6-14); for it come the centres' offset along it, the two boxes' reach along
// it and its squared length, all unnormalised (only the cross products are not unit length).
struct BoxFrame {
    float r[3][3], abs[3][3];
    Vector3 t;

    BoxFrame(const Shape& a, const Shape& b) {
        Vector3 d = b.center - a.center;
        for (int i = 0; i < 3; ++i) {
            t[i] = Vector3::Dot(d, a.axis[i]);
            for (int j = 0; j < 3; ++j) {
                r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
                abs[i][j] = Mathf::Abs(r[i][j]);
            }
        }
    }

    void Axis(const Shape& a, const Shape& b, int k, float& offset, float& reach, float& len2) const {
        if (k < 3) {
            offset = t[k];
            reach = a.half[k] + b.half[0] * abs[k][0] + b.half[1] * abs[k][1] + b.half[2] * abs[k][2];
            len2 = 1.0f;
        } else if (k < 6) {
            int j = k - 3;
            offset = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
            reach = b.half[j] + a.half[0] * abs[0][j] + a.half[1] * abs[1][j] + a.half[2] * abs[2][j];
            len2 = 1.0f;
        } else {
            int i = (k - 6) / 3, j = (k - 6) % 3;
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            offset = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            reach = a.half[i1] * abs[i2][j] + a.half[i2] * abs[i1][j] + b.half[j1] * abs[i][j2] + b.half[j2] * abs[i][j1];
            len2 = r[i1][j] * r[i1][j] + r[i2][j] * r[i2][j];
        }
    }
};

constexpr float kParallelEdges = 1e-8f;  // cross products this short say nothing

Separation BoxBox(const Shape& a, const Shape& b) {
    BoxFrame f(a, b);
    Separation out;
    out.distance = -1e30f;
    out.normal = Vector3::right();
    int best = -1;
    float bestOffset = 0.0f, bestLen = 1.0f;
    for (int k = 0; k < 15; ++k) {
        float offset, reach, len2;
        f.Axis(a, b, k, offset, reach, len2);
        if (len2 < kParallelEdges) continue;
        float len = k < 6 ? 1.0f : std::sqrt(len2);
        float sep = (Mathf::Abs(offset) - reach) / len;
        if (sep > out.distance) {
            out.distance = sep;
            best = k;
            bestOffset = offset;
            bestLen = len;
        }
    }
    if (best < 0) return out;
    Vector3 l = best < 3 ? a.axis[best]
                : best < 6 ? b.axis[best - 3]
                           : Vector3::Cross(a.axis[(best - 6) / 3], b.axis[(best - 6) % 3]) / bestLen;
    out.normal = bestOffset < 0.0f ? -l : l;
    return out;
}

bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d), cc = m.sqrMagnitude() - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = Mathf::Max(0.0f, -b - std::sqrt(disc));
    return true;
}
}  // namespace

Shape Shape::Sphere(Vector3 c, float r) {
    Shape s;
    s.p0 = s.p1 = c;
    s.radius = r;
    s.vertical = true;
    return s;
}

Shape Shape::Capsule(Vector3 a, Vector3 b, float r) {
    Shape s;
    s.p0 = a;
    s.p1 = b;
    s.radius = r;
    float len = (b - a).magnitude();
    s.vertical = Mathf::Abs(b.x - a.x) <= 1e-5f * (len + 1.0f) && Mathf::Abs(b.z - a.z) <= 1e-5f * (len + 1.0f);
    if (s.vertical) {
        s.p1.x = s.p0.x;
        s.p1.z = s.p0.z;
    }
    return s;
}

Shape Shape::Box(Vector3 c, Quaternion rot, Vector3 halfSize) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = c;
    s.axis[0] = rot * Vector3::right();
    s.axis[1] = rot * Vector3::up();
    s.axis[2] = rot * Vector3::forward();
    s.half = halfSize;
    int k = halfSize.x >= halfSize.y ? (halfSize.x >= halfSize.z ? 0 : 2) : (halfSize.y >= halfSize.z ? 1 : 2);
    float u = halfSize[(k + 1) % 3], v = halfSize[(k + 2) % 3];
    Vector3 e = s.axis[k] * halfSize[k];
    s.p0 = c - e;
    s.p1 = c + e;
    s.radius = std::sqrt(u * u + v * v);
    return s;
}

void Shape::Translate(Vector3 d) {
    p0 += d;
    p1 += d;
    if (kind == ShapeKind::Box) center += d;
}

void Shape::Aabb(Vector3& lo, Vector3& hi) const {
    if (kind == ShapeKind::Box) {
        Vector3 e;
        for (int i = 0; i < 3; ++i)
            e[i] = Mathf::Abs(axis[0][i]) * half.x + Mathf::Abs(axis[1][i]) * half.y + Mathf::Abs(axis[2][i]) * half.z;
        lo = center - e;
        hi = center + e;
    } else {
        Vector3 r(radius, radius, radius);
        lo = Vector3::Min(p0, p1) - r;
        hi = Vector3::Max(p0, p1) + r;
    }
}

float Shape::InnerRadius() const {
    if (kind == ShapeKind::Segment) return radius;
    return Mathf::Min(half.x, Mathf::Min(half.y, half.z));
}

namespace {
// Distance between two capsules given by their segments and radii.
inline float CapsuleGap(Vector3 a0, Vector3 a1, float ra, Vector3 b0, Vector3 b1, float rb) {
    float s, t;
    Vector3 c1, c2;
    ClosestSegmentSegment(a0, a1, b0, b1, s, t, c1, c2);
    return (c2 - c1).magnitude() - ra - rb;
}

bool SegmentTouchesBox(const Shape& box, const Shape& seg) {
    Vector3 la = ToLocal(box, seg.p0), lb = ToLocal(box, seg.p1);
    float r = seg.radius, r2 = r * r;
    // Most pairs are settled by bounds on the squared distance before the exact walk: at least
    // the sum over the axes of how far the segment keeps clear of the box along each, at most
    // the distance of its point nearest the box's centre. Only pairs whose bounds fall within
    // rounding of the radius could come out differently from the exact walk: those take it.
    // All of it is worked out before the one decision, most of it without branching.
    Vector3 d = lb - la;
    float dd = Vector3::Dot(d, d);
    float tc = dd > kEps ? Clamp01(-Vector3::Dot(la, d) / dd) : 0.0f;
    bool beyond = false;
    float lower = 0.0f, upper = 0.0f, size = 1.0f, total = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float h = box.half[i], a = la[i], b = lb[i];
        float reach = h + r;
        beyond |= (a > reach) & (b > reach);
        beyond |= (a < -reach) & (b < -reach);
        float lo = Mathf::Min(a, b), hi = Mathf::Max(a, b);
        float clear = Mathf::Max(Mathf::Max(lo - h, -h - hi), 0.0f);
        lower += clear * clear;
        float x = a + d[i] * tc;
        float out = Mathf::Max(Mathf::Max(x - h, -h - x), 0.0f);
        upper += out * out;
        size = Mathf::Max(size, Mathf::Max(Mathf::Abs(a), Mathf::Abs(b)));
        total += Mathf::Abs(a) + Mathf::Abs(b);
    }
    if (beyond) return false;
    // (Far out, or not a number, the exact walk decides.)
    float slack = 1e-3f * r2 + 1e-6f * size * (size + r);
    if (total < 1e15f && lower > r2 + slack) return false;
    if (total < 1e15f && upper < r2 - slack) return true;
    float t;
    return SegmentBoxSq(la, lb, box.half, t) <= r2;
}

// The separating-axis test, stopping at the first axis that parts the boxes.
bool BoxesTouch(const Shape& a, const Shape& b) {
    BoxFrame f(a, b);
    for (int k = 0; k < 15; ++k) {
        float offset, reach, len2;
        f.Axis(a, b, k, offset, reach, len2);
        if (len2 >= kParallelEdges && Mathf::Abs(offset) > reach) return false;
    }
    return true;
}
}  // namespace

bool Overlapping(const Shape& a, const Shape& b) {
    if (a.kind == ShapeKind::Segment && b.kind == ShapeKind::Segment) return SegmentSegment(a, b).distance <= 0.0f;
    if (a.kind == ShapeKind::Segment) return SegmentTouchesBox(b, a);
    if (b.kind == ShapeKind::Segment) return SegmentTouchesBox(a, b);
    return BoxesTouch(a, b);
}

float DistanceAtLeast(const Shape& a, const Shape& b) {
    if (a.kind == ShapeKind::Segment && b.kind == ShapeKind::Segment) return SegmentSegment(a, b).distance;
    return CapsuleGap(a.p0, a.p1, a.radius, b.p0, b.p1, b.radius);
}

void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t, Vector3& c1,
                           Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    if (a <= kEps && e <= kEps) {
        s = t = 0.0f;
    } else if (a <= kEps) {
        s = 0.0f;
        t = Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= kEps) {
            t = 0.0f;
            s = Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > kEps * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Separation Distance(const Shape& a, const Shape& b) {
    if (a.kind == ShapeKind::Segment) {
        if (b.kind == ShapeKind::Segment) return SegmentSegment(a, b);
        Separation s = SegmentBox(b, a);
        s.normal = -s.normal;
        return s;
    }
    if (b.kind == ShapeKind::Segment) return SegmentBox(a, b);
    return BoxBox(a, b);
}

bool RayShape(Vector3 o, Vector3 d, float maxDistance, const Shape& s, float& hitDistance, Vector3& normal) {
    float best = maxDistance;
    bool hit = false;
    if (s.kind == ShapeKind::Segment) {
        float t;
        Vector3 ends[2] = {s.p0, s.p1};
        for (Vector3 c : ends)
            if (RaySphere(o, d, c, s.radius, t) && t <= best) {
                best = t;
                normal = (o + d * t - c).normalized();
                hit = true;
            }
        // The side of the cylinder between the caps.
        Vector3 ax = s.p1 - s.p0;
        float axLen2 = ax.sqrMagnitude();
        if (axLen2 > kEps) {
            Vector3 m = o - s.p0;
            float md = Vector3::Dot(m, ax), nd = Vector3::Dot(d, ax);
            float a = axLen2 - nd * nd;
            float k = Vector3::Dot(m, m) - s.radius * s.radius;
            float b = axLen2 * Vector3::Dot(m, d) - nd * md;
            float c = axLen2 * k - md * md;
            if (Mathf::Abs(a) > kEps) {
                float disc = b * b - a * c;
                if (disc >= 0.0f) {
                    float tt = (-b - std::sqrt(disc)) / a;
                    if (tt < 0.0f && c <= 0.0f) tt = 0.0f;
                    float along = md + tt * nd;
                    if (tt >= 0.0f && tt <= best && along >= 0.0f && along <= axLen2) {
                        best = tt;
                        Vector3 p = o + d * tt;
                        Vector3 onAxis = s.p0 + ax * (along / axLen2);
                        normal = (p - onAxis).normalized();
                        hit = true;
                    }
                }
            }
        }
    } else {
        Vector3 lo = ToLocal(s, o);
        Vector3 ld(Vector3::Dot(d, s.axis[0]), Vector3::Dot(d, s.axis[1]), Vector3::Dot(d, s.axis[2]));
        float t0 = 0.0f, t1 = maxDistance;
        int axisIn = -1;
        float signIn = 1.0f;
        for (int i = 0; i < 3; ++i) {
            if (Mathf::Abs(ld[i]) < kEps) {
                if (Mathf::Abs(lo[i]) > s.half[i]) return false;
                continue;
            }
            float e = (-s.half[i] - lo[i]) / ld[i], x = (s.half[i] - lo[i]) / ld[i];
            float sign = -1.0f;
            if (e > x) {
                std::swap(e, x);
                sign = 1.0f;
            }
            if (e > t0) {
                t0 = e;
                axisIn = i;
                signIn = sign;
            }
            t1 = Mathf::Min(t1, x);
            if (t0 > t1) return false;
        }
        best = t0;
        normal = axisIn >= 0 ? s.axis[axisIn] * signIn : -d;
        hit = true;
    }
    if (hit) hitDistance = best;
    return hit;
}

}  // namespace host::physics
