// Ranged battle scenario: 500 archers per side march into reach and trade volleys.
#include <algorithm>
#include <string>

#include "Bench.h"
#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "host/core/Host.h"

namespace {

using namespace game;

// 20 ranks of 25 archers per side, 56 units apart at the start: each side marches into reach.
std::string ArcherArmy() {
    // Both sides are built in one pass as two separate lists, which are joined only at the end, so
    // each archer has an exact mirror image on the other side.
    std::string s = "{\"player\": [";
    std::string e = "], \"enemy\": [";
    bool first = true;
    for (int rank = 0; rank < 20; ++rank)
        for (int file = 0; file < 25; ++file) {
            // Ranks run from x = 28 to 28 + 19 * 1.2 = 50.8. The value stays positive, so the
            // player entry below can mirror it by putting a minus sign in front of the text.
            std::string x = std::to_string(28.0f + rank * 1.2f);
            std::string z = std::to_string(-30.0f + file * 2.5f);
            // JSON allows no comma before the first element or after the last, so the separator is
            // empty for the very first pair and goes in front of each later one.
            std::string sep = first ? "" : ", ";
            first = false;
            s += sep + "{\"kind\": \"Bow\", \"x\": -" + x + ", \"z\": " + z + "}";
            e += sep + "{\"kind\": \"Bow\", \"x\": " + x + ", \"z\": " + z + "}";
        }
    return s + e + "]}";
}

// Counts copies whose object exists and is active in the scene; those parked in a pool are in its
// list too but add nothing. A null pool is skipped.
int InFlight(const BasicPoolManager* const* pools, int n) {
    int live = 0;
    for (int i = 0; i < n; ++i)
        if (pools[i])
            for (const auto& d : pools[i]->list) live += d.go && d.go->activeInHierarchy() ? 1 : 0;
    return live;
}

}  // namespace

SKIRMORA_BENCH(battle_archers) {
    const float dt = 1.0f / 60.0f;
    const int frames = 60 * 25;  // the march, the volleys and most of the dying
    // Higher than a real total, so the first run replaces it and fills the figures below.
    double bestMs = 1e300;
    int peak = 0, copies = 0, deaths = 0;
    long long allocsAfterWarmup = 0;
    for (int run = 0; run < bench::Runs(); ++run) {
        ArmyFile army;
        std::string error;
        if (!ArmyFile::Parse(ArcherArmy(), army, error)) {
            bench::Report("battle_archers").text("error", error);
            return;
        }
        TemplateArmies armies(army);
        BattleSession runner;
        if (!runner.Setup(armies, BattleSettings(), error)) {
            bench::Report("battle_archers").text("error", error);
            return;
        }
        // Zeroed first, so a weapon kind without a tagged pool object stays null, which InFlight
        // accepts. The lookup comes after Setup and is repeated per run because each run has its
        // own session.
        const BasicPoolManager* pools[WeaponRanged::kKindCount] = {};
        for (int i = 0; i < WeaponRanged::kKindCount; ++i)
            if (host::GameObject* g = host::GameObject::FindWithTag(
                    WeaponRanged::PoolTag(static_cast<WeaponRanged::RangedWeaponType>(i))))
                pools[i] = g->GetComponent<BasicPoolManager>();
        double total = 0.0;
        int runPeak = 0;
        long long allocs0 = 0;
        for (int f = 0; f < frames; ++f) {
            // The counter is read at frame 750 of 1500, so the difference taken after the loop
            // leaves out the growth of the first half.
            if (f == frames / 2) allocs0 = bench::AllocationCount();
            double t0 = bench::NowMs();
            runner.Step();
            total += bench::NowMs() - t0;
            // Counted after the clock has been read, so walking the pools does not add to the step
            // time.
            runPeak = std::max(runPeak, InFlight(pools, WeaponRanged::kKindCount));
        }
        long long allocs = bench::AllocationCount() - allocs0;
        // The figures are replaced together, so the report describes one run, the fastest, rather
        // than mixing several.
        if (total < bestMs) {
            bestMs = total;
            peak = runPeak;
            copies = static_cast<int>(pools[0]->list.size());
            deaths = runner.controller().playerBotsDied + runner.controller().enemyBotsDied;
            allocsAfterWarmup = allocs;
        }
    }
    bench::Report("battle_archers")
        .integer("units", 1000)
        .integer("frames", frames)
        .num("ms_per_frame", bestMs / frames)
        .integer("projectiles_in_flight", peak)
        .integer("arrow_copies", copies)
        .integer("deaths", deaths)
        .integer("allocations_second_half", allocsAfterWarmup);
}
