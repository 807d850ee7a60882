// Whole melee battles run headless: wall time per simulated second, and heap allocations per
// frame once the armies are engaged (the battle's hot paths should allocate nothing).
#include <string>

#include "Bench.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"

namespace {

// Places both sides in ranks of ten, mirrored across x = 0. Ranks are 2 apart going back from 12,
// and files 3 apart from -13.5 to 13.5. Unit 25, for example, is in rank 2, file 5: x = 16, z =
// 1.5.
game::ArmyFile Lines(int perSide) {
    const game::Army kinds[] = {game::Army::Knight, game::Army::Sword2H, game::Army::Axe, game::Army::Spear,
                                game::Army::Samurai, game::Army::Viking, game::Army::Boxer, game::Army::Hammer};
    game::ArmyFile a;
    for (int i = 0; i < perSide; ++i) {
        float x = 12.0f + 2.0f * static_cast<float>(i / 10);
        float z = -13.5f + 3.0f * static_cast<float>(i % 10);
        a.player.push_back({kinds[i % 8], false, -x, z});
        // The shift by three gives each unit a different kind opposite it: the Knight at index 0
        // faces a Spear.
        a.enemy.push_back({kinds[(i + 3) % 8], false, x, z});
    }
    return a;
}

void RunBattle(const char* name, int perSide) {
    game::ArmyFile army = Lines(perSide);
    double msPerSimSecond = 0.0, allocPerFrame = 0.0;
    game::BattleRecord last;
    // Battles may end at different times, so each run's wall time is divided by the seconds it
    // simulated before the runs are compared.
    msPerSimSecond = bench::BestOf([&] {
        game::TemplateArmies armies(army);
        game::BattleSession session;
        std::string error;
        game::BattleSettings settings;
        settings.maxSeconds = 60.0;
        session.Setup(armies, settings, error);
        // Overwritten by every run, so the result and game_over_at come from the last run, not the
        // fastest.
        last = session.RunToEnd();
        return last.wallMs / last.simSeconds;
    });
    {
        // Allocations over 5 s of fighting, after 10 s to close in and warm every pool.
        game::TemplateArmies armies(army);
        game::BattleSession session;
        std::string error;
        session.Setup(armies, game::BattleSettings{}, error);
        // The step counts stand for 10 s and 5 s only at 60 steps a second. This session uses the
        // default settings, so a change to the default step changes both spans.
        for (int i = 0; i < 600; ++i) session.Step();
        long long a0 = bench::AllocationCount();
        for (int i = 0; i < 300; ++i) session.Step();
        allocPerFrame = static_cast<double>(bench::AllocationCount() - a0) / 300.0;
    }
    bench::Report(name)
        .integer("units", 2 * perSide)
        .num("ms_per_sim_second", msPerSimSecond)
        .num("allocations_per_frame", allocPerFrame)
        .text("result", last.gameOver ? game::BattleResultName(last.result) : "None")
        .num("game_over_at", last.gameOverAt);
}

}  // namespace

SKIRMORA_BENCH(battle_melee_20v20) { RunBattle("battle_melee_20v20", 20); }
SKIRMORA_BENCH(battle_melee_100v100) { RunBattle("battle_melee_100v100", 100); }
