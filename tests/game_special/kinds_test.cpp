// Every troop kind has a template that fights: one of each on both sides battles to the end.
#include <gtest/gtest.h>

#include <sstream>

#include "game/battle/BattleSession.h"
#include "game/common/GameTypes.h"

using namespace game;

// Lays out one unit of each named kind per side as army JSON, mirrored across x = 0, and runs the
// battle to its end under default settings.
TEST(Kinds, OneOfEveryKindOnEachSideFightsToTheEnd) {
    std::ostringstream player, enemy;
    int i = 0;
    for (const auto& [name, id] : ArmyNames()) {
        if (id == 0) continue;  // no kind
        const char* sep = i ? ", " : "";
        // Six to a row: the last kind, i = 32, gets x = 12 and z = 9.
        float x = 8.0f + static_cast<float>(i % 6) * 2.0f, z = -16.0f + static_cast<float>(i / 6) * 5.0f;
        player << sep << "{\"kind\": \"" << name << "\", \"x\": " << -x << ", \"z\": " << z << "}";
        enemy << sep << "{\"kind\": \"" << name << "\", \"x\": " << x << ", \"z\": " << z << "}";
        ++i;
    }
    ASSERT_EQ(i, 33);
    ArmyFile army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Parse("{\"player\": [" + player.str() + "], \"enemy\": [" + enemy.str() + "]}", army, error))
        << error;
    BattleSession runner;
    ASSERT_TRUE(runner.Setup(army, BattleSettings{}, error)) << error;
    BattleRecord r = runner.RunToEnd();
    EXPECT_TRUE(r.gameOver) << r.ToJsonLine();
    // One side has 33 units in all, so a 34th death must come from the other; this number has to
    // change together with the count asserted above.
    EXPECT_GT(r.playerDeaths + r.enemyDeaths, 33) << "both sides lose units: " << r.ToJsonLine();
}
