// Dragons: when one may take off, the loop it flies, and how the flight ends.
#include <gtest/gtest.h>

#include "game/battle/units/FlyAnimation.h"
#include "game_battle/BattleFixture.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Follows a dragon from permission to take off, through its timed loop, to the landing or a reset
// that cuts it short. ShouldFly weighs the units left, the side's flying flag in gc, and the
// dragon's own hasFlought and check timer; StartFlying then moves the transform with a tween.
// Tweens are held outside the fixture, so they are cleared before and after each test.
class Flight : public BattleFixture {
protected:
    Flight() { host::Tweens::KillAll(); }
    ~Flight() override { host::Tweens::KillAll(); }

    // Unit and FlyAnimation must point at each other, wired by hand here. A zero check timer lets
    // the first ShouldFly decide at once instead of starting the clock.
    PlayerMovement& Dragon(float x, float z, bool isPlayer = true) {
        PlayerMovement& d = AddUnit({.isPlayer = isPlayer, .x = x, .z = z, .type = SpecialBotType::DRAGON, .stay = true});
        auto& fa = d.gameObject().AddComponent<FlyAnimation>();
        fa.playerMovement = &d;
        d.flyAnimation = &fa;
        d.timeBetween_CheckFly = 0.0f;
        return d;
    }
};

TEST_F(Flight, TakeOffNeedsTenUnitsLeftAndNoOtherDragonOfTheSideAloft) {
    PlayerMovement& a = Dragon(0, 0);
    PlayerMovement& b = Dragon(1, 0);
    PlayerMovement& c = Dragon(2, 0);
    // The count left is allPlayerBots less playerBotsDied, whatever the number of units spawned:
    // 10 - 0 passes, 10 - 1 = 9 below fails.
    gc->allPlayerBots = 10;
    EXPECT_TRUE(a.ShouldFly()) << "ten left: may fly";
    EXPECT_TRUE(a.hasFlought);
    EXPECT_FALSE(a.ShouldFly()) << "once per battle";

    gc->SetFlying(true, true);
    EXPECT_FALSE(b.ShouldFly()) << "another is aloft";
    EXPECT_FALSE(b.hasFlought) << "it asks again later";
    gc->SetFlying(false, true);
    gc->playerBotsDied = 1;
    b.timeBetween_CheckFly = 0.0f;
    EXPECT_FALSE(b.ShouldFly()) << "nine left";
    EXPECT_TRUE(b.hasFlought) << "grounded for the rest of the battle";
    // Having ten again doesn't help: the refusal at nine set hasFlought, unlike the one while
    // another dragon was aloft.
    gc->playerBotsDied = 0;
    EXPECT_FALSE(b.ShouldFly());

    c.timeBetween_CheckFly = 2.0f;
    EXPECT_FALSE(c.ShouldFly()) << "the first check only starts the clock";
    RunSeconds(2.1);
    EXPECT_TRUE(c.ShouldFly());
}

TEST_F(Flight, LoopOverTheBusierHalfBackToTheTakeOffPoint) {
    PlayerMovement& d = Dragon(-5, 3);
    AddUnit({.isPlayer = false, .x = 10, .stay = true});
    AddUnit({.isPlayer = false, .x = 12, .stay = true});
    AddUnit({.isPlayer = false, .x = -8, .stay = true});
    d.StartFlying();
    FlyAnimation& fa = *d.flyAnimation;
    // x = -5, z = 3 lies in the top left quarter; two enemies at x > 0 against one at x < 0 choose
    // the right half.
    EXPECT_EQ(fa.myLoc, FlyAnimation::MyLocation::TOP_LEFT);
    EXPECT_EQ(fa.flyPath, FlyPath::RIGHT);
    EXPECT_EQ(fa.points[0], host::Vector3(20, 5, 15));
    EXPECT_EQ(fa.points[1], host::Vector3(20, 5, -15));
    EXPECT_EQ(fa.points[2], host::Vector3(0, 5, -15));
    EXPECT_EQ(fa.points[3], host::Vector3(-5, 0, 3));
    // The 150 units below take 20 s, or 7.5 a second; at that rate 69 units would need about 9.2
    // s, so 10 s acts as a floor.
    EXPECT_FLOAT_EQ(fa.duration, 10.0f) << "legs of about 69 units still take 10 seconds";
    EXPECT_FLOAT_EQ(FlyAnimation::GetTimeFromDistance({host::Vector3(0, 0, 0), host::Vector3(0, 0, 50),
                                                       host::Vector3(50, 0, 50), host::Vector3(50, 0, 0)}),
                    20.0f);

    RunSeconds(5.0);
    EXPECT_GT(d.transform().position().y, 1.0f) << "airborne";
    EXPECT_EQ(d.currentMovementState, MovementState::START_FLYING);
    RunSeconds(5.2);
    EXPECT_EQ(d.currentMovementState, MovementState::IDLE) << "landed";
    EXPECT_LT(host::Vector3::Distance(d.transform().position(), host::Vector3(-5, 0, 3)), 1e-3f);
    EXPECT_FALSE(d.invincible);
    EXPECT_FALSE(gc->HasFlyingTroop(true));
}

TEST_F(Flight, AFlyingDragonTakesNoDamageAndAResetLandsItIdleAndVulnerable) {
    PlayerMovement& d = Dragon(-5, 3);
    AddUnit({.isPlayer = false, .x = 10, .stay = true});
    d.StartFlying();
    RunSeconds(3.0);
    EXPECT_FALSE(d.thisCollider && d.thisCollider->enabled()) << "nothing can touch it";
    const float health = d.m_health;
    // Called directly, past the collider, so the unit itself has to refuse the damage.
    d.ReceiveDamage(1000.0f, false, false);
    EXPECT_EQ(d.m_health, health);
    EXPECT_FALSE(d.isDead);

    ASSERT_EQ(d.currentMovementState, MovementState::START_FLYING);
    d.ResetEverything();
    EXPECT_EQ(d.currentMovementState, MovementState::IDLE);
    EXPECT_FALSE(d.invincible);
    EXPECT_FALSE(gc->HasFlyingTroop(true));
    EXPECT_FALSE(host::Tweens::IsTweening(&d.transform())) << "the flight stopped at once";
    // The position is sampled after half a second and compared a second later, so a path still
    // running would show as movement.
    RunSeconds(0.5);
    const host::Vector3 where = d.transform().position();
    RunSeconds(1.0);
    EXPECT_EQ(d.transform().position(), where);
    d.ReceiveDamage(10.0f, false, false);
    EXPECT_EQ(d.m_health, health - 10.0f);
}

}  // namespace
