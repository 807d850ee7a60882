#pragma once
// World-space collision shapes and the exact tests between them. Spheres and capsules are
// both a segment with a radius (a sphere's segment has no length); a box is oriented.
// Every test gives a signed distance (negative when the shapes overlap, its size the depth)
// and the direction that moves the second shape away from the first.
#include "host/math/Math.h"

namespace host::physics {

enum class ShapeKind : unsigned char { Segment, Box };

struct Shape {
    ShapeKind kind = ShapeKind::Segment;
    bool vertical = false;  // a segment parallel to world up
    // Segment (sphere, capsule). For a box: a capsule around it, which settles most box tests
    // before the exact one.
    Vector3 p0, p1;
    float radius = 0.0f;
    // Box: centre, unit axes and half-sizes along them.
    Vector3 center;
    Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 half;

    static Shape Sphere(Vector3 c, float r);
    static Shape Capsule(Vector3 a, Vector3 b, float r);
    static Shape Box(Vector3 c, Quaternion rot, Vector3 halfSize);

    Vector3 Center() const { return kind == ShapeKind::Box ? center : (p0 + p1) * 0.5f; }
    void Translate(Vector3 d);
    void Aabb(Vector3& lo, Vector3& hi) const;
    // Half the thinnest width: what a moving shape sweeps at least.
    float InnerRadius() const;

};

struct Separation {
    float distance = 0.0f;  // < 0: overlapping by -distance
    Vector3 normal;         // unit, from a towards b
};

Separation Distance(const Shape& a, const Shape& b);
// Whether the shapes touch or overlap (Distance <= 0), answered cheaply where it can be.
bool Overlapping(const Shape& a, const Shape& b);
// A distance the shapes are at least apart (exact for spheres and capsules).
float DistanceAtLeast(const Shape& a, const Shape& b);

// Closest points of two segments: parameters s on [p1,q1] and t on [p2,q2].
void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t, Vector3& c1,
                           Vector3& c2);

// First hit of a ray on a shape, at a distance in [0, maxDistance]; false when it misses.
bool RayShape(Vector3 origin, Vector3 dir, float maxDistance, const Shape& s, float& hitDistance, Vector3& normal);

}  // namespace host::physics
