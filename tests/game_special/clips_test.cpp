// The special kinds' own clips drive their class behaviours in a real battle: the giant's club
// shakes the ground, the mage's cast charges the staff and fires its second bolt, the horse
// gallops under its rider.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/BattleRunner.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/WeaponRanged.h"
#include "host/anim/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"

using namespace game;

namespace {

// Runs `kind` against a line of knights for `seconds` and returns the first unit of that kind.
PlayerMovement* FightFor(BattleRunner& runner, const std::string& kind, SpecialBotType type, float enemyX,
                         double seconds = 12.0) {
    std::string error;
    ArmyFile army;
    const std::string x = std::to_string(enemyX);
    EXPECT_TRUE(ArmyFile::Parse("{\"player\": [{\"kind\": \"" + kind + "\", \"x\": -4, \"z\": 0}], \"enemy\": ["
                                "{\"kind\": \"Knight\", \"x\": " + x + ", \"z\": 0}, {\"kind\": \"Knight\", \"x\": " +
                                x + ", \"z\": 3}, {\"kind\": \"Knight\", \"x\": " + x + ", \"z\": -3}]}",
                                army, error)) << error;
    BattleRunOptions options;
    options.maxSeconds = seconds;
    EXPECT_TRUE(runner.Setup(army, options, error)) << error;
    runner.Run();
    PlayerMovement* found = nullptr;
    runner.world().ForEachObject([&](host::GameObject& g) {
        PlayerMovement* pm = g.GetComponent<PlayerMovement>();
        if (!found && pm && pm->specialBotType == type) found = pm;
    });
    return found;
}

TEST(SpecialClips, TheGiantsClubShakesTheGround) {
    BattleRunner runner;
    PlayerMovement* giant = FightFor(runner, "Giant", SpecialBotType::GIANT, 4.0f);
    ASSERT_NE(giant, nullptr);
    EXPECT_GT(giant->lastTime_HittedTarget, 0.0f) << "a blow of its attack clip hit the ground";
}

TEST(SpecialClips, TheMageFiresBothOfItsWeapons) {
    BattleRunner runner;
    PlayerMovement* mage = FightFor(runner, "Mage", SpecialBotType::MAGE, 12.0f);
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(mage->weaponRanged, nullptr);
    ASSERT_NE(mage->weaponRanged2, nullptr);
    EXPECT_GT(mage->weaponRanged->speed, 0.0f) << "the first bolt left";
    EXPECT_GT(mage->weaponRanged2->speed, 0.0f) << "the second bolt left";
}

TEST(SpecialClips, TheHorseGallopsUnderItsChargingRider) {
    BattleRunner runner;
    PlayerMovement* rider = FightFor(runner, "HorseMan", SpecialBotType::HORSE, 40.0f, 1.5);
    ASSERT_NE(rider, nullptr);
    host::Animator* horse = rider->specialBot_Horse.animator;
    ASSERT_NE(horse, nullptr) << "the rider drives its horse's controller";
    EXPECT_NE(horse, rider->animator);
    EXPECT_TRUE(horse->IsInState("Gallop"));
}

}  // namespace
