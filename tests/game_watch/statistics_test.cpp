// After-battle statistics over real battles: kills and losses balance, damage is credited to
// the kinds that dealt it, gold lost follows the prices, and the living are counted over time.
#include <gtest/gtest.h>

#include "game/watch/BattleStatistics.h"
#include "support/Content.h"
#include "support/WatchedBattle.h"

using namespace game;
using watch_test::ReadContent;
using watch_test::WatchedBattle;

namespace {

// Plays the army's battle to its game over, counted by a statistics keeper.
struct CountedBattle {
    WatchedBattle b;
    BattleStatistics* stats = nullptr;
    bool Play(const std::string& army) {
        if (!b.Build(army.c_str())) return false;
        stats = &b.world().CreateObject("Statistics").AddComponent<BattleStatistics>();
        stats->priceOf = [](Army k) { return k == Army::Knight ? 300 : 100; };
        b.Deal();
        for (int i = 0; i < 60 * 300 && b.gc->gameOverCalls == 0; ++i) b.world().Frame(1.0f / 60.0f);
        b.world().Frame(1.0f / 60.0f);
        return b.gc->gameOverCalls > 0;
    }
};
}  // namespace

TEST(BattleStatistics, KillsBalanceLossesAndEveryKindIsAccounted) {
    for (const char* file : {"Armies/Mixed20v20.json", "Armies/ArchersAndKnights.json", "Armies/FireDragonRaid.json"}) {
        CountedBattle c;
        ASSERT_TRUE(c.Play(ReadContent(file))) << file;
        c.stats->Collect();
        const SideStatistics& p = c.stats->player();
        const SideStatistics& e = c.stats->enemy();
        EXPECT_EQ(p.losses, c.b.gc->playerBotsDied) << file;
        EXPECT_EQ(e.losses, c.b.gc->enemyBotsDied) << file;
        EXPECT_EQ(p.kills + e.selfLosses, e.losses) << file;
        EXPECT_EQ(e.kills + p.selfLosses, p.losses) << file;
        EXPECT_GT(p.losses + e.losses, 0) << file;
        // Almost every death has a killer: only blasts of a unit's own make a loss without one.
        EXPECT_LE(p.selfLosses + e.selfLosses, (p.losses + e.losses) / 10) << file;
        std::printf("%s: blue %d kills %d losses (%d self) %.0f damage, red %d kills %d losses (%d self) %.0f damage\n", file, p.kills, p.losses, p.selfLosses, p.damage, e.kills, e.losses, e.selfLosses, e.damage);
        for (const SideStatistics* s : {&p, &e}) {
            int kills = 0, losses = 0, gold = 0, fielded = 0;
            float damage = 0;
            for (const KindStatistics& k : s->kinds) {
                EXPECT_NE(k.kind, Army::None) << file;
                EXPECT_LE(k.losses, k.fielded);
                EXPECT_EQ(k.goldLost, k.losses * (k.kind == Army::Knight ? 300 : 100));
                kills += k.kills;
                losses += k.losses;
                gold += k.goldLost;
                damage += k.damage;
                fielded += k.fielded;
            }
            EXPECT_EQ(kills, s->kills);
            EXPECT_EQ(losses, s->losses);
            EXPECT_EQ(gold, s->goldLost);
            EXPECT_NEAR(damage, s->damage, 1e-2f * (1 + s->damage));
            EXPECT_EQ(fielded, s->fielded);
        }
        // A side that killed did damage; its best kind is one that killed most.
        const SideStatistics& winner = p.kills >= e.kills ? p : e;
        EXPECT_GT(winner.damage, 0) << file;
        const KindStatistics* best = winner.Find(winner.BestKind());
        ASSERT_TRUE(best);
        for (const KindStatistics& k : winner.kinds) EXPECT_LE(k.kills, best->kills);

        // The living, second by second: from the full armies down to what was left.
        const auto& alive = c.stats->aliveOverTime;
        ASSERT_GE(alive.size(), 2u);
        EXPECT_EQ(alive.front()[0], p.fielded);
        EXPECT_EQ(alive.front()[1], e.fielded);
        EXPECT_EQ(alive.back()[0], p.fielded - p.losses);
        EXPECT_EQ(alive.back()[1], e.fielded - e.losses);
        for (size_t i = 1; i < alive.size(); ++i) {
            EXPECT_LE(alive[i][0], alive[i - 1][0]);
            EXPECT_LE(alive[i][1], alive[i - 1][1]);
        }
        EXPECT_NEAR(static_cast<float>(alive.size()), c.stats->battleSeconds, 3.0f) << file;
    }
}
