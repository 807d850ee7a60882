// Fair sides: equal armies win equally often on either side, whatever order their units were
// created, updated or resolved in (the enemy's units are created first here, as the army
// manager spawns them). Each case plays a few hundred seeds with both lines placed a little
// differently per seed, and fails when one side's share of the decided battles would be
// improbable for a fair coin (two-sided p < 0.001).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "game/battle/BattleSession.h"

using namespace game;

namespace {

// Two-sided p-value of `a` heads in `a + b` throws of a fair coin (normal approximation with
// continuity correction; the counts here are in the hundreds).
double FairCoinP(int a, int b) {
    double n = a + b;
    if (n == 0) return 1.0;
    double z = (std::fabs(a - n / 2.0) - 0.5) / std::sqrt(n / 4.0);
    return z <= 0 ? 1.0 : std::erfc(z / std::sqrt(2.0));
}

// `perSide` units of `kind` in mirrored lines, each unit moved by up to half a metre per seed.
ArmyFile Lines(Army kind, int perSide, uint64_t seed) {
    std::mt19937 jitter(static_cast<uint32_t>(seed));
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    ArmyFile a;
    for (int i = 0; i < perSide; ++i) {
        float x = 10.0f + 2.0f * static_cast<float>(i / 5), z = -6.0f + 3.0f * static_cast<float>(i % 5);
        a.player.push_back({kind, false, -x + d(jitter), z + d(jitter)});
        a.enemy.push_back({kind, false, x + d(jitter), z + d(jitter)});
    }
    return a;
}

struct Case {
    Army kind;
    int perSide, seeds;
    // Two lone shooters see the same distance, so they come into reach, shoot and fall in the
    // same frames: every such duel is a draw.
    bool alwaysDrawn = false;
};

class FairSides : public ::testing::TestWithParam<Case> {};

TEST_P(FairSides, EqualArmiesWinEquallyOftenOnEitherSide) {
    const Case c = GetParam();
    int player = 0, enemy = 0, draws = 0;
    for (int seed = 1; seed <= c.seeds; ++seed) {
        BattleSession session;
        BattleSettings settings;
        settings.seed = static_cast<uint64_t>(seed);
        settings.maxSeconds = 120.0;
        std::string error;
        ASSERT_TRUE(session.Setup(Lines(c.kind, c.perSide, settings.seed), settings, error)) << error;
        BattleRecord r = session.RunToEnd();
        if (!r.gameOver || r.result == BattleResult::Draw)
            ++draws;
        else
            ++(r.result == BattleResult::Win ? player : enemy);
    }
    double p = FairCoinP(player, enemy);
    EXPECT_GT(p, 0.001) << ArmyName(c.kind) << " " << c.perSide << " a side: player " << player << ", enemy "
                        << enemy << ", draws " << draws;
    if (c.alwaysDrawn)
        EXPECT_EQ(draws, c.seeds);
    else
        EXPECT_GT(player + enemy, c.seeds / 4) << "most battles are decided";
}

INSTANTIATE_TEST_SUITE_P(Battle, FairSides,
                         ::testing::Values(Case{Army::Knight, 1, 400}, Case{Army::Knight, 10, 200},
                                           Case{Army::Bow, 1, 100, true}, Case{Army::Bow, 10, 200}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(ArmyName(i.param.kind)) + std::to_string(i.param.perSide) + "v" +
                                    std::to_string(i.param.perSide);
                         });

}  // namespace
