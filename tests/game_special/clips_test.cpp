// The special kinds' own clips drive their class behaviours in a real battle: the giant's club
// shakes the ground, the mage's cast charges the staff and fires its second bolt.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/BattleRunner.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/WeaponRanged.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"

using namespace game;

namespace {

// Runs `kind` against a line of knights for a few seconds and returns the first unit of that kind.
PlayerMovement* FightFor(BattleRunner& runner, const std::string& kind, SpecialBotType type, float enemyX) {
    std::string error;
    ArmyFile army;
    const std::string x = std::to_string(enemyX);
    EXPECT_TRUE(ArmyFile::Parse("{\"player\": [{\"kind\": \"" + kind + "\", \"x\": -4, \"z\": 0}], \"enemy\": ["
                                "{\"kind\": \"Knight\", \"x\": " + x + ", \"z\": 0}, {\"kind\": \"Knight\", \"x\": " +
                                x + ", \"z\": 3}, {\"kind\": \"Knight\", \"x\": " + x + ", \"z\": -3}]}",
                                army, error)) << error;
    BattleRunOptions options;
    options.maxSeconds = 12.0;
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

}  // namespace
