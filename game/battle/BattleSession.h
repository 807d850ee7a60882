#pragma once
// One battle, from its armies to its result record: the only place that runs a battle to its
// game over. The game, skirmora-sim, the benchmarks and the tests all go through it.
//
//   BattleSession session;
//   session.Setup(armies, settings, error);   // fresh world, battle managers, both armies, Begin
//   while (session.Step()) ShowProgress(session.Progress());
//   BattleRecord r = session.Record();         // or simply session.RunToEnd()
//
// Who puts the units on the field is a BattleArmies: unit templates straight from an army file
// (TemplateArmies, below) or the army manager's pools (game/armies/ArmyBattleScene). The session
// never looks at the army manager: the mode flags the game over needs come in the settings, and
// the army manager refreshes them on the controller whenever it hands a roster over.
//
// A battle is a pure function of its armies, its seed and its frame time: the same session
// settings give the same record, state hash included, on every build of the game.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/ArmyFile.h"
#include "game/battle/GameController.h"
#include "game/common/GameTypes.h"

namespace host {
class World;
class CommandLine;
}

namespace game {

class BattleSession;

struct BattleSettings {
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;    // the fixed frame time
    double maxSeconds = 300.0;  // a battle still running after this long is cut off (no result)
    LevelDesign look = LevelDesign::Ruins;
    BattleMode mode;            // campaign, profiling or balance battle
    std::string tracePath;      // per-second state of every unit as JSON lines, when set
};

// What one troop kind of one side did in a battle.
struct KindRecord {
    Army kind = Army::None;
    bool isPlayer = false;
    int units = 0, left = 0, lost = 0;
    int kills = 0;       // enemies whose last hit came from a unit of this kind
    double damage = 0;   // health taken off enemies (never more than they had)
};

struct BattleRecord {
    bool gameOver = false;  // false: the time limit came first
    BattleResult result = BattleResult::Draw;
    double gameOverAt = 0.0;  // seconds from Begin to the game over
    int playerAlive = 0, enemyAlive = 0, playerDeaths = 0, enemyDeaths = 0;
    std::vector<KindRecord> kinds;  // player's kinds, then the enemy's, each in Army order
    long frames = 0;
    double simSeconds = 0.0;
    uint64_t stateHash = 0;  // every unit's position, turn, health, state and life, bit for bit
    double wallMs = 0.0;

    // One JSON line; the same battle gives the same line except "wall_ms" (always last).
    std::string ToJsonLine() const;
    const KindRecord* Find(Army kind, bool isPlayer) const;
};

// Puts both armies on a session's field.
class BattleArmies {
public:
    virtual ~BattleArmies() = default;
    // Builds what must stand before any unit (the army manager and its pools) in the session's
    // world, right after the battle managers. Once per session.
    virtual bool Prepare(BattleSession& session, std::string& error);
    // Spawns both armies into the controller's roster (Begin is the session's). Once per deal;
    // the previous deal's units have been reset by then.
    virtual bool Spawn(BattleSession& session, std::string& error) = 0;
};

// Units made straight from their templates at the army file's world positions; the file's
// grid cells need the army manager and are refused here.
class TemplateArmies : public BattleArmies {
public:
    explicit TemplateArmies(ArmyFile army) : army_(std::move(army)) {}
    bool Spawn(BattleSession& session, std::string& error) override;

private:
    ArmyFile army_;
    std::vector<std::unique_ptr<BotInfo>> records_;
};

// The flags every program that runs a battle takes: --seed, --dt, --max-seconds, --trace.
void AddBattleFlags(host::CommandLine& commandLine, BattleSettings& settings);

// What a battle's deal starts from, so that the same seed gives the same battle in a world that
// has run others before: the random generator restarts from `seed` and the next frame begins on
// a whole physics step, with the battle's clock (GameController::Now) at 0. Call it before the
// armies spawn. (GameController::Begin restarts the clock and the physics steps once more, for
// armies that stand a while before their battle begins.)
void SeedBattle(GameController& gc, uint64_t seed);

// The battle's sound manager and controller, then the projectile pools and effect sets, which
// must stand before any unit (a unit finds its pool on creation). Returns the controller.
GameController& SpawnBattleManagers(host::World& world);

class BattleSession {
public:
    BattleSession();
    // Runs in a world that someone else owns and keeps (the game's main scene).
    explicit BattleSession(host::World& world);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    // Prepare, then the first Deal. False (with `error`) when the armies cannot be made; then
    // nothing has run.
    bool Setup(BattleArmies& armies, const BattleSettings& settings, std::string& error);
    // An army file's units by position, made straight from their templates (TemplateArmies).
    bool Setup(const ArmyFile& army, const BattleSettings& settings, std::string& error);
    // The world, the battle managers and what the armies need, without dealing: for callers that
    // drive the army manager themselves (the set-up screen, tests of the army manager).
    bool Prepare(BattleArmies& armies, const BattleSettings& settings, std::string& error);
    // A new battle in the same world: the controller resets the last one's units, the random
    // generator restarts from `seed`, the armies spawn again and the battle begins.
    bool Deal(uint64_t seed, std::string& error);
    bool Deal(std::string& error) { return Deal(settings_.seed, error); }
    // Starts the counting for a battle whose units someone else spawned (the controller begins
    // it unless that spawn already did).
    void Begin();

    // One frame of the fixed frame time; false once the battle is over.
    bool Step();
    bool Over() const;
    // 0 at Begin, 1 at the game over or the time limit.
    double Progress() const;
    // Frames until the game over or the time limit; then the record.
    BattleRecord RunToEnd();
    // The battle as it stands.
    BattleRecord Record() const;
    uint64_t StateHash() const;
    // The same for a battle that runs in a world nobody steps through a session (the game's
    // own): its controller and the frames it has run since Begin (GameController::battleFrames).
    // A battle played in the game and the same battle replayed in a session agree on both.
    static uint64_t StateHash(const GameController& gc, long frames);
    static BattleRecord RecordOf(const GameController& gc, long frames, double begunAt, double seconds);
    // Closes the --trace file; false with the reason when a line of it could not be written
    // (a full disk, say), so a cut-short trace is not reported as a finished battle.
    bool FinishTrace(std::string& error);

    host::World& world() { return *world_; }
    GameController& controller() { return *controller_; }
    const BattleSettings& settings() const { return settings_; }
    double elapsed() const;

private:
    void Trace();

    std::unique_ptr<host::World> ownWorld_;
    host::World* world_ = nullptr;
    GameController* controller_ = nullptr;
    BattleArmies* armies_ = nullptr;
    std::unique_ptr<BattleArmies> ownArmies_;
    BattleSettings settings_;
    std::FILE* trace_ = nullptr;
    int traceErrno_ = 0;  // the first failed write's
    double nextTrace_ = 0.0;
    double begunAt_ = 0.0;
    long frames_ = 0;
    double wallMs_ = 0.0;
};

}  // namespace game
