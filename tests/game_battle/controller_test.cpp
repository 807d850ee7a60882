// The battle controller: the end of a battle, target choice and the reset between battles.
#include <gtest/gtest.h>

#include "BattleFixture.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Follows a battle through the controller: Begin counts the sides, deaths raise the counters, and
// once a side is empty a two-second wait leads to the recorded result. Most units have stay =
// true, so positions and deaths are the ones the test sets. The target tests call the two search
// methods directly, without a battle running. Reset ends the cycle by clearing counters and units
// so that Begin can follow again. The last tests cover the head camera and the roster, which keeps
// units in insertion order and is shared when assigned.
class Controller : public BattleFixture {};

struct EmptySideCase {
    int players, enemies;
    BattleResult expected;
};

class EmptySide : public BattleFixture, public ::testing::WithParamInterface<EmptySideCase> {};

// No unit dies here: Begin alone has to notice the empty side and start the wait, which the runs
// of 1.95 s and 0.1 s bracket.
TEST_P(EmptySide, EndsTwoSecondsAfterBegin) {
    const EmptySideCase& c = GetParam();
    for (int i = 0; i < c.players; ++i) AddUnit({.isPlayer = true, .x = -5.0f, .stay = true});
    for (int i = 0; i < c.enemies; ++i) AddUnit({.isPlayer = false, .x = 5.0f, .stay = true});
    gc->Begin();
    EXPECT_TRUE(gc->canPlay);
    RunSeconds(1.95);
    EXPECT_EQ(gc->gameOverCalls, 0);
    RunSeconds(0.1);
    ASSERT_EQ(gc->gameOverCalls, 1);
    EXPECT_EQ(gc->firstGameOverResult, c.expected);
    // One frame of tolerance, because the end of the wait is noticed on a frame and not at the
    // exact moment.
    EXPECT_NEAR(gc->firstGameOverTime - gc->beginTime, 2.0f, dt);
    EXPECT_FALSE(gc->canPlay);
}

INSTANTIATE_TEST_SUITE_P(Battle, EmptySide,
                         ::testing::Values(EmptySideCase{0, 0, BattleResult::Draw}, EmptySideCase{2, 0, BattleResult::Win},
                                           EmptySideCase{0, 2, BattleResult::Defeat}));

TEST_F(Controller, LastEnemyDeathWinsAfterTwoSeconds) {
    AddUnit({.isPlayer = true, .x = -5.0f, .stay = true});
    PlayerMovement& enemy = AddUnit({.isPlayer = false, .x = 5.0f, .stay = true});
    gc->Begin();
    // A second passes before the death so that a wait measured from Begin would show: the end is
    // due about 3 s after Begin, not 2. The 3 s run afterwards also leaves time for a wrong second
    // call.
    RunSeconds(1.0);
    float diedAt = host::Time::time();
    enemy.Die();
    enemy.Die();  // a second death is not counted
    EXPECT_EQ(gc->enemyBotsDied, 1);
    RunSeconds(3.0);
    ASSERT_EQ(gc->gameOverCalls, 1);
    EXPECT_EQ(gc->firstGameOverResult, BattleResult::Win);
    EXPECT_NEAR(gc->firstGameOverTime - diedAt, 2.0f, dt);
}

// Counted from Begin, the enemy dies at 0 s, p1 at 1 s and p2 at 1.5 s. The first wait would end
// at 2 s, but p2's death empties the other side and moves the end to 3.5 s, so there is no call at
// 3.4 s and one by 3.6 s.
TEST_F(Controller, DeathOnTheOtherSideRestartsTheWaitAndDraws) {
    PlayerMovement& p1 = AddUnit({.isPlayer = true, .x = -5.0f, .stay = true});
    PlayerMovement& p2 = AddUnit({.isPlayer = true, .x = -6.0f, .stay = true});
    PlayerMovement& enemy = AddUnit({.isPlayer = false, .x = 5.0f, .stay = true});
    gc->Begin();
    enemy.Die();
    RunSeconds(1.0);
    p1.Die();  // a side is still not empty: nothing restarts yet
    RunSeconds(0.5);
    float lastDeath = host::Time::time();
    p2.Die();
    RunSeconds(1.9);
    EXPECT_EQ(gc->gameOverCalls, 0) << "the first wait would have ended by now";
    RunSeconds(0.2);
    ASSERT_EQ(gc->gameOverCalls, 1);
    EXPECT_EQ(gc->firstGameOverResult, BattleResult::Draw);
    EXPECT_NEAR(gc->firstGameOverTime - lastDeath, 2.0f, dt);
}

TEST_F(Controller, LastPlayerDeathIsADefeat) {
    PlayerMovement& player = AddUnit({.isPlayer = true, .x = -5.0f, .stay = true});
    AddUnit({.isPlayer = false, .x = 5.0f, .stay = true});
    gc->Begin();
    player.Die();
    RunSeconds(2.1);
    ASSERT_EQ(gc->gameOverCalls, 1);
    EXPECT_EQ(gc->firstGameOverResult, BattleResult::Defeat);
}

TEST_F(Controller, GeneratedArmiesReportButKeepTheBattleRunning) {
    // In this mode the result is still recorded after two seconds, but canPlay stays true, unlike
    // in the empty-side cases above.
    gc->mode.isProfile = true;
    gc->Begin();  // both sides empty
    RunSeconds(2.1);
    EXPECT_EQ(gc->gameOverCalls, 1);
    EXPECT_EQ(gc->firstGameOverResult, BattleResult::Draw);
    EXPECT_TRUE(gc->canPlay);
}

TEST_F(Controller, NearestTargetPrefersGroundEnemiesAndTheEarlierOfTwoAtTheSameDistance) {
    PlayerMovement& asker = AddUnit({.isPlayer = true, .stay = true});
    AddUnit({.isPlayer = true, .x = 1.0f, .stay = true});  // an ally, nearer than everyone
    PlayerMovement& flyer = AddUnit({.isPlayer = false, .x = 2.0f, .stay = true});
    PlayerMovement& first = AddUnit({.isPlayer = false, .x = 6.0f, .stay = true});
    PlayerMovement& tie = AddUnit({.isPlayer = false, .z = 6.0f, .stay = true});
    PlayerMovement& dead = AddUnit({.isPlayer = false, .x = 3.0f, .stay = true});
    dead.Die();
    flyer.ChangeState(MovementState::START_FLYING);
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &asker), Info(first));
    first.ChangeState(MovementState::START_FLYING);
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &asker), Info(tie)) << "one ground enemy beats nearer flyers";
    // With no ground enemy left distance plays no part: tie at 6 is taken over flyer at 2. The
    // unit added after it is dead and is skipped.
    tie.ChangeState(MovementState::START_FLYING);
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &asker), Info(tie)) << "all airborne: the last one met";
    PlayerMovement& enemy = *Info(flyer)->playerMovement;
    // Distances are measured from the point passed in, not from the asking unit: from the origin
    // the asker is at 0 and its ally at 1, though the ally is nearer to the flyer itself.
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &enemy), Info(asker)) << "the other side asks";
}

TEST_F(Controller, RangedHorsemanTargetIsNearestBeyondTheLimitElseFarthestWithin) {
    PlayerMovement& asker = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& near4 = AddUnit({.isPlayer = false, .x = 4.0f, .stay = true});
    PlayerMovement& at8 = AddUnit({.isPlayer = false, .x = 8.0f, .stay = true});
    PlayerMovement& also8 = AddUnit({.isPlayer = false, .z = -8.0f, .stay = true});
    PlayerMovement& flyer = AddUnit({.isPlayer = false, .x = 30.0f, .stay = true});
    // On the ground this unit would be the one enemy beyond the limit of 10 and would be chosen;
    // airborne it is passed over.
    flyer.ChangeState(MovementState::START_FLYING);
    EXPECT_EQ(gc->GetNearestTarget_2({0, 0, 0}, &asker, 10.0f), Info(at8)) << "farthest within, first of a tie";
    PlayerMovement& at15 = AddUnit({.isPlayer = false, .x = 15.0f, .stay = true});
    // Added after the unit at 15, so being picked shows that the smaller distance decides beyond
    // the limit, not the order.
    PlayerMovement& at12 = AddUnit({.isPlayer = false, .x = -12.0f, .stay = true});
    EXPECT_EQ(gc->GetNearestTarget_2({0, 0, 0}, &asker, 10.0f), Info(at12));
    (void)near4, (void)also8, (void)at15;
}

TEST_F(Controller, ResetRestoresUnitsButLeavesSummonedBossesAlone) {
    PlayerMovement& unit = AddUnit({.isPlayer = true, .x = -5.0f});
    PlayerMovement& boss = AddUnit({.isPlayer = true, .x = -6.0f});
    host::GameObject& bossParent = world.CreateObject("BossObj");
    // The parent object is what sets the boss apart from the other player unit; Reset passes over
    // it, so it stays active and dead.
    boss.transform().SetParent(&bossParent.transform());
    AddUnit({.isPlayer = false, .x = 5.0f});
    gc->Begin();
    RunSeconds(0.5);
    unit.ReceiveDamage(30.0f, false, false);
    unit.Die();
    boss.Die();
    gc->Reset();
    EXPECT_FALSE(gc->canPlay);
    EXPECT_EQ(gc->allPlayerBots + gc->allEnemyBots + gc->playerBotsDied + gc->enemyBotsDied, 0);
    EXPECT_FALSE(unit.gameObject().activeSelf());
    EXPECT_FALSE(unit.isDead);
    EXPECT_EQ(unit.m_health, unit.health);
    EXPECT_EQ(unit.targetEnemy, nullptr);
    EXPECT_EQ(unit.currentMovementState, MovementState::IDLE);
    EXPECT_TRUE(boss.gameObject().activeSelf());
    EXPECT_TRUE(boss.isDead) << "left for the summon to remove";
}

TEST_F(Controller, ANewBattleAfterResetStartsIdleWithFullHealthAndNewSpeeds) {
    PlayerMovement& unit = AddUnit({.isPlayer = true, .x = -5.0f});
    AddUnit({.isPlayer = false, .x = 5.0f});
    gc->Begin();
    RunSeconds(1.0);
    float firstSpeed = unit.runSpeed;
    unit.ReceiveDamage(30.0f, false, false);
    gc->Reset();
    // Reset leaves the units inactive, so they have to be switched on before the next Begin.
    for (auto& r : records) r->gameObject->SetActive(true);
    gc->Begin();
    EXPECT_EQ(gc->allPlayerBots, 1);
    EXPECT_EQ(unit.m_health, unit.health);
    EXPECT_EQ(unit.currentMovementState, MovementState::IDLE);
    EXPECT_NE(unit.runSpeed, firstSpeed);
    // Speeds are drawn around startRunSpeed and not around the last battle's speed, so they do not
    // drift from battle to battle. For a start speed of 0.12 the range is 0.09 to 0.15.
    EXPECT_NEAR(unit.runSpeed, unit.startRunSpeed, unit.startRunSpeed * 0.25f + 1e-6f);
}

}  // namespace

namespace {

TEST_F(Controller, HeadCameraRidesOneLivingUnitAndLeavesItWhenItDies) {
    PlayerMovement& a = AddUnit({.isPlayer = true, .stay = true}, "A");
    PlayerMovement& b = AddUnit({.isPlayer = true, .z = 3.0f, .stay = true}, "B");
    PlayerMovement& noAnchor = AddUnit({.isPlayer = false, .x = 5.0f, .stay = true}, "C");
    // A unit's own transform serves as the camera anchor here. C gets none, so asking for it
    // changes nothing, just like an unknown name.
    a.headCamera = &a.transform();
    b.headCamera = &b.transform();
    gc->PutCameraOnBot("nobody");
    gc->PutCameraOnBot("C");
    EXPECT_EQ(gc->lastBotCameraOnHead, nullptr);
    EXPECT_FALSE(noAnchor.hasCameraOnHead);
    gc->PutCameraOnBot("A");
    gc->PutCameraOnBot("B");
    EXPECT_FALSE(a.hasCameraOnHead);
    EXPECT_TRUE(b.hasCameraOnHead);
    EXPECT_EQ(gc->lastBotCameraOnHead, &b);
    b.Die();
    EXPECT_FALSE(b.hasCameraOnHead);
    gc->PutCameraOnBot("B");
    EXPECT_FALSE(b.hasCameraOnHead) << "the dead get no camera";
}

}  // namespace

namespace {

TEST(Roster, KeepsInsertionOrderAndItsLookupsSurviveCopies) {
    BotInfo a, b, c;
    BotRoster copy;
    {
        // This roster is gone before the checks, so the copy's entries and name lookup must not
        // depend on it staying alive. The long name covers strings kept on the heap, the short
        // ones those kept inside the string object.
        BotRoster r;
        r.Add("Zed", &a);
        r.Add("Amy", &b);
        r.Add("A_long_unit_name_beyond_small_strings_7", &c);
        r.Add("Zed", &c);  // replaced in place
        copy = r;
    }
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy.entries()[0].first, "Zed");
    EXPECT_EQ(copy.entries()[0].second, &c);
    EXPECT_EQ(copy.Find("Amy"), &b);
    EXPECT_EQ(copy.Find("A_long_unit_name_beyond_small_strings_7"), &c);
    EXPECT_EQ(copy.Find("Nobody"), nullptr);
}

TEST(Roster, AHandedOverRosterIsOneRosterSoLateAdditionsTakePart) {
    // The army manager's roster and the controller's after the hand-over: a boss summoned into
    // the manager's in mid-battle is found by the controller too; a fresh roster is a new one.
    BotInfo unit, boss;
    // Assignment shares the entries instead of duplicating them: a unit added through either
    // roster appears in both, until one of them is assigned a fresh roster.
    BotRoster manager;
    manager.Add("Knight 0", &unit);
    BotRoster controller;
    controller = manager;
    // Read after the hand-over, so a difference later can come from the added boss alone.
    uint64_t before = controller.version();
    manager.Add("FireDragon", &boss);
    EXPECT_EQ(controller.Find("FireDragon"), &boss);
    EXPECT_EQ(controller.size(), 2u);
    EXPECT_NE(controller.version(), before) << "the target index sees the change";
    manager = BotRoster();
    EXPECT_TRUE(manager.empty());
    EXPECT_EQ(controller.size(), 2u) << "the next battle's roster leaves this one alone";
}

}  // namespace
