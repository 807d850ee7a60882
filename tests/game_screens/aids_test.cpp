// Battle aids and summons bought with a video during a campaign battle: they act on the
// battle's live roster at the moment the reward arrives.
#include "GameKit.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/services/Constant.h"
#include "game/shop/BattleAids.h"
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

// The battle screen as it shows, every canvas at once (its own buttons, the aids' column, the
// camera's sticks): on a wide screen and an upright phone nothing a finger presses covers
// another, and all of it is on the screen, the summon's resting stand-in too.
TEST_F(FlowTest, TheBattleScreensControlsCoverNoOtherControl) {
    for (auto size : {std::pair{1280, 720}, std::pair{720, 1560}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        host::Prefs::DeleteAll();
        Game g("overseas", size.first, size.second);
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for summon_Btn 2\n"));
        for (bool resting : {false, true}) {
            if (resting) ASSERT_TRUE(g.Play("tap summon_Btn\nwait 1.2\nexpect-shown summonRest\n"));
            const auto shown = gamekit::ShownControls(g.world(), [](host::GameObject& o) {
                return (o.name.find("Stick") != std::string::npos && !o.GetComponent<host::Text>()) || o.name == "summonRest";
            });
            ASSERT_GT(shown.size(), 6u);
            for (size_t i = 0; i < shown.size(); ++i) {
                const host::Rect& r = shown[i].second;
                EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= size.first + 0.5f && r.yMax() <= size.second + 0.5f)
                    << shown[i].first << " reaches off the screen";
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(gamekit::Overlap(r, shown[j].second)) << shown[i].first << " covers " << shown[j].first;
            }
        }
    }
}

// A summoned unit belongs to its battle: however the battle is left, it goes back to its pool,
// and the next battle starts with the summon button, not with the rest of the last one.
TEST_F(FlowTest, SummonedUnitsGoWithTheirBattleAndTheNextBattleHasTheSummonButton) {
    const std::string wipeToGameOver = "tap wipe_Btn\nwait 1.2\nwait-for GameOver_Gui/Panel/restart_Btn 10\nwait 2.5\n";
    const std::string toMenuAndBattle = "wait-for playLevels_Btn 3\nwait 0.3\n" + std::string(Game::kToBattle);
    const struct {
        const char* way;
        std::string leave, next;
    } ways[] = {
        {"the pause screen's menu", "tap pause_Btn\ntap Pause_Gui/Panel/menu_Btn\n", toMenuAndBattle},
        {"the next level", wipeToGameOver + "tap GameOver_Gui/Panel/restart_Btn\n",
         "wait-for startGame_Btn 3\nwait 0.3\ntap quickArmy_Btn\ntap startGame_Btn\nwait-for pause_Btn 3\nwait 0.3\n"},
        {"the game over's menu", wipeToGameOver + "tap GameOver_Gui/Panel/menu_Btn\n", toMenuAndBattle},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        host::Prefs::DeleteAll();
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for summon_Btn 2\n"));
        game::BattleAids& aids = *g.ui().gameObject().GetComponent<game::BattleAids>();
        ASSERT_TRUE(g.Play("tap summon_Btn\nwait 1.2\nexpect-hidden summon_Btn\nexpect-text rest_Txt 15\nwait 1\nexpect-text rest_Txt 14\n"));
        ASSERT_EQ(aids.summoned().size(), 1u);
        game::PlayerMovement* boss = aids.summoned()[0];
        ASSERT_TRUE(g.Play(w.leave + "wait 0.5\n"));
        EXPECT_FALSE(boss->gameObject().activeSelf()) << "back in its pool";
        EXPECT_TRUE(aids.summoned().empty());
        ASSERT_TRUE(g.Play(w.next + "expect-shown summon_Btn\nexpect-hidden summonRest\n"));
        // The same boss can be summoned again at once.
        ASSERT_TRUE(g.Play("tap summon_Btn\nwait 1.2\nexpect-hidden summon_Btn\n"));
        EXPECT_EQ(aids.summoned().size(), 1u);
    }
}

// The summoned units' own end: each still standing dies as a unit does, counted by the battle,
// so one summoned boss left alone on the player's side ends the battle when it falls.
TEST_F(FlowTest, DeathAllKillsTheSummonedUnitsStillStanding) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for summon_Btn 2\ntap summon_Btn\nwait 1.2\n"));
    game::GameController& gc = *g.ui().gc;
    game::BattleAids& aids = *g.ui().gameObject().GetComponent<game::BattleAids>();
    ASSERT_EQ(aids.summoned().size(), 1u);
    const int died = gc.playerBotsDied;
    aids.DeathAll();
    EXPECT_TRUE(aids.summoned()[0]->isDead);
    EXPECT_EQ(gc.playerBotsDied, died + 1);
    aids.DeathAll();
    EXPECT_EQ(gc.playerBotsDied, died + 1) << "a dead unit dies once";
}

// Aids act on a battle of the player's own: online each device plays the room's battle by
// itself (an aid on one would part the two), and a battle watched again replays its own aids.
TEST_F(FlowTest, TheAidsAreNotOfferedOnlineNorWhileABattleIsWatchedAgain) {
    {
        // A battle the room plays (set here on a running one, the rest of online play aside).
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for herd_Btn 2\n"));
        g.ui().level_Manager->gameMode = game::GameMode::Multiplayer;
        ASSERT_TRUE(g.Play("wait 0.1\nexpect-hidden herd_Btn\nexpect-hidden summon_Btn\n"));
        g.ui().level_Manager->gameMode = game::GameMode::Levels;
    }
    host::Prefs::DeleteAll();
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for herd_Btn 2\n"
                       "tap wipe_Btn\nwait 1.2\nwait-for GameOver_Gui/Panel/restart_Btn 10\nwait 2.5\n"));
    ASSERT_TRUE(g.Play("tap stats_Btn\nwait 0.4\ntap watchAgain_Btn\nwait-for pause_Btn 3\nwait 0.5\n"));
    EXPECT_TRUE(g.ui().watchingAgain);
    EXPECT_TRUE(g.ui().gc->canPlay);
    ASSERT_TRUE(g.Play("expect-hidden herd_Btn\nexpect-hidden summon_Btn\n"));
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
