// Coins paid after a battle: the table of rewards and the video offer's bounds, the game-over
// video and the follow rewards.
#include <gtest/gtest.h>

#include "GameKit.h"
#include "game/screens/BonusPanels.h"
#include "game/screens/MainScene.h"
#include "game/screens/OnlineFlow.h"
#include "game/services/Constant.h"
#include "host/platform/Loop.h"
#include "game/screens/Rewards.h"
#include "host/ui/Ui.h"

using game::BattleResult;
using game::GameMode;

// Checks what is paid, when, and that it is paid once. The table and the counting are plain
// functions called with numbers; the game-over, shop, lobby and gold cases play scripts on a Game,
// and the bonus panel runs in a small World built by hand. The video cases share a pattern: note
// the balance, start the video, find nothing paid after 0.5 s and the full sum a little later.
// Coins are read from the stored "Consumables", and a rise in Prefs::saveCount shows that a
// payment was also saved.
TEST(Rewards, TableByModeAndResultWithTheOfferClamped) {
    struct Case {
        GameMode mode;
        BattleResult result;
        int index;
        bool boss;
        int bossReward;
        int reward, offer;
    };
    // The plain level wins fit 20 coins plus 2 per index, so index 9 gives 20 + 2 * 9 = 38, with
    // the offer 100 above the reward. The boss win pays its bossReward of 500, where the same rule
    // would offer 600, hence the cap of 400.
    const Case cases[] = {
        {GameMode::Levels, BattleResult::Win, 0, false, 0, 20, 120},
        {GameMode::Levels, BattleResult::Win, 9, false, 0, 38, 138},
        {GameMode::Levels, BattleResult::Win, 4, true, 500, 500, 400},   // offer clamped down
        {GameMode::Levels, BattleResult::Defeat, 4, true, 500, 10, 60},  // a lost boss pays as any loss
        {GameMode::Levels, BattleResult::Draw, 3, false, 0, 10, 60},
        {GameMode::Custom, BattleResult::Win, 0, false, 0, 10, 50},      // offer raised to the minimum
        {GameMode::Multiplayer, BattleResult::Win, 0, false, 0, 150, 250},
        {GameMode::Multiplayer, BattleResult::Draw, 0, false, 0, 25, 150},
        {GameMode::Multiplayer, BattleResult::Defeat, 0, false, 0, 25, 150},
    };
    for (const Case& c : cases) {
        game::BattleReward r = game::RewardFor(c.mode, c.result, c.index, c.boss, c.bossReward);
        EXPECT_EQ(r.reward, c.reward) << int(c.mode) << "/" << int(c.result) << " level " << c.index;
        EXPECT_EQ(r.offer, c.offer) << int(c.mode) << "/" << int(c.result) << " level " << c.index;
    }
}

TEST(Rewards, CountingReachesTheRewardExactlyAndNeverPassesIt) {
    EXPECT_EQ(game::CountedReward(38, 0.0f, 1.0f), 0);
    // Halfway through the duration half the reward shows: 38 * 0.5 = 19.
    EXPECT_EQ(game::CountedReward(38, 0.5f, 1.0f), 19);
    EXPECT_EQ(game::CountedReward(38, 1.0f, 1.0f), 38);
    // Time running past the duration, as a late frame does, must stay at the full reward.
    EXPECT_EQ(game::CountedReward(38, 7.0f, 1.0f), 38);
    // A zero duration gives the full reward at once, whatever the time.
    EXPECT_EQ(game::CountedReward(38, 0.3f, 0.0f), 38);
}

using gamekit::FlowTest;
using gamekit::Game;

// The game-over video pays the offer once, saved at once; the used button rests dimmed.
TEST_F(FlowTest, TheGameOverVideoPaysTheOfferOnceAfterTheTestChannelsWait) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle +
                       "wait-for GameOver_Gui/Panel/consumables_Btn 120\nwait 2.5\n"));
    // Read once the game-over panel is up and has had time to settle, so the difference checked
    // below is the video's payment alone.
    const int before = host::Prefs::GetInt("Consumables");
    const int offer = g.ui().gameOver_Gui.finalReward;
    // 50 is the smallest offer in the table above; an offer of 0 would make a paid video look the
    // same as an unpaid one.
    ASSERT_GE(offer, 50);
    const long saves = host::Prefs::saveCount();
    // Half a second in, the test channel's notice shows while the video still counts as unwatched.
    ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/consumables_Btn\nwait 0.5\nexpect-text toastMessage_Txt test mode\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), before) << "nothing before the video is watched";
    // 1.2 s after the tap in total; the panel's coin label has to follow the stored balance.
    ASSERT_TRUE(g.Play("wait 0.7\nexpect-text GameOver_Gui/Panel/Coins/consumables_Txt Coins " +
                       std::to_string(before + offer) + "\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), before + offer);
    EXPECT_GT(host::Prefs::saveCount(), saves);
    EXPECT_FALSE(g.ui().gameOver_Gui.consumables_Btn->interactable);
    // Waits the same 1.2 s that was enough for the first payment, so a second one would have
    // arrived by the check.
    ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/consumables_Btn\nwait 1.2\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), before + offer) << "a used button pays nothing more";
}

// Each follow reward pays once; its button is gone then and after a restart.
TEST_F(FlowTest, AFollowRewardPaysOnceAndItsButtonStaysGone) {
    {
        // This Game lives in its own block and is gone before the next is built, so the second one
        // can know of the reward only through what was stored.
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 5\nwait 0.4\n"
                           "tap facebookReward_Btn\nexpect-hidden facebookReward_Btn\nexpect-shown twitterReward_Btn\n"));
        // 250 is the balance before the reward, so one payment and no other coins are expected.
        EXPECT_EQ(host::Prefs::GetInt("Consumables"), 250 + g.ui().shop_Gui.rewardSocialMedia);
        // The flag works downwards: it is 0 once the reward has been taken.
        EXPECT_EQ(host::Prefs::GetInt("FacebookReward"), 0);
    }
    Game again;
    ASSERT_TRUE(again.Play(std::string(Game::kAgainToMainMenu) +
                           "tap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 5\nwait 0.4\n"
                           "expect-hidden facebookReward_Btn\nexpect-shown twitterReward_Btn\n"));
}

// The online lobby's daily reward: a star per online win counted, the button open from the
// fifth, the collection saved at once (500 coins, that day's midnight, no wins), and the
// count-down to 24 hours after that midnight, after which the how-to-earn view comes back.
TEST_F(FlowTest, TheDailyRewardOpensAtFiveWinsPaysOnceAndCountsDownToTheNextDay) {
    using game::persistence::DateTime;
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playMultiplayer_Btn\nwait-for dailyReward_Btn 3\nwait 0.3\n"
                       "expect-hidden counterPanel\n"));
    game::Ui_Manager& ui = g.ui();
    ASSERT_NE(ui.multiplayerConnect_Gui, nullptr);
    game::MultiplayerConnect_Gui& lobby = *ui.multiplayerConnect_Gui;
    ASSERT_EQ(lobby.StarImages.size(), 5u);
    // A star has no flag of its own; it counts as lit when its picture is the star_On sprite.
    auto starsOn = [&lobby] {
        int n = 0;
        for (host::Image* s : lobby.StarImages) n += s->sprite == lobby.star_On;
        return n;
    };
    // Leaves the lobby and enters it again, because the reward button takes up a new win count
    // when the lobby opens. The result goes back to the caller to be asserted.
    auto reopen = [&g] { return g.Play("back\nwait 0.6\ntap playMultiplayer_Btn\nwait-for dailyReward_Btn 3\nwait 0.3\n"); };
    EXPECT_EQ(starsOn(), 0);
    EXPECT_FALSE(lobby.dailyReward_Btn->interactable);
    EXPECT_TRUE(lobby.exclamationImg->activeSelf());
    for (int i = 0; i < 4; ++i) ui.CheckAddDailyWinMultiplayer();
    // The stars follow the count at once, without reopening the lobby, unlike the button.
    EXPECT_EQ(starsOn(), 4);
    EXPECT_EQ(host::Prefs::GetInt("DailyWinsMultiplayer"), 4);
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(lobby.dailyReward_Btn->interactable) << "four wins are not enough";
    ui.CheckAddDailyWinMultiplayer();
    EXPECT_FALSE(lobby.dailyReward_Btn->interactable) << "the fifth opens it the next time the lobby opens";
    ASSERT_TRUE(reopen());
    EXPECT_TRUE(lobby.dailyReward_Btn->interactable);

    // Collected at 23:59:30: half a minute to wait.
    DateTime now{2026, 12, 25, 23, 59, 30};
    // The lambda holds now by reference, so assigning to now moves the game's date. The waits in
    // the scripts leave it alone.
    ui.clock = [&now] { return now; };
    const int coins = host::Prefs::GetInt("Consumables");
    const long saves = host::Prefs::saveCount();
    // The wait runs to 24 hours after the midnight that began December 25, which is December 26 at
    // 00:00:00; from 23:59:30 that leaves 30 seconds.
    ASSERT_TRUE(g.Play("tap dailyReward_Btn\nexpect-shown counterPanel\nexpect-hidden infoPanel\n"
                       "expect-text dailyRewardWait_Txt 00:00:30\nexpect-text MultiplayerConnect_Gui/Safe/Coins/consumables_Txt " +
                       std::to_string(coins + 500) + "\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), coins + 500);
    // The midnight of the collection day is stored, not the moment of the tap, so the next reward
    // depends on the date and not on the hour of collecting.
    EXPECT_EQ(host::Prefs::GetString("DailyReferenceTime"), "12/25/2026 00:00:00");
    // The wins are spent with the collection, so five new ones are needed for the next reward.
    EXPECT_EQ(host::Prefs::GetInt("DailyWinsMultiplayer"), 0);
    EXPECT_GT(host::Prefs::saveCount(), saves);
    EXPECT_FALSE(lobby.dailyReward_Btn->interactable);
    EXPECT_EQ(starsOn(), 0);
    EXPECT_FALSE(lobby.exclamationImg->activeSelf());
    now = {2026, 12, 25, 23, 59, 50};
    // Ten seconds remain at 23:59:50; the 1.1 s gives the label time to read the changed clock.
    ASSERT_TRUE(g.Play("wait 1.1\nexpect-text dailyRewardWait_Txt 00:00:10\n"));
    // No wins are counted while the count-down shows.
    ui.CheckAddDailyWinMultiplayer();
    EXPECT_EQ(host::Prefs::GetInt("DailyWinsMultiplayer"), 0);
    // One second past the stored midnight plus 24 hours, the first moment tried at which the
    // count-down is over.
    now = {2026, 12, 26, 0, 0, 1};
    ASSERT_TRUE(g.Play("wait 1.1\nexpect-hidden counterPanel\nexpect-shown infoPanel\n"));
    // The end of the wait brings back the view but not the reward: the win count is still 0, and
    // the balance stays as it was.
    EXPECT_FALSE(lobby.dailyReward_Btn->interactable);
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), coins + 500);
}

// The bonus panel pays 5000 coins after its video, saved at once, and closes a second later;
// the offer rest hides the offer for 30 s after a press on any of its buttons.
TEST(BonusPanels, TheBonusPaysAfterItsVideoAndClosesAndAnOfferRestsThirtySeconds) {
    // This case has no Game to prepare the storage, so it keeps Prefs in memory and empties them;
    // the checks below count from 0 coins.
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    host::Prefs::DeleteAll();
    host::World world;
    world.MakeCurrent();
    game::RegisterScreenTypes();
    host::GameObject& bridge = world.CreateObject("Constant");
    bridge.AddComponent<game::Constant>();
    auto& panel = world.CreateObject("ShowRewardPanel");
    auto& open = world.CreateObject("HandOpen", &panel.transform());
    auto& closed = world.CreateObject("HandClose", &panel.transform());
    // Begins with the closed hand showing, the state the panel has to return to when it closes.
    open.SetActive(false);
    auto& bonus = panel.AddComponent<game::ShowReward>();
    bonus.ShowRewardPanel = &panel;
    bonus.HandOpen = &open;
    bonus.HandClose = &closed;
    bonus.OpenReward();
    host::HeadlessLoop::RunSeconds(world, 0.5, 1.0f / 60.0f);
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), 0) << "nothing before the video is watched";
    const long saves = host::Prefs::saveCount();
    // 1.1 s since OpenReward, by which time the video has ended and the payment is in, yet the
    // panel is still open.
    host::HeadlessLoop::RunSeconds(world, 0.6, 1.0f / 60.0f);
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), 5000);
    EXPECT_GT(host::Prefs::saveCount(), saves);
    EXPECT_TRUE(open.activeSelf());
    EXPECT_FALSE(closed.activeSelf());
    // The closing delay counts from the payment, so these 1.1 s are enough to pass it.
    host::HeadlessLoop::RunSeconds(world, 1.1, 1.0f / 60.0f);
    EXPECT_FALSE(panel.activeSelf());
    // The hands are back as they were at the start, ready for another opening.
    EXPECT_TRUE(closed.activeSelf());
    EXPECT_FALSE(open.activeSelf());

    auto& offer = world.CreateObject("RewardProps");
    auto& holder = world.CreateObject("Offers");
    auto& button = world.CreateObject("offer_Btn", &holder.transform()).AddComponent<host::Button>();
    auto& rest = holder.AddComponent<game::GameReward>();
    rest.btns = {&button};
    rest.RewardProps = &offer;
    // One frame lets the new component start with its buttons set before the press arrives.
    host::HeadlessLoop::Run(world, 1, 1.0f / 60.0f);
    button.onClick.Invoke();
    EXPECT_FALSE(offer.activeSelf());
    // 29.8 s and then 0.3 s more put the two checks on either side of the 30 seconds.
    host::HeadlessLoop::RunSeconds(world, 29.8, 1.0f / 60.0f);
    EXPECT_FALSE(offer.activeSelf());
    host::HeadlessLoop::RunSeconds(world, 0.3, 1.0f / 60.0f);
    EXPECT_TRUE(offer.activeSelf());
    EXPECT_FALSE(rest.isShow);
}

// Gold for a video on the set-up screen: 300 more for the level once the video is watched.
TEST_F(FlowTest, GoldForAVideoAddsThreeHundredToTheLevelsGold) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playLevels_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
    const int gold = g.ui().level_Manager->availableGold;
    // Called directly instead of through a button; the script that follows only lets the time run.
    g.ui().GetMoney();
    ASSERT_TRUE(g.Play("wait 0.5\n"));
    EXPECT_EQ(g.ui().level_Manager->availableGold, gold) << "nothing before the video is watched";
    // 1.2 s after the request the video counts as watched. The label is checked here and the
    // level's own number below, as the two could drift apart.
    ASSERT_TRUE(g.Play("wait 0.7\nexpect-text toastMessage_Txt Gold reward received\nexpect-text gold_Txt " +
                       std::to_string(gold + 300) + "\n"));
    EXPECT_EQ(g.ui().level_Manager->availableGold, gold + 300);
}
