// The space conventions the whole game leans on, checked against values worked out by hand.
#include <gtest/gtest.h>

#include "host/math/Math.h"

using namespace host;

namespace {
// Compares axis by axis, so each wrong component is reported on its own. Angles in degrees are
// passed a looser 1e-3, being larger numbers with coarser float steps.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

// Each case turns +z by the given pitch, yaw and roll in degrees. For pitch 10 the expected y and
// z are -sin 10 and cos 10, -0.173648 and 0.984808.
TEST(Quaternion, EulerTurnsForwardAsTheConventionsSay) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    } cases[] = {
        {{10, 0, 0}, {0, -0.173648f, 0.984808f}},  // positive pitch lowers the nose
        {{0, 90, 0}, {1, 0, 0}},                   // yaw 90 faces +x
        {{0, -90, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}},
        {{0, 0, 90}, {0, 0, 1}},                   // roll leaves forward alone
        {{-90, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * Vector3::forward(), c.forward);
    // Roll 90 turns right to up.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), {0, 1, 0});
}

TEST(Quaternion, EulerOrderIsZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first on a vector: roll 50 about z, then pitch 30 about x, then
    // yaw 40 about y. Swapping factors gives another rotation.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    EXPECT_TRUE(q == manual);
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 270, 0}, {45, 0, 0}, {0, 0, 359}, {80, 100, 5}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // Strictly below: a full turn must read back as 0, not 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations, not angles, since different angle triples can describe the same
        // turn; -10 comes back as 350.
        EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.x << " " << e.y << " " << e.z;
    }
    ExpectNear(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f);
    ExpectNear(Quaternion::identity().eulerAngles(), {0, 0, 0});
}

TEST(Quaternion, LookRotationAndAngles) {
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::up(), {0, 1, 0});
    ExpectNear(Quaternion::LookRotation({0, 0, -1}).eulerAngles(), {0, 180, 0}, 1e-3f);
    Vector3 dir = Vector3(1, -1, 2).normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    // Straight up: still a rotation that points there.
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The short way round: 170 to -170 is 20 degrees, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-3f);
}

TEST(Quaternion, SlerpAndRotateTowards) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 2.0f) == b);  // clamped
    Quaternion step = Quaternion::RotateTowards(a, b, 0.3f);
    // A hard case for a float: the cosine of half of 0.3 degrees is about 0.9999966, so close to 1
    // that few digits are left to tell the angle by.
    EXPECT_NEAR(Quaternion::Angle(a, step), 0.3f, 1e-3f);
    // The step is larger than the 90 degrees left, so it stops at b instead of turning past it.
    EXPECT_TRUE(Quaternion::RotateTowards(a, b, 200.0f) == b);
    ExpectNear(Quaternion::AngleAxis(90, {0, 1, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3(1, 2, 3)), {1, 2, 3});
}

TEST(Vector3, BasicsInLeftHandedSpace) {
    // right x up = forward would be right-handed; here up x forward = right.
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    // The sign agrees with yaw: turning from forward to right about up is +90, just as yaw 90
    // faces +x.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // A step of 3 over a distance of 1 stops at the target.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    // The offset is (3, 4, 0), the 3-4-5 triangle.
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    // A zero vector has no direction; it must stay zero and not become NaN through a division by
    // its length.
    ExpectNear(Vector3(0, 0, 0).normalized(), {0, 0, 0});
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 0.25f), 2.5f);
    // The fraction is clamped, so -1 gives the start value and not -10.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
    // The signed short way across the 0/360 seam: 350 to 10 is +20, and the reverse below is -20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    // Negative input wraps up into the range, where fmod would keep the sign and give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359.0f);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // half to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
}

TEST(BoundsAndMatrix, ContainmentAndInverse) {
    // Centre and full size, so the box runs from (-1, 0, -1) to (1, 2, 1).
    Bounds b({0, 1, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({0.5f, 1.5f, -0.5f}));
    EXPECT_FALSE(b.Contains({0, 2.5f, 0}));
    // The nearest point of the box has x 1, so the gap is 2 and its square 4.
    EXPECT_FLOAT_EQ(b.SqrDistance({3, 1, 0}), 4.0f);
    b.Encapsulate(Vector3(5, 0, 0));
    ExpectNear(b.max(), {5, 2, 1});
    // This box spans x 3.5 to 4.5 and touches b only because Encapsulate stretched it from 1 to 5.
    EXPECT_TRUE(b.Intersects(Bounds({4, 1, 0}, {1, 1, 1})));

    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p(0.5f, -1, 4);
    // Fixes the order inside TRS: scale first, then rotate, then move.
    ExpectNear(m.MultiplyPoint3x4(p), Vector3(1, 2, 3) + Quaternion::Euler(10, 20, 30) * (p * 2.0f));
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // A point in front of the camera lands inside clip space.
    Matrix4x4 proj = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // MultiplyPoint divides by w, which a perspective matrix needs before its result can be
    // compared with -1 and 1.
    Vector3 ndc = proj.MultiplyPoint({0, 0, 10});
    EXPECT_NEAR(ndc.x, 0, 1e-5f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}
