// The generated battle the game window shows: the army scene from the authored manager, the
// Ruins look, and a fresh battle dealt after each one ends.
#include <gtest/gtest.h>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "host/core/Host.h"
#include "host/render/RenderSettings.h"

using namespace game;

namespace {
constexpr float kDt = 1.0f / 30.0f;

int ActiveUnits(const GameController& gc) {
    int n = 0;
    for (const auto& e : gc.bots)
        if (e.second && e.second->gameObject && e.second->gameObject->activeInHierarchy()) ++n;
    return n;
}
}  // namespace

TEST(ProfileScene, ShowsTheRuinsLookWithItsScenery) {
    host::RenderSettings::Reset();
    ArmyBattleScene scene;
    std::string error;
    ASSERT_TRUE(scene.Build({}, error)) << error;
    // Not every kind has a unit template yet; the authored grid and looks load all the same.
    EXPECT_TRUE(scene.fromTemplate());
    Level_Manager& lm = scene.manager();
    ProfileSize size = ProfileSizeFor(12);
    StartProfileBattle(lm, size.percent, size.sides, {});
    // The scenery scenes load in the background over a few frames.
    for (int i = 0; i < 30; ++i) scene.world().Frame(kDt);

    EXPECT_EQ(lm.shownDesign(), LevelDesign::Ruins);
    const LevelDesignValues* ruins = nullptr;
    for (const LevelDesignValues& d : lm.LevelsDesignValues)
        if (d.design == LevelDesign::Ruins) ruins = &d;
    ASSERT_TRUE(ruins && ruins->levelDesignGO);
    EXPECT_TRUE(ruins->levelDesignGO->activeInHierarchy());
    EXPECT_GT(host::RenderSettings::fogDensity, 0.0f);
    EXPECT_FLOAT_EQ(host::RenderSettings::fogColor.r, ruins->FogColor.r);
    EXPECT_TRUE(host::RenderSettings::skybox);

    // The Ruins scenery hangs under its design and shows; the other looks' scenery does not.
    host::GameObject* scenery = scene.world().Find("Ruins Environment");
    ASSERT_TRUE(scenery);
    EXPECT_EQ(scenery->transform().parent(), &ruins->levelDesignGO->transform());
    EXPECT_TRUE(scenery->activeInHierarchy());
    for (const LevelDesignValues& d : lm.LevelsDesignValues)
        if (d.design == LevelDesign::Icy || d.design == LevelDesign::Lava) {
            ASSERT_TRUE(d.levelDesignGO);
            EXPECT_FALSE(d.levelDesignGO->activeInHierarchy());
            EXPECT_GT(d.levelDesignGO->transform().childCount(), 0);
        }
}

TEST(ProfileScene, RestartDealsAWholeNewBattleAfterOneEnds) {
    ArmyBattleScene scene;
    ArmySceneOptions options;
    options.battle.seed = 3;
    options.battle.dt = kDt;
    std::string error;
    ASSERT_TRUE(scene.Build(options, error)) << error;
    Level_Manager& lm = scene.manager();
    GameController& gc = scene.controller();
    ProfileSize size = ProfileSizeFor(8);
    ASSERT_TRUE(scene.Start(ProfileDeal(size.percent, size.sides, {}), error)) << error;
    const int player = gc.allPlayerBots, enemy = gc.allEnemyBots;
    ASSERT_GT(player, 0);
    ASSERT_GT(enemy, 0);

    for (int round = 0; round < 2; ++round) {
        BattleRecord out = scene.session().RunToEnd();
        ASSERT_TRUE(out.gameOver) << "round " << round;
        ASSERT_TRUE(scene.session().Deal(10 + round, error)) << error;
        // Counts start again from full sides, and the fallen of the last battle are gone.
        EXPECT_TRUE(gc.canPlay);
        EXPECT_EQ(gc.allPlayerBots, player);
        EXPECT_EQ(gc.allEnemyBots, enemy);
        EXPECT_EQ(gc.GetRemainingBots(true), player);
        EXPECT_EQ(gc.GetRemainingBots(false), enemy);
        EXPECT_EQ(ActiveUnits(gc), player + enemy);
        EXPECT_EQ(lm.shownDesign(), LevelDesign::Ruins);
    }
}
