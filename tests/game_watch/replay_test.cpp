// "Watch again" deals the same seed into the same world: the battle must replay bit for bit,
// however many battles the world has seen before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/battle/BattleSession.h"
#include "host/core/Host.h"

using namespace game;

namespace {
// The state hash once a second until the game over (or 40 s): where two runs part, not only
// whether they end apart.
std::vector<uint64_t> Hashes(ArmyBattleScene& scene) {
    std::vector<uint64_t> h;
    GameController& gc = scene.controller();
    for (int i = 0; i < 60 * 40 && gc.gameOverCalls == 0; ++i) {
        scene.world().Frame(1.0f / 60.0f);
        if (i % 60 == 0) h.push_back(scene.session().StateHash());
    }
    h.push_back(scene.session().StateHash());
    return h;
}
}  // namespace

TEST(WatchAgain, TheSameSeedDealtAgainIntoTheSameWorldReplaysBitForBit) {
    ArmyBattleScene scene;
    ArmySceneOptions so;
    so.battle.seed = 7;
    std::string error;
    ASSERT_TRUE(scene.Build(so, error)) << error;
    ArmyFile army;
    const char* dir = std::getenv("SKIRMORA_CONTENT");
    ASSERT_TRUE(ArmyFile::Load(std::string(dir ? dir : "content") + "/Armies/Mixed20v20.json", army, error)) << error;
    ASSERT_TRUE(scene.Start(ArmyFileDeal(army), 7, error)) << error;
    std::vector<uint64_t> first = Hashes(scene);
    // Another battle in between, then the first one's seed again, twice.
    for (uint64_t seed : {8, 7, 7}) {
        ASSERT_TRUE(scene.session().Deal(seed, error)) << error;
        std::vector<uint64_t> again = Hashes(scene);
        if (seed != 7) continue;
        for (size_t i = 0; i < first.size() && i < again.size(); ++i) ASSERT_EQ(again[i], first[i]) << "second " << i;
        ASSERT_EQ(again.size(), first.size());
    }
}
