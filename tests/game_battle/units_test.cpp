// The authored melee units: every kind loads, reaches an enemy and lands blows through its clips
// and weapon volumes; the bomber blows itself up among enemies.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "game/battle/BattleSession.h"
#include "game/battle/weapons/WeaponBomb.h"
#include "game/battle/weapons/WeaponMelee.h"
#include "host/core/Resources.h"
#include "host/anim/Animator.h"
#include "host/core/Template.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Spawns units from their real templates and lets the game's frames do the rest: walking, attack
// clips, weapon contacts and damage. Spawn registers each unit with the controller, then a test
// adjusts it, calls Begin and runs frames. The records list owns the BotInfo objects while the
// controller's roster holds bare pointers to them, so the records must outlive their use there.
class Units : public BattleFixture {
protected:
    PlayerMovement& Spawn(Army kind, bool isPlayer, float x, float z = 0.0f) {
        auto t = host::Resources::Load<host::Template>(UnitTemplatePath(kind));
        EXPECT_TRUE(t) << ArmyName(kind);
        host::GameObject* g = host::Instantiate(*t, host::Vector3(x, 0.0f, z), host::Quaternion::identity());
        // The number is the count of records before this one is added, so two units of one kind
        // get different names, ending in 0 and 1 for the first two. The roster is keyed by that
        // name.
        g->name = std::string(ArmyName(kind)) + std::to_string(records.size());
        records.push_back(std::make_unique<BotInfo>(*g));
        records.back()->Setup(isPlayer);
        gc->bots.Add(g->name, records.back().get());
        return *g->GetComponent<PlayerMovement>();
    }
};

class EveryMeleeKind : public Units, public ::testing::WithParamInterface<Army> {};

TEST_P(EveryMeleeKind, WalksUpAndLandsBlowAfterBlow) {
    PlayerMovement& u = Spawn(GetParam(), true, -6.0f);
    // A dummy that neither fights back nor moves, with health to spare.
    PlayerMovement& dummy = Spawn(Army::Knight, false, 2.0f);
    dummy.stay = true;
    // Both the full and the current health are raised, so the dummy outlasts the whole run and the
    // target never disappears.
    dummy.health = dummy.m_health = 100000.0f;
    ASSERT_NE(u.weaponMelee, nullptr);
    EXPECT_EQ(u.weaponMelee->playerMovement, &u);
    EXPECT_NE(u.headCamera, nullptr);
    gc->Begin();
    // The unit starts 8 units away, so this time covers the walk as well as the blows.
    RunSeconds(8.0);
    float lost = 100000.0f - dummy.m_health;
    // Adding 0.5 before the cast rounds to the nearest whole blow. With a damage of 25, a loss
    // measured as 74.99 gives 3.4996 and so 3, where plain truncation would give 2.
    int blows = static_cast<int>(lost / u.damage + 0.5f);
    EXPECT_GE(blows, 3) << ArmyName(GetParam()) << " took " << lost;
    EXPECT_EQ(u.currentMovementState, MovementState::ATTACK);
}

INSTANTIATE_TEST_SUITE_P(Battle, EveryMeleeKind,
                         ::testing::Values(Army::Sword2H, Army::Boxer, Army::DualSwords, Army::Hammer, Army::Knight,
                                           Army::Spear, Army::Axe, Army::Samurai, Army::Viking, Army::DualAxes,
                                           Army::GiantClub),
                         [](const ::testing::TestParamInfo<Army>& i) { return std::string(ArmyName(i.param)); });

TEST_F(Units, BomberRunsInAndBlowsUpAmongEnemiesSparingAllies) {
    PlayerMovement& bomber = Spawn(Army::Bomber, true, -5.0f);
    PlayerMovement& ally = Spawn(Army::Knight, true, -8.0f);
    ally.stay = true;
    PlayerMovement& e1 = Spawn(Army::Knight, false, 3.0f, 0.0f);
    PlayerMovement& e2 = Spawn(Army::Knight, false, 3.5f, 1.5f);
    // The victims hold their ground, so the bomber has to come to them and both are still close
    // together at the blast.
    e1.stay = e2.stay = true;
    ASSERT_NE(bomber.weaponBomb, nullptr);
    gc->Begin();
    float litAt = -1.0f;
    // At most 600 frames, and the loop stops on the frame of the death, so the clock read below is
    // the time of the blast.
    for (int i = 0; i < 60 * 10 && !bomber.isDead; ++i) {
        world.Frame(dt);
        // A negative value means not lit yet; only the first frame that sees the fuse burning is
        // kept.
        if (litAt < 0.0f && bomber.weaponBomb->isAttacking) litAt = host::Time::time();
    }
    ASSERT_TRUE(bomber.isDead);
    ASSERT_GE(litAt, 0.0f) << "an enemy touched the bomb";
    EXPECT_NEAR(host::Time::time() - litAt, 2.0f, 0.05f);
    // Exactly one helping of damage each: the enemy that touched the bomb is not hit twice.
    EXPECT_EQ(e1.m_health, e1.health - bomber.damage);
    EXPECT_EQ(e2.m_health, e2.health - bomber.damage);
    EXPECT_EQ(ally.m_health, ally.health);
    EXPECT_FALSE(bomber.weaponBomb->gameObject().activeSelf());
}

TEST_F(Units, DeathClipStopsTheAnimatorAndTheResetStartsItAgain) {
    PlayerMovement& u = Spawn(Army::Axe, true, -5.0f);
    Spawn(Army::Axe, false, 5.0f).stay = true;
    gc->Begin();
    RunSeconds(0.5);
    u.Die();
    // Long enough for the death clip to reach its end, where the event that switches the animator
    // off sits.
    RunSeconds(2.0);
    ASSERT_NE(u.animator, nullptr);
    EXPECT_FALSE(u.animator->enabled()) << "AnimationsCompleted at the end of the death clip";
    gc->Reset();
    EXPECT_TRUE(u.animator->enabled());
}

}  // namespace
