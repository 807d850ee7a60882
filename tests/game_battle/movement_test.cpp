// How a unit picks its movement state from the distance to its target, and how it moves.
#include <gtest/gtest.h>

#include "BattleFixture.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Checks how a unit turns the distance to its target into a movement state, first by calling
// HandleTargetDistance directly and then in running battles. Pair builds the direct cases: it sets
// the target by hand, and stay = true keeps the unit from deciding by itself, so the state seen is
// the one that call chose. The later tests start the controller and watch units find targets,
// close in, replace a lost target and turn.
class Movement : public BattleFixture {
protected:
    // A player unit at the origin (hit 3, walk 10, step back 1.5) aiming at an enemy at x = d.
    PlayerMovement& Pair(float d, SpecialBotType targetType = SpecialBotType::NOTHING) {
        PlayerMovement& u = AddUnit({.isPlayer = true, .stay = true});
        PlayerMovement& t = AddUnit({.isPlayer = false, .x = d, .type = targetType, .stay = true});
        u.targetEnemy = Info(t);
        target = &t;
        return u;
    }
    PlayerMovement* target = nullptr;
};

struct DistanceCase {
    const char* name;
    float distance;
    MovementState expected;
    float targetWalkBack = 1.5f;
    bool targetFlying = false;
    bool outOfBounds = false;
    SpecialBotType targetType = SpecialBotType::NOTHING;
};

class DistanceRule : public Movement, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceRule, PicksTheState) {
    const DistanceCase& c = GetParam();
    PlayerMovement& u = Pair(c.distance, c.targetType);
    target->walkBackDistance = c.targetWalkBack;
    if (c.targetFlying) target->ChangeState(MovementState::START_FLYING);
    // Moves the edge of the battlefield instead of the unit: at x = 0 it is now outside, and the
    // distance to the target stays as given.
    if (c.outOfBounds) gc->maxBounds.x = -1.0f;
    u.HandleTargetDistance();
    EXPECT_EQ(u.currentMovementState, c.expected) << c.name;
}

// The rows placed exactly on 10, 3 and 1.5 fix the limits as inclusive. At 5 a unit would normally
// walk, but a target whose step-back distance of 3 equals the unit's reach makes it run. At 1 it
// would step back, but not from a rider or outside the battlefield.
INSTANTIATE_TEST_SUITE_P(
    Battle, DistanceRule,
    ::testing::Values(DistanceCase{"far: run", 12.0f, MovementState::RUN},
                      DistanceCase{"exactly walkDistance: walk", 10.0f, MovementState::MOVE_FORWARD},
                      DistanceCase{"exactly hitDistance: attack", 3.0f, MovementState::ATTACK},
                      DistanceCase{"exactly walkBackDistance: step back", 1.5f, MovementState::MOVE_BACKWARD},
                      DistanceCase{"target steps back as far as we reach: run", 5.0f, MovementState::RUN, 3.0f},
                      DistanceCase{"airborne target in reach is not attacked", 2.0f, MovementState::MOVE_FORWARD, 1.5f, true},
                      DistanceCase{"outside the battlefield: attack, never step back", 1.0f, MovementState::ATTACK, 1.5f,
                                   false, true},
                      DistanceCase{"no stepping back from a rider", 1.0f, MovementState::ATTACK, 1.5f, false, false,
                                   SpecialBotType::HORSE}),
    [](const ::testing::TestParamInfo<DistanceCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(Movement, SteppingBackAlternatesWithOneAttackingDecision) {
    PlayerMovement& u = Pair(1.0f);
    u.HandleTargetDistance();
    EXPECT_EQ(u.currentMovementState, MovementState::MOVE_BACKWARD);
    RunSeconds(0.05);
    u.HandleTargetDistance();
    EXPECT_EQ(u.currentMovementState, MovementState::MOVE_BACKWARD) << "still within the 0.1 s";
    // Now 0.15 s after the step back began, past its 0.1 s, so the next decision is an attack. The
    // one after that steps back again with no time in between.
    RunSeconds(0.1);
    u.HandleTargetDistance();
    EXPECT_EQ(u.currentMovementState, MovementState::ATTACK);
    u.HandleTargetDistance();
    EXPECT_EQ(u.currentMovementState, MovementState::MOVE_BACKWARD);
}

TEST_F(Movement, LongUnitsAreMeasuredToTheirColliderPlusHalfAUnit) {
    PlayerMovement& u = Pair(5.0f, SpecialBotType::HORSE);
    RunSeconds(0.02);
    // The rider's capsule (radius 0.4) reaches to x = 4.6.
    EXPECT_NEAR(target->GetColliderDistance(u.transform().position()), 4.6f + 0.5f, 1e-4f);
    // A plain unit is measured to its position, so it gives 5.0 where the rider in the same place
    // gives 5.1.
    PlayerMovement& plain = AddUnit({.isPlayer = false, .x = 5.0f, .stay = true});
    EXPECT_NEAR(plain.GetColliderDistance(u.transform().position()), 5.0f, 1e-4f);
}

TEST_F(Movement, UnitsRunAtTheirEnemiesAndFight) {
    PlayerMovement& p = AddUnit({.isPlayer = true, .x = -10.0f});
    PlayerMovement& e = AddUnit({.isPlayer = false, .x = 10.0f});
    gc->Begin();
    RunSeconds(0.1);
    EXPECT_EQ(p.targetEnemy, Info(e));
    EXPECT_EQ(p.currentMovementState, MovementState::RUN);
    RunSeconds(0.5);
    // 0.6 s have passed since Begin, which at 50 physics steps a second is 30 steps of 0.12, or
    // 3.6 units. The 30 % tolerance leaves room for the random spread of the speeds. Taken per
    // second, the same speed would give only 0.07 units.
    EXPECT_NEAR(p.transform().position().x, -10.0f + 0.12f * 30, 0.12f * 30 * 0.3f) << "per step, not per second";
    // Run to 10 apart, walk to 3 apart: about 3.2 s.
    RunSeconds(3.5);
    EXPECT_EQ(p.currentMovementState, MovementState::ATTACK);
    EXPECT_LE(host::Vector3::Distance(p.transform().position(), e.transform().position()), p.hitDistance);
    EXPECT_FLOAT_EQ(p.transform().position().y, 0.0f);
}

TEST_F(Movement, TargetTakingOffIsReplacedAndIdleWhenNoEnemyIsLeft) {
    PlayerMovement& p = AddUnit({.isPlayer = true, .x = -10.0f});
    PlayerMovement& e1 = AddUnit({.isPlayer = false, .x = 10.0f, .stay = true});
    PlayerMovement& e2 = AddUnit({.isPlayer = false, .x = 12.0f, .stay = true});
    gc->Begin();
    RunSeconds(0.05);
    ASSERT_EQ(p.targetEnemy, Info(e1));
    e1.ChangeState(MovementState::START_FLYING);
    RunSeconds(0.02);
    EXPECT_EQ(p.targetEnemy, Info(e2));
    // With both enemies dead no target is left. The check comes 0.05 s later, well inside the
    // two-second wait, so the unit goes idle for want of a target and not because the battle has
    // ended.
    e2.Die();
    e1.Die();
    RunSeconds(0.05);
    EXPECT_EQ(p.targetEnemy, nullptr);
    EXPECT_EQ(p.currentMovementState, MovementState::IDLE);
}

TEST_F(Movement, StayKeepsTheStateButTurnsTowardsTheTarget) {
    PlayerMovement& p = AddUnit({.isPlayer = true, .x = 0.0f, .stay = true});
    PlayerMovement& e = AddUnit({.isPlayer = false, .x = 0.0f, .z = 20.0f, .stay = true});
    p.targetEnemy = Info(e);
    p.ChangeState(MovementState::IDLE);
    gc->Begin();
    // With both limits at 0 the random sideways offset can only be 0, so the unit can end up
    // facing exactly along +z.
    p.minRandomDirX = p.maxRandomDirX = 0.0f;
    p.lastTime_RandomDir = -100.0f;
    // Facing +x (yaw 90 +-20); the target is at +z (yaw 0): the unit turns left each step.
    float yaw0 = p.transform().eulerAngles().y;
    RunSeconds(0.2);
    EXPECT_EQ(p.currentMovementState, MovementState::IDLE);
    float yaw1 = p.transform().eulerAngles().y;
    EXPECT_LT(yaw1, yaw0);
    RunSeconds(3.0);
    // The forward z is the cosine of the yaw, so 1e-3 allows about 2.6 degrees from straight
    // ahead.
    EXPECT_NEAR(p.transform().forward().z, 1.0f, 1e-3f) << "snaps once within the facing threshold";
}

}  // namespace
