// A battle watched on its own from start to game over: the battle screen follows the battle,
// the statistics panel comes up at the game over, and "Watch again" replays the very same battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/battle/BattleSession.h"
#include "game/services/LocalizationManager.h"
#include "game/watch/AfterBattlePanel.h"
#include "game/watch/BattleHud.h"
#include "game/watch/BattleStatistics.h"
#include "game/watch/BattleWatch.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/ui/Ui.h"

using namespace game;

namespace {
void PlayToGameOver(host::World& world, GameController& gc) {
    for (int i = 0; i < 60 * 300 && gc.gameOverCalls == 0; ++i) world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
}
}  // namespace

TEST(AfterBattle, TheStatisticsComeUpAtTheGameOverAndWatchAgainReplaysTheBattle) {
    host::Input::Reset();
    host::Screen::SetSize(1280, 720);
    ArmyBattleScene scene;
    ArmySceneOptions so;
    so.battle.seed = 7;
    std::string error;
    ASSERT_TRUE(scene.Build(so, error)) << error;
    BattleWatch watch = BuildBattleWatch(scene.world(), scene.controller(), nullptr, &scene.manager());
    ArmyFile army;
    const char* dir = std::getenv("SKIRMORA_CONTENT");
    ASSERT_TRUE(ArmyFile::Load(std::string(dir ? dir : "content") + "/Armies/Mixed20v20.json", army, error)) << error;
    ASSERT_TRUE(scene.Start(ArmyFileDeal(army), 7, error)) << error;
    GameController& gc = scene.controller();

    scene.world().Frame(1.0f / 60.0f);
    EXPECT_EQ(watch.hud->blue_Txt->text, "20");
    EXPECT_EQ(watch.hud->red_Txt->text, "20");
    EXPECT_FLOAT_EQ(watch.hud->blueBar->fillAmount, 0.5f);
    EXPECT_FALSE(watch.afterBattle->shown());

    PlayToGameOver(scene.world(), gc);
    ASSERT_GT(gc.gameOverCalls, 0);
    uint64_t first = scene.session().StateHash();
    ASSERT_TRUE(watch.afterBattle->shown());
    EXPECT_EQ(watch.hud->blue_Txt->text, std::to_string(gc.GetRemainingBots(true)));
    const std::string blue = watch.afterBattle->blueColumns[0]->text;
    EXPECT_EQ(watch.afterBattle->blue_Txt->text.rfind(Tr("stats.blue"), 0), 0u);
    EXPECT_NE(watch.afterBattle->blue_Txt->text.find(KindTitle(ArmyName(watch.statistics->player().BestKind()))), std::string::npos);
    EXPECT_NE(blue.find(KindTitle("Knight")), std::string::npos);
    // One line a kind, then the side's total.
    const std::string& kinds = watch.afterBattle->redColumns[0]->text;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), '\n'), static_cast<long>(watch.statistics->enemy().kinds.size()));
    EXPECT_EQ(kinds.substr(kinds.rfind('\n') + 1), Tr("stats.all"));
    // Gold lost at the catalogue's prices.
    const SideStatistics& lost = watch.statistics->player().losses > 0 ? watch.statistics->player() : watch.statistics->enemy();
    EXPECT_GT(lost.goldLost, 0);
    // The chart: tall columns at the start, the loser's side gone at the end.
    auto height = [](host::Image* i) { return i->gameObject().GetComponent<host::RectTransform>()->sizeDelta.y; };
    EXPECT_FLOAT_EQ(height(watch.afterBattle->chartBlue.front()), 72.0f);
    EXPECT_FLOAT_EQ(height(watch.afterBattle->chartRed.front()), 72.0f);
    EXPECT_LT(std::min(height(watch.afterBattle->chartBlue.back()), height(watch.afterBattle->chartRed.back())), 1.0f);

    // Watch again deals the same seed into the same world: the same battle bit for bit, and the
    // same statistics.
    bool asked = false;
    watch.afterBattle->onWatchAgain = [&] { asked = scene.session().Deal(7, error); };
    watch.afterBattle->watchAgain_Btn->onClick.Invoke();
    EXPECT_TRUE(asked) << error;
    EXPECT_FALSE(watch.afterBattle->shown());
    scene.world().Frame(1.0f / 60.0f);
    EXPECT_EQ(watch.hud->blue_Txt->text, "20");
    EXPECT_FALSE(watch.afterBattle->shown());
    PlayToGameOver(scene.world(), gc);
    EXPECT_EQ(scene.session().StateHash(), first);
    EXPECT_TRUE(watch.afterBattle->shown());
    EXPECT_EQ(watch.afterBattle->blueColumns[0]->text, blue);
}
