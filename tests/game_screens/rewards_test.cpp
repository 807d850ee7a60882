// Coins paid after a battle: the table of rewards and the video offer's bounds, the game-over
// video and the follow rewards.
#include <gtest/gtest.h>

#include "GameKit.h"
#include "game/screens/Rewards.h"

using game::BattleResult;
using game::GameMode;

TEST(Rewards, TableByModeAndResultWithTheOfferClamped) {
    struct Case {
        GameMode mode;
        BattleResult result;
        int index;
        bool boss;
        int bossReward;
        int reward, offer;
    };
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
    EXPECT_EQ(game::CountedReward(38, 0.5f, 1.0f), 19);
    EXPECT_EQ(game::CountedReward(38, 1.0f, 1.0f), 38);
    EXPECT_EQ(game::CountedReward(38, 7.0f, 1.0f), 38);
    EXPECT_EQ(game::CountedReward(38, 0.3f, 0.0f), 38);
}

using gamekit::FlowTest;
using gamekit::Game;

// The game-over video pays the offer once, saved at once; the used button rests dimmed.
TEST_F(FlowTest, TheGameOverVideoPaysTheOfferOnceAfterTheTestChannelsWait) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle +
                       "wait-for GameOver_Gui/Panel/consumables_Btn 120\nwait 2.5\n"));
    const int before = host::Prefs::GetInt("Consumables");
    const int offer = g.ui().gameOver_Gui.finalReward;
    ASSERT_GE(offer, 50);
    const long saves = host::Prefs::saveCount();
    ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/consumables_Btn\nwait 0.5\nexpect-text toastMessage_Txt test mode\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), before) << "nothing before the video is watched";
    ASSERT_TRUE(g.Play("wait 0.7\nexpect-text GameOver_Gui/Panel/Coins/consumables_Txt Coins " +
                       std::to_string(before + offer) + "\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), before + offer);
    EXPECT_GT(host::Prefs::saveCount(), saves);
    EXPECT_FALSE(g.ui().gameOver_Gui.consumables_Btn->interactable);
    ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/consumables_Btn\nwait 1.2\n"));
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), before + offer) << "a used button pays nothing more";
}

// Each follow reward pays once; its button is gone then and after a restart.
TEST_F(FlowTest, AFollowRewardPaysOnceAndItsButtonStaysGone) {
    {
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 5\nwait 0.4\n"
                           "tap facebookReward_Btn\nexpect-hidden facebookReward_Btn\nexpect-shown twitterReward_Btn\n"));
        EXPECT_EQ(host::Prefs::GetInt("Consumables"), 250 + g.ui().shop_Gui.rewardSocialMedia);
        EXPECT_EQ(host::Prefs::GetInt("FacebookReward"), 0);
    }
    Game again;
    ASSERT_TRUE(again.Play(std::string(Game::kAgainToMainMenu) +
                           "tap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 5\nwait 0.4\n"
                           "expect-hidden facebookReward_Btn\nexpect-shown twitterReward_Btn\n"));
}
