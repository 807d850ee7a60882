// Launch speed and pitch over a weapon's distance band, and the pitch a shot leaves with.
#include <gtest/gtest.h>

#include "game/battle/weapons/RangedLaunch.h"

using namespace game;
using host::Quaternion;
using host::Vector3;

namespace {

// Pitch of a rotation in degrees, with nose-down positive, in (-180, 180].
float PitchOf(Quaternion q) {
    float x = q.eulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

TEST(Launch, SpeedAndPitchHoldTheirEndsAndVaryLinearlyInBetween) {
    LaunchSettings s;  // band 20..30, speed 20..40, pitch -10..-25
    s.shouldRotate = true;
    struct Case {
        float distance, speed, pitch;
    };
    const Case cases[] = {
        {0.0f, 20.0f, -10.0f},   {19.9f, 20.0f, -10.0f}, {20.0f, 20.0f, -10.0f}, {22.5f, 25.0f, -13.75f},
        {25.0f, 30.0f, -17.5f},  {30.0f, 40.0f, -25.0f}, {31.0f, 40.0f, -25.0f}, {500.0f, 40.0f, -25.0f},
    };
    for (const Case& c : cases) {
        Launch l = ComputeLaunch(s, c.distance, Vector3(0, 1, 0), Vector3(10, 1, 0), true);
        EXPECT_NEAR(l.speed, c.speed, 1e-4f) << "distance " << c.distance;
        EXPECT_NEAR(PitchOf(l.rotation), c.pitch, 1e-2f) << "distance " << c.distance;
        EXPECT_NEAR(l.rotation.eulerAngles().y, 90.0f, 1e-2f) << "yaw follows the target";
    }
}

TEST(Launch, WithoutChangingSpeedEveryDistanceGetsMaxSpeed) {
    LaunchSettings s;
    s.shouldChangeSpeed = false;
    s.maxSpeed = 33.0f;
    for (float d : {0.0f, 20.0f, 25.0f, 30.0f, 90.0f})
        EXPECT_EQ(ComputeLaunch(s, d, Vector3::zero(), Vector3(0, 0, d), true).speed, 33.0f) << d;
}

TEST(Launch, LevelShotUnlessToldToKeepThePitchOfTheLine) {
    LaunchSettings s;
    // Target 10 ahead and 10 below: the line points 45 degrees nose-down.
    Vector3 from(0, 10, 0), target(0, 0, 10);
    Launch level = ComputeLaunch(s, 10.0f, from, target, true);
    EXPECT_NEAR(PitchOf(level.rotation), 0.0f, 1e-3f);
    Launch kept = ComputeLaunch(s, 10.0f, from, target, false);
    EXPECT_NEAR(PitchOf(kept.rotation), 45.0f, 1e-2f);
    // The band's pitch replaces the line's pitch whatever fixRotationX says.
    s.shouldRotate = true;
    EXPECT_NEAR(PitchOf(ComputeLaunch(s, 10.0f, from, target, false).rotation), -10.0f, 1e-2f);
}

TEST(Launch, ZeroWidthBandIsAStepNotADivisionByZero) {
    EXPECT_EQ(LaunchParameter(4.9f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(LaunchParameter(5.0f, 5.0f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(LaunchParameter(35.0f, 20.0f, 30.0f), 1.5f) << "the raw parameter is not clamped";
}

}  // namespace
