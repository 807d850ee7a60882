// Battle aids and summons bought with a video during a campaign battle: they act on the
// battle's live roster at the moment the reward arrives.
#include "GameKit.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/services/Constant.h"
#include "game/shop/GamePlayerUnlock.h"
#include "host/platform/Loop.h"
#include "host/ui/Ui.h"

using gamekit::FlowTest;
using gamekit::Game;

namespace {
int Living(game::GameController& gc, bool isPlayer) {
    int n = 0;
    for (const auto& e : gc.bots)
        if (e.second && e.second->isPlayer == isPlayer && e.second->playerMovement && !e.second->playerMovement->isDead)
            ++n;
    return n;
}
}  // namespace

TEST_F(FlowTest, ASummonJoinsTheRosterAndCountsHerdImmunityShieldsAndTheWipeWinsTheBattle) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for herd_Btn 2\n"));
    game::GameController& gc = *g.ui().gc;
    ASSERT_TRUE(gc.canPlay);
    const int players = gc.allPlayerBots;
    const size_t roster = gc.bots.size();

    // The summon: one more unit on the player's side, counted, its button resting 15 s.
    ASSERT_TRUE(g.Play("tap summon_Btn\nwait 1.2\nexpect-hidden summon_Btn\n"));
    EXPECT_EQ(gc.allPlayerBots, players + 1);
    ASSERT_EQ(gc.bots.size(), roster + 1);
    const game::BotInfo* boss = gc.bots.entries().back().second;
    EXPECT_TRUE(boss->isPlayer);
    EXPECT_EQ(boss->army, game::Army::FireDragon);
    EXPECT_TRUE(g.ui().level_Manager->bots.SameAs(gc.bots)) << "one live roster, not a copy";

    // Herd immunity: every player unit of the roster, the boss too, gets 999999 more health.
    std::vector<float> before;
    for (const auto& e : gc.bots)
        if (e.second->isPlayer) before.push_back(e.second->playerMovement->m_health);
    ASSERT_TRUE(g.Play("tap herd_Btn\nwait 1.2\n"));
    size_t i = 0;
    for (const auto& e : gc.bots)
        if (e.second->isPlayer) {
            const float was = before[i++];
            EXPECT_GE(e.second->playerMovement->m_health, was + 999999.0f - 200.0f) << e.first;
        }

    // The wipe: every living enemy dies, and the battle ends as a win.
    ASSERT_GT(Living(gc, false), 0);
    ASSERT_TRUE(g.Play("tap wipe_Btn\nwait 1.2\n"));
    EXPECT_EQ(Living(gc, false), 0);
    ASSERT_TRUE(g.Play("wait-for GameOver_Gui/Panel/menu_Btn 10\nwait 2.5\nexpect-text result_Txt Victory\n"));
}

TEST_F(FlowTest, TheSummonButtonComesBackAfterItsRest) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for summon_Btn 2\n"));
    host::GameObject* button = g.world().Find("summon_Btn");
    ASSERT_NE(button, nullptr);
    // The button's own state: the panel itself goes once the battle is over.
    // The video takes a second; the rest starts with the summon.
    ASSERT_TRUE(g.Play("tap summon_Btn\nwait 1.2\nwait 14.6\n"));
    EXPECT_FALSE(button->activeSelf());
    ASSERT_TRUE(g.Play("wait 0.5\n"));
    EXPECT_TRUE(button->activeSelf());
}

// A troop toggle's video unlock lifts its overlay for the run where the channel offers videos,
// and leaves it in place where it does not.
TEST(VideoUnlock, LiftsTheOverlayOnlyWhereTheChannelOffersVideos) {
    for (bool offered : {false, true}) {
        host::World world;
        world.MakeCurrent();
        auto& bridge = world.CreateObject("Constant").AddComponent<game::Constant>();
        bridge.testReward = offered;
        auto& toggle = world.CreateObject("kind_Toggle").AddComponent<host::Toggle>();
        toggle.interactable = false;
        auto& overlay = world.CreateObject("Lock_Panel", &toggle.transform());
        auto& unlock = overlay.AddComponent<game::GamePlayerUnlock>();
        unlock.LockPanel = &overlay;
        unlock.T = &toggle;
        unlock.UnLock();
        host::HeadlessLoop::RunSeconds(world, 1.2, 1.0f / 60.0f);
        EXPECT_EQ(toggle.interactable, offered) << offered;
        EXPECT_EQ(overlay.activeSelf(), !offered) << offered;
        EXPECT_EQ(bridge.videoPending(), false);
    }
}
