// Whole battles through the army manager: profiling battles of growing size (every kind whose
// unit template loads, dealt out at random with a fixed seed) run for their first 60 simulated
// seconds headless, and the main scene's pool start-up.
#include <algorithm>
#include <string>

#include "Bench.h"
#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "host/core/Application.h"
#include "host/core/World.h"
#include "host/platform/Loop.h"

namespace {
using namespace game;

constexpr float kDt = 1.0f / 60.0f;
// 60 simulated seconds at 60 frames each, 3600 frames.
constexpr int kFrames = 60 * 60;

// Keeps the troop kinds whose inspector entry has a GO, in the table's order. The manager must
// come from a scene that has been built. The order matters, since the list is what ProfileDeal
// deals from.
std::vector<Army> AvailableKinds(Level_Manager& lm) {
    std::vector<Army> kinds;
    for (int k = 0; k < kTroopKindCount; ++k) {
        Army a = AllArmyKinds()[k].army;
        if (lm.ReturnArmyInspector(a)->GO) kinds.push_back(a);
    }
    return kinds;
}

struct ProfileRun {
    double wallMs = 0;
    int unitsPerSide = 0;
    host::FrameProfile phases;  // summed over the run
};

// Plays one battle in a scene of its own. Build has to come before Start, because the deal needs
// the manager's list of loaded kinds. Both are done before the clock starts, so wallMs covers the
// frames alone.
ProfileRun RunProfile(int wanted) {
    ProfileRun out;
    ArmyBattleScene scene;
    ArmySceneOptions options;
    options.battle.seed = 7;
    options.battle.dt = kDt;
    options.battle.maxSeconds = 1e9;  // every frame of the run, even past the game over
    std::string error;
    if (!scene.Build(options, error)) return out;
    Level_Manager& lm = scene.manager();
    ProfileSize size = ProfileSizeFor(wanted);
    if (!scene.Start(ProfileDeal(size.percent, size.sides, AvailableKinds(lm)), error)) return out;
    // Counts the units really fielded on the player's side; this, and not the wanted size, is what
    // the report shows.
    for (const auto& e : scene.controller().bots)
        if (e.second->isPlayer) ++out.unitsPerSide;
    host::World& world = scene.world();
    double t0 = bench::NowMs();
    for (int f = 0; f < kFrames; ++f) {
        world.Frame(kDt);
        // The profile describes the last frame only, so it has to be added up after each one.
        const host::FrameProfile& p = world.lastProfile();
        out.phases.fixedMs += p.fixedMs;
        out.phases.updateMs += p.updateMs;
        out.phases.routinesMs += p.routinesMs;
        out.phases.animateMs += p.animateMs;
        out.phases.lateMs += p.lateMs;
    }
    out.wallMs = bench::NowMs() - t0;
    return out;
}
}  // namespace

SKIRMORA_BENCH(battle_dealt) {
    host::Application::SetHeadless(true);
    for (int wanted : {100, 250, 500, 1000, 2000}) {
        // Big battles take long; their single run varies little.
        int runs = wanted >= 1000 ? 1 : bench::Runs();
        ProfileRun best;
        // Larger than any real time, so the first run always replaces it.
        best.wallMs = 1e300;
        for (int r = 0; r < runs; ++r) {
            ProfileRun run = RunProfile(wanted);
            // The whole record is kept, so the phase times reported belong to the same run as the
            // wall time.
            if (run.wallMs < best.wallMs) best = run;
        }
        // A run of 6000 ms, for example, gives 6000 / 3600 = 1.67 ms per frame and a sim_speed of
        // 60 / 6 = 10.
        double msPerFrame = best.wallMs / kFrames;
        bench::Report("battle_dealt")
            .integer("units_per_side", best.unitsPerSide)
            .num("ms_per_frame", msPerFrame)
            .num("sim_speed", (kFrames * kDt) / (best.wallMs / 1000.0))
            .num("peak_rss_mb", bench::PeakRssMb())
            .num("physics_ms_per_frame", best.phases.fixedMs / kFrames)
            .num("update_ms_per_frame", best.phases.updateMs / kFrames)
            .num("animate_ms_per_frame", best.phases.animateMs / kFrames)
            .num("routines_ms_per_frame", best.phases.routinesMs / kFrames)
            .integer("runs", runs);
    }
}

SKIRMORA_BENCH(battle_startup) {
    host::Application::SetHeadless(true);
    int units = 0;
    // Each run builds a new scene, and only Build is inside the clock: constructing the scene,
    // counting its units and tearing it down are not.
    double best = bench::BestOf([&] {
        ArmyBattleScene scene;
        ArmySceneOptions options;
        std::string error;
        double t0 = bench::NowMs();
        if (!scene.Build(options, error)) return 0.0;
        double ms = bench::NowMs() - t0;
        Level_Manager& lm = scene.manager();
        // Reset on each run, so that the figure is one scene's pool and not the sum over the runs.
        units = 0;
        for (int k = 0; k < kArmyKindCount; ++k)
            units += static_cast<int>(lm.ReturnArmyValues(AllArmyKinds()[k].army)->size());
        return ms;
    });
    bench::Report("battle_startup").num("startup_ms", best).integer("units", units);
}
