// Big battles: two dense blocks of ten troop kinds facing each other, made straight from the unit
// templates as an army file's battle is, on a field sized to hold them. Each size plays its first
// 20 simulated seconds several times and prints the minimum and median wall time per simulated
// frame, where the frame goes, the heap allocations per frame once the blocks have met, and the
// heap each unit holds once the battle is set up. battle_rate plays whole battles at the set-up grid's size (256 a side)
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
};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 20 * 60;
constexpr int kAllocFrom = 10 * 60;  // the blocks have met and every pool is warm by then

BlockRun PlayBlocks(const Block& block) {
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
    double t0 = bench::NowMs(), c0 = bench::CpuMs();
    for (int f = 0; f < kFrames; ++f) {
        long long a0 = bench::AllocationCount();
        session.Step();
        if (f >= kAllocFrom) allocs += bench::AllocationCount() - a0;
        const host::FrameProfile& p = world.lastProfile();
        if (p.fixedSteps > 0) {
            const host::PhysicsWorld::StepProfile& w = world.System<host::PhysicsWorld>().lastProfile();
            out.physics.movesMs += w.movesMs / kFrames;
            out.physics.detectMs += w.detectMs / kFrames;
            out.physics.solveMs += w.solveMs / kFrames;
            out.physics.eventsMs += w.eventsMs / kFrames;
        }
        out.phases.fixedMs += p.fixedMs / kFrames;
        out.phases.updateMs += p.updateMs / kFrames;
        out.phases.routinesMs += p.routinesMs / kFrames;
        out.phases.animateMs += p.animateMs / kFrames;
        out.phases.lateMs += p.lateMs / kFrames;
    }
    out.msPerFrame = (bench::NowMs() - t0) / kFrames;
    out.cpuMsPerFrame = (bench::CpuMs() - c0) / kFrames;
    out.allocationsPerFrame = static_cast<double>(allocs) / (kFrames - kAllocFrom);
    out.hash = session.StateHash();
    return out;
}

void ProfileBlocks(int perSide) {
    host::Application::SetHeadless(true);
    Block block = Blocks(perSide);
    std::vector<double> ms, cpu;
    BlockRun best;
    best.msPerFrame = 1e300;
    for (int r = 0; r < bench::Runs(); ++r) {
        BlockRun run = PlayBlocks(block);
        ms.push_back(run.msPerFrame);
        cpu.push_back(run.cpuMsPerFrame);
        if (run.msPerFrame < best.msPerFrame) best = run;
    }
    bench::Spread s = bench::SpreadOf(ms);
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(best.hash));
    bench::Report("battle_profile")
        .integer("units_per_side", perSide)
        .spread("ms_per_frame", s)
        .spread("cpu_ms_per_frame", bench::SpreadOf(cpu))
        .num("sim_speed_best", kDt * 1000.0 / s.min)
        .num("sim_speed_median", kDt * 1000.0 / s.median)
        .num("physics_ms", best.phases.fixedMs)
        .num("physics_detect_ms", best.physics.detectMs)
        .num("physics_solve_ms", best.physics.solveMs)
        .num("physics_events_ms", best.physics.eventsMs)
        .num("update_ms", best.phases.updateMs)
        .num("animate_ms", best.phases.animateMs)
        .num("routines_ms", best.phases.routinesMs)
        .num("allocations_per_frame", best.allocationsPerFrame)
        .num("kb_per_unit", best.kbPerUnit)
        .text("hash", hash);
}

}  // namespace

// One scenario per size, so that one size can be run alone (--filter battle_profile_5k).
SKIRMORA_BENCH(battle_profile_1k) { ProfileBlocks(1000); }
SKIRMORA_BENCH(battle_profile_2k) { ProfileBlocks(2000); }
SKIRMORA_BENCH(battle_profile_5k) { ProfileBlocks(5000); }
SKIRMORA_BENCH(battle_profile_10k) { ProfileBlocks(10000); }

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
