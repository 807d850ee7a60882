/*
 * Box arithmetic for growing, overlap and nearest-point queries. Only the centre and half-size are
 * stored; corners are worked out on each call, and both Encapsulate forms rebuild the box through
 * SetMinMax.
 */
#pragma once
#include "host/math/Vector3.h"

namespace host {

// Axis-aligned box by centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 lo, Vector3 hi) {
        // Extents come first because the centre is built from them: lo 2 and hi 6 give extents 2,
        // then centre 4.
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        // Two opposite corners are enough, as the box is axis-aligned.
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, so Expand(2) moves each face out by 1.
    void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        // Boxes that merely touch count as intersecting.
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    // Squared distance from a point to the box; 0 inside.
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
};

}  // namespace host
