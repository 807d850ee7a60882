// Class behaviours of the special units: shields catching arrows, the giant's ground hits,
// riders turning back from the edge, the siege part's slow aim and its parts' reset.
#include <gtest/gtest.h>

#include <cmath>

#include "game_battle/BattleFixture.h"
#include "host/core/Transform.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Drives single units by hand through their class-specific calls and checks the state left behind.
// Most units are set to stay, so positions, targets and timing come from the test rather than from
// a running battle. ResetAnimator is the shared way back to the starting state: it empties a
// shield and also returns a cannon's parts to their recorded poses.
class Special : public BattleFixture {};

TEST_F(Special, AFullShieldLetsTheFourthArrowThroughUntilTheReset) {
    PlayerMovement& bearer = AddUnit({.type = SpecialBotType::SHIELD, .stay = true});
    bearer.specialBot_Shield.maxArrows = 3;
    const bool expected[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bearer.CanPutArrow(), expected[i]) << "arrow " << i + 1;
    // CanPutArrow both asks and counts: three calls fill the shield, and the two refused ones
    // leave the count at 3.
    EXPECT_EQ(bearer.specialBot_Shield.arrowsCount, 3);
    bearer.ResetAnimator();
    EXPECT_EQ(bearer.specialBot_Shield.arrowsCount, 0);
    EXPECT_TRUE(bearer.CanPutArrow()) << "an emptied shield holds arrows again";
}

TEST_F(Special, TwoGroundHitsWithinASecondSoundOnce) {
    PlayerMovement& giant = AddUnit({.type = SpecialBotType::GIANT, .stay = true});
    RunSeconds(0.5);
    giant.AnimationEvent_HitGround(2);
    const float first = giant.lastTime_HittedTarget;
    EXPECT_NEAR(first, host::Time::time(), 1e-4f) << "the first hit sounds";
    RunSeconds(0.6);
    giant.AnimationEvent_HitGround(1);
    EXPECT_EQ(giant.lastTime_HittedTarget, first) << "0.6 s later: silent";
    RunSeconds(0.5);
    giant.AnimationEvent_HitGround(2);
    // The hits come about 0, 0.6 and 1.1 s after the first. The silent one leaves the recorded
    // time alone; had it restarted the wait, the third would follow by just 0.5 s and be silent
    // too.
    EXPECT_GT(giant.lastTime_HittedTarget, first) << "over a second later: sounds again";

    PlayerMovement& other = AddUnit({.stay = true});
    other.AnimationEvent_HitGround(2);
    // -100 is the field's starting value, so the event changed nothing on this unit. A start that
    // far back also lets a giant's first hit sound right after time zero.
    EXPECT_EQ(other.lastTime_HittedTarget, -100.0f) << "only the giant shakes the ground";
}

TEST_F(Special, ARiderLeavingTheBattlefieldTurnsBackAtOnceToTheNearestEnemy) {
    PlayerMovement& rider = AddUnit({.x = 0.0f, .type = SpecialBotType::HORSE, .stay = true});
    PlayerMovement& far = AddUnit({.isPlayer = false, .x = -30.0f, .stay = true});
    PlayerMovement& near = AddUnit({.isPlayer = false, .x = 20.0f, .stay = true});
    // The rider begins on the farther enemy, 30 units against 20, and at the slow charging turn
    // rate, so that both a new target and the jump to 150 can be seen.
    rider.targetEnemy = Info(far);
    rider.hasSpecialRotateSpeed = true;
    rider.rotateSpeed = rider.specialRotateSpeed;
    EXPECT_EQ(rider.specialRotateSpeed, 30.0f);

    rider.FindNextMove();
    EXPECT_TRUE(rider.hasSpecialRotateSpeed) << "inside the field the charge goes on";
    EXPECT_EQ(rider.currentMovementState, MovementState::RUN);
    EXPECT_EQ(rider.targetEnemy, Info(far));

    // x = 61 is past the edge; from here the near enemy is 41 away and the far one 91.
    rider.transform().SetPosition({61.0f, 0.0f, 0.0f});
    rider.FindNextMove();
    EXPECT_FALSE(rider.hasSpecialRotateSpeed);
    EXPECT_EQ(rider.rotateSpeed, 150.0f) << "full turn rate at once";
    EXPECT_EQ(rider.targetEnemy, Info(near));
}

// The unit's yaw of a forward vector, in degrees.
float Yaw(host::Vector3 f) { return std::atan2(f.x, f.z) * 57.29578f; }

TEST_F(Special, ACannonTurnsItsBarrelAFewTenthsOfADegreePerStepThenLooksStraightAtTheTarget) {
    PlayerMovement& crew = AddUnit({.type = SpecialBotType::CANNON, .stay = true});
    host::GameObject& barrel = world.CreateObject("Barrel");
    barrel.transform().SetParent(&crew.transform(), false);
    barrel.transform().SetRotation(host::Quaternion::identity());
    crew.specialBot_Cannon.transform = &barrel.transform();
    // 30 degrees to the barrel's right, and above it: the aim keeps the barrel level.
    PlayerMovement& target = AddUnit({.isPlayer = false, .x = 5.0f, .z = 8.660254f, .stay = true});
    target.transform().SetPosition({5.0f, 3.0f, 8.660254f});
    crew.targetEnemy = Info(target);

    int steps = 0;
    float before = Yaw(barrel.transform().forward());
    // The aim point takes the barrel's own height, so the target's 3 units of height don't enter
    // the angle. The cap of 500 ends the loop if the barrel fails to come round.
    while (!crew.ShouldLookAt_Special({5.0f, barrel.transform().position().y, 8.660254f}) && steps < 500) {
        crew.SpecialBot_RotateToTarget();
        float now = Yaw(barrel.transform().forward());
        ASSERT_NEAR(now - before, 0.3f, 1e-3f) << "step " << steps;
        before = now;
        ++steps;
    }
    // acos(0.99) is about 8.11 degrees, so 21.89 must be turned: 72 steps give 21.6, 73 give 21.9.
    EXPECT_EQ(steps, 73) << "from 30 degrees off to within the 0.99 threshold (about 8.1 degrees)";
    // Within the threshold the same call drops the 0.3 degree step and covers the remaining 8.1
    // degrees at once.
    crew.SpecialBot_RotateToTarget();
    EXPECT_NEAR(Yaw(barrel.transform().forward()), 30.0f, 1e-3f);
    EXPECT_NEAR(barrel.transform().forward().y, 0.0f, 1e-5f);

    // This point is almost exactly behind the barrel, far outside the threshold, so one small step
    // is due: 30 - 0.3 = 29.7.
    target.transform().SetPosition({-5.0f, 0.0f, -8.66f});
    crew.SpecialBot_RotateToTarget();
    EXPECT_NEAR(Yaw(barrel.transform().forward()), 29.7f, 1e-3f) << "a target on the left turns it the other way";
}

TEST_F(Special, ACannonsMovingPartsAreBackInPlaceAfterAReset) {
    PlayerMovement& crew = AddUnit({.type = SpecialBotType::CANNON, .stay = true});
    host::GameObject& cannon = world.CreateObject("Cannon");
    host::GameObject& wheel = world.CreateObject("Wheel");
    host::GameObject& spoke = world.CreateObject("Spoke");
    host::GameObject& barrel = world.CreateObject("Barrel");
    cannon.transform().SetParent(&crew.transform(), false);
    wheel.transform().SetParent(&cannon.transform(), false);
    spoke.transform().SetParent(&wheel.transform(), false);
    barrel.transform().SetParent(&cannon.transform(), false);
    wheel.transform().SetLocalPosition({1, 0, 0});
    spoke.transform().SetLocalPosition({0, 0.5f, 0});
    barrel.transform().SetLocalPosition({0, 1, 1});
    // This call records the rest poses, so the parts must be placed before it. The cannon itself
    // isn't among the three; breadth first order would put the barrel at index 1.
    crew.FindCannonParts(&cannon.transform());
    ASSERT_EQ(crew.specialBotCannonParts.size(), 3u);
    EXPECT_EQ(crew.specialBotCannonParts[1].trans, &spoke.transform()) << "depth first";

    wheel.transform().SetLocalPosition({3, 2, 1});
    wheel.transform().SetLocalRotation(host::Quaternion::Euler(40, 0, 0));
    spoke.transform().SetLocalRotation(host::Quaternion::Euler(0, 0, 90));
    barrel.transform().SetLocalPosition({0, 0, -2});
    crew.ResetAnimator();
    EXPECT_EQ(wheel.transform().localPosition(), host::Vector3(1, 0, 0));
    EXPECT_EQ(spoke.transform().localPosition(), host::Vector3(0, 0.5f, 0));
    EXPECT_EQ(barrel.transform().localPosition(), host::Vector3(0, 1, 1));
    // The barrel was moved but not turned, so just the other two parts have a rotation to restore.
    for (host::Transform* t : {&wheel.transform(), &spoke.transform()})
        EXPECT_NEAR(host::Quaternion::Angle(t->localRotation(), host::Quaternion::identity()), 0.0f, 1e-3f);
}

}  // namespace
