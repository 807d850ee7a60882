// Damage, blocking, stagger, death, turning on an attacker and riders' contact damage.
#include <gtest/gtest.h>

#include "BattleFixture.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Deals single blows and touches by hand and checks what they do to health, movement state, target
// and the controller's death counts. Tests that need units to act for themselves call gc->Begin()
// and let simulated time pass; the target and rider tests use units with stay = true and drive
// them by direct calls. ReceiveDamage is used in two forms, one with an alwaysBlocked flag and one
// with the attacker's BotInfo, and the second form is what can change a target.
class Combat : public BattleFixture {};

struct DamageCase {
    const char* name;
    float health;
    float damage;
    bool blockable;
    bool alwaysBlocked;
    bool canBlock;
    SpecialBotType type;
    bool isBoss;
    bool invincible;
    float healthAfter;  // <= 0: dead
    bool staggers;
};

class Damage : public Combat, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damage, HealthStaggerAndDeath) {
    const DamageCase& c = GetParam();
    PlayerMovement& u = AddUnit({.isPlayer = true, .type = c.type, .health = c.health, .canBlock = c.canBlock});
    // Ten units apart, neither side gets into reach in the 0.05 s that follow, so the blow below
    // is the sole cause of lost health.
    AddUnit({.isPlayer = false, .x = 10.0f});
    u.isBoss = c.isBoss;
    u.invincible = c.invincible;
    gc->Begin();
    RunSeconds(0.05);
    u.ReceiveDamage(c.damage, c.blockable, c.alwaysBlocked);
    // In the exact lethal row 10 - 10 leaves 0, which already means dead, while 10.5 - 10 leaves
    // 0.5 and the unit lives on.
    if (c.healthAfter <= 0.0f) {
        EXPECT_TRUE(u.isDead) << c.name;
        EXPECT_EQ(gc->playerBotsDied, 1);
        u.ReceiveDamage(c.damage, c.blockable, c.alwaysBlocked);
        u.Die();
        EXPECT_EQ(gc->playerBotsDied, 1) << "a dead unit is not counted twice";
        return;
    }
    EXPECT_FALSE(u.isDead) << c.name;
    EXPECT_FLOAT_EQ(u.m_health, c.healthAfter) << c.name;
    EXPECT_EQ(u.currentMovementState == MovementState::GET_HIT, c.staggers) << c.name;
}

// Blocking takes away the stagger, not the damage: 100 - 30 gives 70 either way. Invincibility
// works the other way round: 50 damage leaves the health at 10, yet the unit staggers. Test names
// cannot hold spaces or commas, so the rows are named by index and their text goes into the
// failure messages.
INSTANTIATE_TEST_SUITE_P(
    Battle, Damage,
    ::testing::Values(
        DamageCase{"exact lethal", 10, 10, false, false, false, SpecialBotType::NOTHING, false, false, 0, false},
        DamageCase{"just survives, staggers", 10.5f, 10, false, false, false, SpecialBotType::NOTHING, false, false, 0.5f, true},
        DamageCase{"blocker keeps the damage, not the stagger", 100, 30, true, false, true, SpecialBotType::NOTHING, false,
                   false, 70, false},
        DamageCase{"blocker cannot block an unblockable blow", 100, 30, false, false, true, SpecialBotType::NOTHING, false,
                   false, 70, true},
        DamageCase{"non-blocker staggers under a blockable blow", 100, 30, true, false, false, SpecialBotType::NOTHING,
                   false, false, 70, true},
        DamageCase{"always blocked", 100, 30, false, true, false, SpecialBotType::NOTHING, false, false, 70, false},
        DamageCase{"giant never staggers", 100, 30, false, false, false, SpecialBotType::GIANT, false, false, 70, false},
        DamageCase{"rider never staggers", 100, 30, false, false, false, SpecialBotType::HORSE, false, false, 70, false},
        DamageCase{"boss never staggers", 100, 30, false, false, false, SpecialBotType::NOTHING, true, false, 70, false},
        DamageCase{"invincible takes nothing", 10, 50, false, false, false, SpecialBotType::NOTHING, false, true, 10, true}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return "case" + std::to_string(i.index); });

// The opponent stands still 20 away, so the unit is still beyond its walking range when the
// stagger ends and its new decision is RUN again.
TEST_F(Combat, StaggeredUnitStandsStillThenDecidesAgain) {
    PlayerMovement& u = AddUnit({.isPlayer = true});
    AddUnit({.isPlayer = false, .x = 20.0f, .stay = true});
    gc->Begin();
    RunSeconds(0.1);
    ASSERT_EQ(u.currentMovementState, MovementState::RUN);
    u.ReceiveDamage(1.0f, false, false);
    host::Vector3 at = u.transform().position();
    // This wait and the 0.1 s below bracket the end of the stagger: it holds at 0.35 s and is over
    // by 0.45 s.
    RunSeconds(0.35);
    EXPECT_EQ(u.currentMovementState, MovementState::GET_HIT);
    EXPECT_EQ(u.transform().position(), at);
    RunSeconds(0.1);
    EXPECT_EQ(u.currentMovementState, MovementState::RUN);
}

TEST_F(Combat, TurnsOnAnAttackerOnceInABattle) {
    PlayerMovement& u = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& far = AddUnit({.isPlayer = false, .x = 10.0f, .stay = true});
    PlayerMovement& near = AddUnit({.isPlayer = false, .x = 8.0f, .stay = true});
    PlayerMovement& nearer = AddUnit({.isPlayer = false, .x = 0.0f, .z = 0.5f, .stay = true});
    u.targetEnemy = Info(far);
    u.ReceiveDamage(1.0f, false, Info(near));
    EXPECT_EQ(u.targetEnemy, Info(far)) << "exactly 2 nearer is not enough";
    EXPECT_FALSE(u.changeTarget) << "the one chance is spent even without a switch";
    u.ReceiveDamage(1.0f, false, Info(nearer));
    EXPECT_EQ(u.targetEnemy, Info(far)) << "a second attacker 9.5 nearer does not pull it away";
    gc->Reset();
    EXPECT_TRUE(u.changeTarget) << "a unit dealt into the next battle has its one chance again";
}

TEST_F(Combat, AttackerRules) {
    PlayerMovement& idle = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& busy = AddUnit({.isPlayer = true, .z = 5.0f, .stay = true});
    PlayerMovement& flying = AddUnit({.isPlayer = true, .z = -5.0f, .stay = true});
    PlayerMovement& far = AddUnit({.isPlayer = false, .x = 20.0f, .stay = true});
    PlayerMovement& attacker = AddUnit({.isPlayer = false, .x = 2.0f, .stay = true});
    PlayerMovement& flyer = AddUnit({.isPlayer = false, .x = 1.0f, .stay = true});
    idle.ReceiveDamage(1.0f, false, Info(attacker));
    EXPECT_EQ(idle.targetEnemy, Info(attacker)) << "no target: the attacker";
    // From z = 5 the target at x = 20 is about 20.6 away and the attacker at x = 2 about 5.4, a
    // gain of some 15, where a gain of 2 is not enough.
    busy.targetEnemy = Info(far);
    busy.ReceiveDamage(1.0f, false, Info(attacker));
    EXPECT_EQ(busy.targetEnemy, Info(attacker)) << "much nearer than the target";
    flyer.ChangeState(MovementState::START_FLYING);
    flying.ReceiveDamage(1.0f, false, Info(flyer));
    EXPECT_EQ(flying.targetEnemy, nullptr) << "an airborne attacker is never taken";
}

TEST_F(Combat, RiderContactHurtsBothSidesAtMostOncePerSecond) {
    // Neighbours stand at least 1 apart and capsules of radius 0.4 touch at 0.8, so the contacts
    // that count are the ones reported by hand below.
    PlayerMovement& rider = AddUnit({.isPlayer = true, .type = SpecialBotType::HORSE, .stay = true});
    PlayerMovement& e1 = AddUnit({.isPlayer = false, .x = 1.0f, .stay = true});
    PlayerMovement& e2 = AddUnit({.isPlayer = false, .x = 1.0f, .z = 1.0f, .stay = true});
    PlayerMovement& ally = AddUnit({.isPlayer = true, .x = -1.0f, .stay = true});
    RunSeconds(0.1);
    rider.OnCollisionEnter(ally.gameObject());
    EXPECT_EQ(rider.m_health, 100.0f) << "allies do not count";
    // The ally's touch did not use up the second, so this one counts and takes 20 from both sides,
    // 100 to 80.
    rider.OnCollisionEnter(e1.gameObject());
    rider.OnCollisionEnter(e2.gameObject());
    EXPECT_EQ(rider.m_health, 80.0f);
    EXPECT_EQ(e1.m_health, 80.0f);
    EXPECT_EQ(e2.m_health, 100.0f) << "the second touch in that second does nothing";
    EXPECT_EQ(e1.targetEnemy, Info(rider)) << "the touched unit turns on the rider";
    RunSeconds(1.05);
    rider.OnCollisionEnter(e2.gameObject());
    EXPECT_EQ(rider.m_health, 60.0f);
    EXPECT_EQ(e2.m_health, 80.0f);
    e1.OnCollisionEnter(rider.gameObject());  // only riders act on contact
    EXPECT_EQ(rider.m_health, 60.0f);
}

TEST_F(Combat, DeathReportsOnceAndDisablesTheUnit) {
    PlayerMovement& u = AddUnit({.isPlayer = false});
    AddUnit({.isPlayer = true, .x = -10.0f});
    gc->Begin();
    // The flag is acted on and cleared by the running world, not at once, so a little over one
    // 1/60 s frame passes before the checks.
    u.die = true;
    RunSeconds(0.02);
    EXPECT_TRUE(u.isDead);
    EXPECT_FALSE(u.die);
    EXPECT_EQ(gc->enemyBotsDied, 1);
    // A disabled collider no longer blocks the living, and a kinematic body does not fall once
    // that collider is gone.
    EXPECT_FALSE(u.thisCollider->enabled());
    EXPECT_TRUE(u.thisRB->isKinematic);
    host::Vector3 at = u.transform().position();
    RunSeconds(0.5);
    EXPECT_EQ(u.transform().position(), at) << "the dead neither think nor move";
}

}  // namespace
