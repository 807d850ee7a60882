// Big battles: two dense blocks of ten troop kinds facing each other, made straight from the unit
// templates as an army file's battle is, on a field sized to hold them. Each size plays its first
// 20 simulated seconds several times (10,000 a side: 10 seconds, three times) and prints the
// minimum and median wall time per simulated frame, where the frame goes, the heap allocations per
// frame once the blocks have met, and the heap each unit holds once the battle is set up. A bigger
// battle also keeps more of its units standing through those seconds, so the line carries the
// units standing on average and the time per standing unit: the fair figure for growth. battle_rate plays whole battles at the set-up grid's size (256 a side)
// and prints battles per second of one core's time: the level prover and the balance tools live
// on that figure.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Bench.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "host/core/Application.h"
#include "host/core/World.h"
#include "host/physics/PhysicsWorld.h"

namespace {

constexpr float kSpacing = 1.0f;  // between neighbours in a block (a unit is 0.8 wide)
constexpr float kGap = 8.0f;      // from each block's front to the middle

// Ten kinds, melee and ranged, dealt out along each block's files.
const game::Army kBlockKinds[] = {game::Army::Knight, game::Army::Sword2H, game::Army::Axe,     game::Army::Spear,
                                  game::Army::Samurai, game::Army::Viking, game::Army::Boxer,  game::Army::Hammer,
                                  game::Army::Bow,     game::Army::Crossbow};

struct Block {
    game::ArmyFile army;
    float halfX = 0, halfZ = 0;  // the field that holds both blocks with room to move
};

Block Blocks(int perSide) {
    Block b;
    int files = std::max(1, static_cast<int>(std::ceil(std::sqrt(2.0 * perSide))));  // along z
    int ranks = (perSide + files - 1) / files;                                           // along x
    for (int i = 0; i < perSide; ++i) {
        int rank = i / files, file = i % files;
        float x = kGap + kSpacing * static_cast<float>(rank);
        float z = kSpacing * (static_cast<float>(file) - 0.5f * static_cast<float>(files - 1));
        game::Army kind = kBlockKinds[(file * 10) / files];
        b.army.player.push_back({kind, false, -x, z});
        b.army.enemy.push_back({kind, false, x, z});
    }
    b.halfX = kGap + kSpacing * static_cast<float>(ranks) + 20.0f;
    b.halfZ = 0.5f * kSpacing * static_cast<float>(files) + 20.0f;
    return b;
}

// An army file's units, on a field grown to the blocks' size.
class BlockArmies : public game::TemplateArmies {
public:
    BlockArmies(const Block& b) : TemplateArmies(b.army), halfX_(b.halfX), halfZ_(b.halfZ) {}
    bool Prepare(game::BattleSession& session, std::string& error) override {
        game::GameController& gc = session.controller();
        gc.minBounds = {std::min(gc.minBounds.x, -halfX_), std::min(gc.minBounds.y, -halfZ_)};
        gc.maxBounds = {std::max(gc.maxBounds.x, halfX_), std::max(gc.maxBounds.y, halfZ_)};
        return TemplateArmies::Prepare(session, error);
    }

private:
    float halfX_, halfZ_;
};


struct BlockRun {
    double msPerFrame = 0;
    double cpuMsPerFrame = 0;  // this thread's own time: what a loaded machine's waiting leaves out
    host::FrameProfile phases;  // per frame
    host::PhysicsWorld::StepProfile physics;  // the physics world's own share, per frame
    double allocationsPerFrame = 0;
    double kbPerUnit = 0;
    uint64_t hash = 0;
    double indexBuildsPerFrame = 0;  // the battle controller's target index, built afresh
    double livingPerFrame = 0;       // units standing, on average over the frames
};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSeconds = 20;  // simulated, per run

// Plays the first `frames` frames; allocations are counted over the second half, when the
// blocks have met and every pool is warm.
BlockRun PlayBlocks(const Block& block, int frames) {
    const int allocFrom = frames / 2;
    BlockRun out;
    long long bytes0 = bench::LiveBytes();
    BlockArmies armies(block);
    game::BattleSession session;
    game::BattleSettings settings;
    settings.seed = 7;
    settings.dt = kDt;
    settings.maxSeconds = 1e9;  // every frame, even past a game over
    std::string error;
    if (!session.Setup(armies, settings, error)) {
        std::fprintf(stderr, "battle_profile: %s\n", error.c_str());
        return out;
    }
    int units = static_cast<int>(block.army.player.size() + block.army.enemy.size());
    out.kbPerUnit = static_cast<double>(bench::LiveBytes() - bytes0) / 1024.0 / units;
    host::World& world = session.world();
    long long allocs = 0;
    long long living = 0;
    const game::GameController& gc = session.controller();
    double t0 = bench::NowMs(), c0 = bench::CpuMs();
    for (int f = 0; f < frames; ++f) {
        long long a0 = bench::AllocationCount();
        session.Step();
        if (f >= allocFrom) allocs += bench::AllocationCount() - a0;
        living += gc.GetRemainingBots(true) + gc.GetRemainingBots(false);
        const host::FrameProfile& p = world.lastProfile();
        if (p.fixedSteps > 0) {
            const host::PhysicsWorld::StepProfile& w = world.System<host::PhysicsWorld>().lastProfile();
            out.physics.movesMs += w.movesMs / frames;
            out.physics.detectMs += w.detectMs / frames;
            out.physics.solveMs += w.solveMs / frames;
            out.physics.eventsMs += w.eventsMs / frames;
        }
        out.phases.fixedMs += p.fixedMs / frames;
        out.phases.updateMs += p.updateMs / frames;
        out.phases.routinesMs += p.routinesMs / frames;
        out.phases.animateMs += p.animateMs / frames;
        out.phases.lateMs += p.lateMs / frames;
    }
    out.msPerFrame = (bench::NowMs() - t0) / frames;
    out.cpuMsPerFrame = (bench::CpuMs() - c0) / frames;
    out.allocationsPerFrame = static_cast<double>(allocs) / (frames - allocFrom);
    out.hash = session.StateHash();
    out.indexBuildsPerFrame = static_cast<double>(gc.targetIndex().builds()) / frames;
    out.livingPerFrame = static_cast<double>(living) / frames;
    return out;
}

void ProfileBlocks(int perSide, int seconds = kSeconds, int runs = bench::Runs()) {
    host::Application::SetHeadless(true);
    Block block = Blocks(perSide);
    std::vector<double> ms, cpu;
    BlockRun best;
    best.msPerFrame = 1e300;
    for (int r = 0; r < runs; ++r) {
        BlockRun run = PlayBlocks(block, seconds * 60);
        ms.push_back(run.msPerFrame);
        cpu.push_back(run.cpuMsPerFrame);
        if (run.msPerFrame < best.msPerFrame) best = run;
    }
    bench::Spread s = bench::SpreadOf(ms);
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(best.hash));
    bench::Report("battle_profile")
        .integer("units_per_side", perSide)
        .integer("sim_seconds", seconds)
        .spread("ms_per_frame", s)
        .spread("cpu_ms_per_frame", bench::SpreadOf(cpu))
        .num("sim_speed_best", kDt * 1000.0 / s.min)
        .num("sim_speed_median", kDt * 1000.0 / s.median)
        .num("living_units", best.livingPerFrame)
        .num("us_per_living_unit", 1000.0 * s.min / std::max(best.livingPerFrame, 1.0))
        .num("physics_ms", best.phases.fixedMs)
        .num("physics_detect_ms", best.physics.detectMs)
        .num("physics_solve_ms", best.physics.solveMs)
        .num("physics_events_ms", best.physics.eventsMs)
        .num("update_ms", best.phases.updateMs)
        .num("animate_ms", best.phases.animateMs)
        .num("routines_ms", best.phases.routinesMs)
        .num("allocations_per_frame", best.allocationsPerFrame)
        .num("kb_per_unit", best.kbPerUnit)
        .num("target_index_builds_per_frame", best.indexBuildsPerFrame)
        .text("hash", hash);
}

}  // namespace

// One scenario per size, so that one size can be run alone (--filter battle_profile_5k).
SKIRMORA_BENCH(battle_profile_1k) { ProfileBlocks(1000); }
SKIRMORA_BENCH(battle_profile_2k) { ProfileBlocks(2000); }
SKIRMORA_BENCH(battle_profile_5k) { ProfileBlocks(5000); }
// 10,000 a side plays half as long and at most three times, so that it ends in a few minutes:
// its line says so (sim_seconds, runs), and its hash is that of its tenth second.
SKIRMORA_BENCH(battle_profile_10k) { ProfileBlocks(10000, kSeconds / 2, std::min(bench::Runs(), 3)); }

SKIRMORA_BENCH(battle_rate) {
    host::Application::SetHeadless(true);
    constexpr int kPerSide = 256;
    Block block = Blocks(kPerSide);
    std::vector<double> rates;
    double simSeconds = 0;
    std::string result;
    for (int r = 0; r < bench::Runs(); ++r) {
        BlockArmies armies(block);
        game::BattleSession session;
        game::BattleSettings settings;
        settings.seed = static_cast<uint64_t>(r + 1);
        std::string error;
        double c0 = bench::CpuMs();
        if (!session.Setup(armies, settings, error)) return;
        game::BattleRecord rec = session.RunToEnd();
        rates.push_back(1000.0 / (bench::CpuMs() - c0));
        simSeconds += rec.simSeconds;
        result = rec.gameOver ? game::BattleResultName(rec.result) : "None";
    }
    bench::Spread s = bench::SpreadOf(rates);
    bench::Report("battle_rate")
        .integer("units_per_side", kPerSide)
        .spread("battles_per_core_second", s)
        .num("sim_seconds_per_battle", simSeconds / static_cast<double>(rates.size()))
        .text("last_result", result);
}
