#pragma once
// A whole battle run headless: an army file read and checked up front, both armies spawned from
// their templates through BotInfo.Setup, Begin, then frames until the battle controller's first
// game over (or a time limit). What the headless runner and the determinism tests use.
//
// Army file: {"player": [unit, ...], "enemy": [unit, ...]}, each unit an object with "kind" (an
// Army name such as "Knight") and world "x" and "z", or "quad" (a QuadID name), "column" and
// "row" when a grid placement is given to the runner.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/GameTypes.h"
#include "host/math/Math.h"

namespace host {
class World;
}

namespace game {

class GameController;

// The battle's sound manager and controller, then the projectile pools and effect sets, which
// must stand before any unit (a unit finds its pool on creation). Returns the controller.
GameController& SpawnBattleManagers(host::World& world);

class BotInfo;

struct ArmyFileUnit {
    Army kind = Army::None;
    bool onGrid = false;
    float x = 0.0f, z = 0.0f;
    QuadID quad = QuadID::BackTop;
    int column = 0, row = 0;
};

// Limits no real army file comes near: a few kilobytes and a few dozen units a side.
constexpr size_t kMaxArmyFileBytes = size_t{1} << 20;
constexpr size_t kMaxArmyFileUnits = 2000;
constexpr int64_t kMaxArmyFileCell = 1000;            // the grid's own size is checked where it is known
constexpr float kMaxArmyFileCoordinate = 10000.0f;    // the battlefield's own bounds are checked by Setup

struct ArmyFile {
    std::vector<ArmyFileUnit> player, enemy;
    // Parses and checks the text; on failure `error` is one line "<source>: <JSON pointer>:
    // <reason>" (or "<source>: line L, column C: not JSON (...)").
    static bool Parse(std::string_view text, ArmyFile& out, std::string& error,
                      std::string_view source = "army file");
    // Reads a regular file of at most kMaxArmyFileBytes (never a FIFO or a device) and parses it.
    static bool Load(const std::string& path, ArmyFile& out, std::string& error);
};

struct BattleRunOptions {
    uint64_t seed = 1;
    double maxSeconds = 300.0;
    float dt = 1.0f / 60.0f;
    std::string tracePath;  // per-second state as JSON lines, when set
    // Places a grid unit in the world; false when it cannot (the run is then refused).
    std::function<bool(const ArmyFileUnit&, bool isPlayer, host::Vector3& position)> placeOnGrid;
};

struct BattleRunResult {
    bool gameOver = false;
    BattleResult result = BattleResult::Draw;
    double gameOverAt = 0.0;  // seconds from Begin to the first GameOver call
    int playerAlive = 0, enemyAlive = 0, playerDeaths = 0, enemyDeaths = 0;
    long frames = 0;
    double simSeconds = 0.0;
    double wallMs = 0.0;

    // The runner's one output line; the same battle gives the same line except "wall_ms".
    std::string ToJsonLine() const;
    // The outcome as the controller counts it: result, game-over time, units left and lost.
    void ReadOutcome(const GameController& gc);
};

class BattleRunner {
public:
    BattleRunner();
    ~BattleRunner();

    // Builds the battle scene and both armies. False (with `error`) when a unit kind has no
    // template or a grid unit cannot be placed; nothing has run then.
    bool Setup(const ArmyFile& army, const BattleRunOptions& options, std::string& error);
    // Begin, then frames until the first game over or the time limit.
    BattleRunResult Run();

    host::World& world() { return *world_; }
    GameController& controller() { return *controller_; }

private:
    void Trace(std::FILE* f) const;

    std::unique_ptr<host::World> world_;
    GameController* controller_ = nullptr;
    std::vector<std::unique_ptr<BotInfo>> records_;
    BattleRunOptions options_;
};

// The template path of a troop kind's unit ("Units/Knight").
std::string UnitTemplatePath(Army kind);

}  // namespace game
