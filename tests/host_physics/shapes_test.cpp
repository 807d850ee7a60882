// Distances between the collision shapes: every pair of kinds, apart, touching and overlapping.
#include <gtest/gtest.h>

#include "host/core/Random.h"
#include "host/physics/Shapes.h"

using namespace host;
using namespace host::physics;

namespace {
// Stands a capsule on the ground: the core segment runs from r to h - r, so the surface spans 0 to
// h. With r 0.5 and h 2, half is 0.5 and the ends lie at y 0.5 and 1.5. h must be at least 2r, or
// the two ends change places.
Shape VCapsule(float x, float z, float r, float h) {
    float half = h * 0.5f - r;
    return Shape::Capsule({x, r, z}, {x, r + 2 * half, z}, r);
}

struct Case {
    const char* what;
    Shape a, b;
    // Signed: a gap when positive, the depth of overlap when negative.
    float distance;
};
}  // namespace

TEST(ShapeDistance, EveryPairOfKinds) {
    Quaternion yaw45 = Quaternion::Euler(0, 45, 0);
    float diag = 0.5f * std::sqrt(2.0f);  // half-diagonal of a unit square
    // The expected values are worked out by hand. Overlapping standing capsules: the axes are 0.3
    // and 0.4 apart, so 0.5, less two radii of 0.5, gives -0.5. Capsule through a box: its axis is
    // 0.1 inside the face at x = 1 and its radius adds 0.2, so the shortest way out is 0.3. Sphere
    // inside a box: 0.5 to the face plus the radius 0.25 gives -0.75. Turned box: its corner
    // reaches the square root of 2 towards the other box and ends at x = 0.9, 0.1 deep.
    const Case cases[] = {
        {"standing capsules apart", VCapsule(0, 0, 0.5f, 2), VCapsule(1.5f, 0, 0.5f, 2), 0.5f},
        {"standing capsules overlapping", VCapsule(0, 0, 0.5f, 2), VCapsule(0.3f, 0.4f, 0.5f, 2), -0.5f},
        {"capsules crossing at right angles", Shape::Capsule({-2, 1, 0}, {2, 1, 0}, 0.25f),
         Shape::Capsule({0, 1.3f, -2}, {0, 1.3f, 2}, 0.25f), -0.2f},
        {"capsule end above a capsule", VCapsule(0, 0, 0.5f, 2), Shape::Capsule({-1, 3, 0}, {1, 3, 0}, 0.5f), 0.5f},
        {"capsule and sphere", VCapsule(0, 0, 0.4f, 2), Shape::Sphere({0.3f, 1.0f, 0.4f}, 0.2f), -0.1f},
        {"sphere beyond a capsule's cap", VCapsule(0, 0, 0.4f, 2), Shape::Sphere({0, 2.5f, 0}, 0.2f), 0.3f},
        {"spheres", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({0, 3, 0}, 1), 1.0f},
        {"capsule beside a turned box's corner", Shape::Box({0, 1, 0}, yaw45, {0.5f, 1, 0.5f}),
         VCapsule(1.2f, 0, 0.3f, 2), 1.2f - diag - 0.3f},
        {"capsule into a turned box's corner", Shape::Box({0, 1, 0}, yaw45, {0.5f, 1, 0.5f}),
         VCapsule(0.8f, 0, 0.3f, 2), 0.8f - diag - 0.3f},
        {"capsule lying across a box top", Shape::Box({0, 0.5f, 0}, Quaternion::identity(), {1, 0.5f, 1}),
         Shape::Capsule({-3, 1.25f, 0.2f}, {3, 1.25f, 0.2f}, 0.5f), -0.25f},
        {"capsule through a box", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}),
         Shape::Capsule({0.9f, -3, 0}, {0.9f, 3, 0}, 0.2f), -0.3f},
        {"sphere off a box edge", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}),
         Shape::Sphere({2, 2, 0}, 0.5f), std::sqrt(2.0f) - 0.5f},
        {"sphere inside a box", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}), Shape::Sphere({0.5f, 0, 0}, 0.25f),
         -0.75f},
        {"boxes face to face", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}),
         Shape::Box({2.5f, 0, 0}, Quaternion::identity(), {1, 1, 1}), 0.5f},
        {"boxes overlapping", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}),
         Shape::Box({1.8f, 0.5f, 0}, Quaternion::identity(), {1, 1, 1}), -0.2f},
        {"turned box corner into a box", Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 1, 1}),
         Shape::Box({1.0f + std::sqrt(2.0f) - 0.1f, 0, 0}, yaw45, {1, 1, 1}), -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Separation ab = Distance(c.a, c.b);
        Separation ba = Distance(c.b, c.a);
        EXPECT_NEAR(ab.distance, c.distance, 1e-4f);
        EXPECT_NEAR(ba.distance, ab.distance, 1e-4f);
        EXPECT_EQ(Overlapping(c.a, c.b), c.distance <= 0.0f);
        EXPECT_EQ(Overlapping(c.b, c.a), c.distance <= 0.0f);
        // DistanceAtLeast is a lower bound: it may fall short of the distance but must not exceed
        // it by more than rounding.
        EXPECT_LE(DistanceAtLeast(c.a, c.b), ab.distance + 1e-4f);
        EXPECT_NEAR(ab.normal.magnitude(), 1.0f, 1e-4f);
        // Moving b along the normal by the overlap (or back by the gap) leaves them just touching.
        Shape moved = c.b;
        // The normal points from a towards b: a distance of -0.2 moves b 0.2 further away, a gap
        // of 0.5 brings it 0.5 closer.
        moved.Translate(ab.normal * (-ab.distance));
        EXPECT_NEAR(Distance(c.a, moved).distance, 0.0f, 2e-3f);
    }
}

namespace {
// Measures p along the box's own axes and keeps, for each axis, the part beyond the half size:
// with half 1, a coordinate of 1.5 leaves 0.5 and 0.4 leaves 0. A point inside gives 0, never a
// depth.
float PointBoxDistance(const Shape& box, Vector3 p) {
    Vector3 d = p - box.center, off;
    for (int i = 0; i < 3; ++i) {
        float x = Vector3::Dot(d, box.axis[i]);
        off[i] = x - Mathf::Clamp(x, -box.half[i], box.half[i]);
    }
    return off.magnitude();
}

// The least distance from a segment to a box by a plain search: along a segment the distance to
// a convex shape is convex, so narrowing in on the lower third always keeps the least.
float SearchedSegmentBoxDistance(const Shape& box, Vector3 a, Vector3 b) {
    float lo = 0.0f, hi = 1.0f;
    // Each round keeps two thirds of the range, so 200 rounds shrink it below float precision.
    for (int k = 0; k < 200; ++k) {
        float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
        if (PointBoxDistance(box, a + (b - a) * m1) <= PointBoxDistance(box, a + (b - a) * m2))
            hi = m2;
        else
            lo = m1;
    }
    // If the segment enters the box, the least is a flat stretch of zeros and the search closes in
    // on its edge, perhaps a hair outside. The result therefore has to be compared with a small
    // tolerance, not with zero.
    return PointBoxDistance(box, a + (b - a) * lo);
}

// Turned boxes and capsules of every slant: standing, lying along a face, shrunk to a sphere.
struct RandomPair {
    Shape box, capsule;
};
RandomPair MakePair(RandomGenerator& rng) {
    RandomPair out;
    Quaternion rot = Quaternion::Euler(rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
    Vector3 half(rng.Range(0.05f, 1.0f), rng.Range(0.05f, 1.0f), rng.Range(0.05f, 1.0f));
    out.box = Shape::Box({rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f)}, rot, half);
    Vector3 a(rng.Range(-2.5f, 2.5f), rng.Range(-2.5f, 2.5f), rng.Range(-2.5f, 2.5f));
    Vector3 b(rng.Range(-2.5f, 2.5f), rng.Range(-2.5f, 2.5f), rng.Range(-2.5f, 2.5f));
    switch (rng.Range(0, 3)) {
        case 0: b.x = a.x, b.z = a.z; break;                                          // standing
        case 1: b = a + out.box.axis[rng.Range(0, 2)] * rng.Range(-3.0f, 3.0f); break;  // along the box
        case 2: b = a; break;                                                          // a sphere
        default: break;
    }
    // The radius can go down to 0, which leaves a bare segment, or a point when both ends
    // coincide.
    out.capsule = Shape::Capsule(a, b, rng.Range(0.0f, 0.5f));
    return out;
}
}  // namespace

TEST(ShapeDistance, SegmentToBoxMatchesASearchAlongTheSegment) {
    RandomGenerator rng(11);
    for (int n = 0; n < 3000; ++n) {
        RandomPair c = MakePair(rng);
        SCOPED_TRACE(n);
        float gap = SearchedSegmentBoxDistance(c.box, c.capsule.p0, c.capsule.p1);
        float expected = gap - c.capsule.radius;
        Separation s = Distance(c.box, c.capsule);
        if (gap > 1e-4f) {  // the segment stays outside the box
            EXPECT_NEAR(s.distance, expected, 1e-4f);
            Shape moved = c.capsule;
            moved.Translate(s.normal * (-s.distance));
            EXPECT_NEAR(Distance(c.box, moved).distance, 0.0f, 1e-3f);
        } else {
            // Once the core segment enters the box the search yields 0 and knows no depth, so a
            // bound is checked instead: the overlap is at least one radius deep.
            EXPECT_LE(s.distance, -c.capsule.radius + 1e-4f);
        }
        // This close to touching, rounding could tip the yes or no either way.
        if (Mathf::Abs(expected) > 1e-4f) {
            EXPECT_EQ(Overlapping(c.box, c.capsule), expected < 0.0f);
            EXPECT_EQ(Overlapping(c.capsule, c.box), expected < 0.0f);
        }
    }
}

namespace {
// Two boxes meet exactly when an edge of one meets the other, which the segment test (checked
// above) settles on its own.
float NearestEdgeGap(const Shape& a, const Shape& b) {
    float best = 1e30f;
    for (const Shape* s : {&a, &b}) {
        const Shape& from = *s;
        const Shape& to = s == &a ? b : a;
        for (int i = 0; i < 3; ++i)
            for (int sj = -1; sj <= 1; sj += 2)
                for (int sk = -1; sk <= 1; sk += 2) {
                    // The two axes across the edge: i = 2 gives j = 0 and k = 1. Four sign pairs
                    // for each of three axes make the twelve edges of a box.
                    int j = (i + 1) % 3, k = (i + 2) % 3;
                    Vector3 mid = from.center + from.axis[j] * (from.half[j] * sj) + from.axis[k] * (from.half[k] * sk);
                    Vector3 along = from.axis[i] * from.half[i];
                    // A capsule of radius 0 is the bare edge. The result turns negative when an
                    // edge enters the other box, but it is not the depth of the overlap between
                    // the boxes, so the test below relies on its sign alone.
                    best = Mathf::Min(best, Distance(to, Shape::Capsule(mid - along, mid + along, 0.0f)).distance);
                }
    }
    return best;
}
}  // namespace

TEST(ShapeDistance, BoxesMeetWhenAnEdgeOfOneMeetsTheOther) {
    RandomGenerator rng(5);
    for (int n = 0; n < 3000; ++n) {
        Shape a = MakePair(rng).box, b = MakePair(rng).box;
        b.Translate({rng.Range(-1.5f, 1.5f), rng.Range(-1.5f, 1.5f), rng.Range(-1.5f, 1.5f)});
        float gap = NearestEdgeGap(a, b);
        if (Mathf::Abs(gap) < 1e-4f) continue;
        SCOPED_TRACE(n);
        EXPECT_EQ(Overlapping(a, b), gap < 0.0f);
        EXPECT_EQ(Overlapping(b, a), gap < 0.0f);
        // Overlapping and Distance are separate calls and must agree on which pairs meet.
        EXPECT_EQ(Distance(a, b).distance < 0.0f, gap < 0.0f);
    }
}

TEST(ShapeDistance, RayHitsNearestSurfaceOfEachKind) {
    float t;
    Vector3 n;
    // From x = -5 to the capsule's side at x = -0.5 is 4.5. The two rays after it start at y = 5
    // and meet tops at y = 2, hence 3.
    ASSERT_TRUE(RayShape({-5, 1, 0}, {1, 0, 0}, 100, VCapsule(0, 0, 0.5f, 2), t, n));
    EXPECT_NEAR(t, 4.5f, 1e-4f);
    EXPECT_EQ(n, Vector3(-1, 0, 0));
    ASSERT_TRUE(RayShape({0, 5, 0}, {0, -1, 0}, 100, VCapsule(0, 0, 0.5f, 2), t, n));
    EXPECT_NEAR(t, 3.0f, 1e-4f);
    ASSERT_TRUE(RayShape({0, 5, 0}, {0, -1, 0}, 100, Shape::Box({0, 0, 0}, Quaternion::identity(), {1, 2, 1}), t, n));
    EXPECT_NEAR(t, 3.0f, 1e-4f);
    EXPECT_EQ(n, Vector3(0, 1, 0));
    // The sphere's top is 3 away, beyond the 2.5 allowed. The last ray passes at x = 3, outside
    // the radius of 2.
    EXPECT_FALSE(RayShape({0, 5, 0}, {0, -1, 0}, 2.5f, Shape::Sphere({0, 0, 0}, 2), t, n));
    EXPECT_FALSE(RayShape({3, 5, 0}, {0, -1, 0}, 100, Shape::Sphere({0, 0, 0}, 2), t, n));
}
