// Coins paid after a battle: the table of rewards and the video offer's bounds.
#include <gtest/gtest.h>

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
