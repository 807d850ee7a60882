/*
 * Runs a battle without a screen, from army file to one line of results. ArmyFile turns text into
 * checked units; Setup plans them, builds the managers and spawns both armies; Run begins the
 * battle and steps frames until it ends, then ReadOutcome copies the controller's counts. Setup
 * must have succeeded before Run, which uses the controller without testing it. The world owns the
 * spawned objects, while the runner owns the BotInfo records that the controller's bots list
 * points to.
 */
#include "game/battle/BattleRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "game/battle/BattleLayers.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/effects/RangedBattleParts.h"
#include "game/battle/RegisterTypes.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/GameObject.h"
#include "host/core/JsonRead.h"
#include "host/core/Random.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"
#include "host/platform/Loop.h"

namespace game {

using json = nlohmann::json;

namespace {
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One refusal: "<source>: <JSON pointer>: <reason>".
struct ArmyFileReader {
    // The source is a copy, but error refers to the caller's string, so the reader must not
    // outlive it.
    std::string source;
    std::string& error;

    // The false result is what callers pass up, so the first message written is the one that
    // survives: Side and Parse return without adding another.
    bool Fail(const std::string& pointer, const std::string& why) {
        error = source + ": " + host::Echo(pointer, 80) + ": " + why;
        return false;
    }

    bool Side(const json& root, const char* side, std::vector<ArmyFileUnit>& out) {
        const std::string at = host::JsonPointerKey(side);
        if (!root.contains(side)) return Fail("/", std::string("missing \"") + side + "\" list");
        const json& list = root[side];
        if (!list.is_array()) return Fail(at, "expected a list of units");
        if (list.size() > kMaxArmyFileUnits)
            return Fail(at, std::to_string(list.size()) + " units, more than the " + std::to_string(kMaxArmyFileUnits) +
                                " a side may have");
        // The index goes into the pointer, so the fourth player unit is reported under
        // "/player/3". A failed unit is never pushed, but those before it stay in the list, which
        // Parse then drops.
        for (size_t i = 0; i < list.size(); ++i) {
            ArmyFileUnit unit;
            if (!Unit(list[i], at + host::JsonPointerIndex(i), unit)) return false;
            out.push_back(unit);
        }
        return true;
    }

    bool Unit(const json& u, const std::string& where, ArmyFileUnit& unit) {
        if (!u.is_object()) return Fail(where, "expected an object");
        // Keys are checked before values, so a stray field is reported even when the kind is wrong
        // as well.
        for (auto it = u.begin(); it != u.end(); ++it) {
            const std::string& k = it.key();
            if (k != "kind" && k != "x" && k != "z" && k != "quad" && k != "column" && k != "row")
                return Fail(where + host::JsonPointerKey(k),
                            "unknown field; expected kind, x and z, or kind, quad, column and row");
        }
        if (!u.contains("kind") || !u["kind"].is_string()) return Fail(where + "/kind", "expected a troop kind name");
        const std::string kind = u["kind"].get<std::string>();
        if (!ArmyFromName(kind, unit.kind) || unit.kind == Army::None)
            return Fail(where + "/kind", "unknown kind \"" + host::Echo(kind) + "\"");
        const bool hasXZ = u.contains("x") || u.contains("z");
        const bool hasGrid = u.contains("quad") || u.contains("column") || u.contains("row");
        // True when the two forms are mixed and also when the unit has no position at all; the one
        // message serves both cases.
        if (hasXZ == hasGrid) return Fail(where, "give either \"x\" and \"z\" or \"quad\", \"column\" and \"row\"");
        if (hasXZ) {
            for (const char* k : {"x", "z"}) {
                if (!u.contains(k)) return Fail(where, "\"x\" and \"z\" must both be given");
                float& v = *k == 'x' ? unit.x : unit.z;
                if (!host::JsonFloat(u[k], v) || std::fabs(v) > kMaxArmyFileCoordinate)
                    return Fail(where + "/" + k, "expected a number from -" + Fixed(kMaxArmyFileCoordinate, 0) + " to " +
                                                      Fixed(kMaxArmyFileCoordinate, 0));
            }
            return true;
        }
        // Set only on the grid path. Setup relies on it to tell a cell from a world position,
        // since x and z stay 0 for grid units.
        unit.onGrid = true;
        if (!u.contains("quad") || !u["quad"].is_string() || !QuadIDFromName(u["quad"].get<std::string>(), unit.quad))
            return Fail(where + "/quad", "expected BackTop, BackBottom, FrontTop or FrontBottom");
        for (const char* k : {"column", "row"}) {
            int64_t v = 0;
            if (!u.contains(k) || !host::JsonInt(u[k], 0, kMaxArmyFileCell, v))
                return Fail(where + "/" + k, "expected a whole number from 0 to " + std::to_string(kMaxArmyFileCell));
            (*k == 'c' ? unit.column : unit.row) = static_cast<int>(v);
        }
        return true;
    }
};

}  // namespace

// Sound comes first and the ranged parts last, because those are given the controller. The
// returned reference points into the world and is good only while that world lives.
GameController& SpawnBattleManagers(host::World& world) {
    host::GameObject& sound = world.CreateObject("AudioBattleManager");
    sound.SetTag("AudioBattleManager");
    sound.AddComponent<AudioBattleManager>();
    host::GameObject& g = world.CreateObject("GameController");
    g.SetTag("GameController");
    GameController& gc = g.AddComponent<GameController>();
    SpawnRangedBattleParts(&gc);
    return gc;
}

bool ArmyFile::Parse(std::string_view text, ArmyFile& out, std::string& error, std::string_view source) {
    ArmyFileReader reader{std::string(source), error};
    json root;
    // ReadJson gets the error string itself, so its message is passed on without going through
    // Fail.
    if (!host::ReadJson(text, reader.source, root, error, {kMaxArmyFileBytes, 16})) return false;
    if (!root.is_object()) return reader.Fail("/", "expected an object with \"player\" and \"enemy\" lists");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "player" && it.key() != "enemy")
            return reader.Fail(host::JsonPointerKey(it.key()), "unknown field; expected \"player\" and \"enemy\"");
    ArmyFile parsed;
    // The player's side is read first and a failure skips the enemy's, so a file with faults in
    // both reports only the player's.
    if (!reader.Side(root, "player", parsed.player) || !reader.Side(root, "enemy", parsed.enemy)) return false;
    out = std::move(parsed);
    return true;
}

bool ArmyFile::Load(const std::string& path, ArmyFile& out, std::string& error) {
    std::string text, why;
    if (!host::ReadRegularFile(path, kMaxArmyFileBytes, text, why)) {
        error = "army file " + host::Echo(path, 200) + " " + why;
        return false;
    }
    return Parse(text, out, error, host::Echo(path, 200));
}

// Can be called again on the same result: the alive counts restart from 0 and the other outcome
// fields are overwritten. Times are relative to Begin, so a first game over at 65.0 with a begin
// time of 2.5 gives 62.5.
void BattleRunResult::ReadOutcome(const GameController& gc) {
    gameOver = gc.gameOverCalls > 0;
    result = gc.firstGameOverResult;
    gameOverAt = gameOver ? gc.firstGameOverTime - gc.beginTime : 0.0;
    playerAlive = enemyAlive = 0;
    for (const auto& e : gc.bots) {
        // Entries without a record or a movement component count for neither side. The deaths
        // below come from the controller's own counters, not from this loop.
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm || pm->isDead) continue;
        (pm->isPlayer ? playerAlive : enemyAlive)++;
    }
    playerDeaths = gc.playerBotsDied;
    enemyDeaths = gc.enemyBotsDied;
}

// Keys are written in a fixed order and numbers with fixed decimals, so lines can be compared as
// text. Without a game over, the result reads "None" and the time is a bare null, which keeps a
// timeout apart from a draw.
std::string BattleRunResult::ToJsonLine() const {
    std::string s = "{\"result\": \"";
    s += gameOver ? BattleResultName(result) : "None";
    s += "\", \"game_over_at\": ";
    s += gameOver ? Fixed(gameOverAt, 3) : "null";
    s += ", \"player_alive\": " + std::to_string(playerAlive);
    s += ", \"enemy_alive\": " + std::to_string(enemyAlive);
    s += ", \"player_deaths\": " + std::to_string(playerDeaths);
    s += ", \"enemy_deaths\": " + std::to_string(enemyDeaths);
    s += ", \"frames\": " + std::to_string(frames);
    s += ", \"sim_seconds\": " + Fixed(simSeconds, 3);
    s += ", \"wall_ms\": " + Fixed(wallMs, 1) + "}";
    return s;
}

std::string UnitTemplatePath(Army kind) { return std::string("Units/") + ArmyName(kind); }

BattleRunner::BattleRunner() : world_(std::make_unique<host::World>()) {}

// Members are destroyed in reverse order of declaration, which would free records_ before world_;
// the explicit reset turns that round.
BattleRunner::~BattleRunner() {
    // Units point at their records: the world goes first.
    world_.reset();
}

bool BattleRunner::Setup(const ArmyFile& army, const BattleRunOptions& options, std::string& error) {
    options_ = options;
    battle::RegisterTypes();
    // The world must be current before the layers are set up, since they go into the current
    // world's physics. Seeding comes before any unit is made, so random draws during spawning
    // repeat for the same seed.
    world_->MakeCurrent();
    host::Random::InitState(options.seed);
    battle::SetupBattleLayers();

    // Every template and placement is checked before anything is made.
    struct Planned {
        std::shared_ptr<host::Template> t;
        host::Vector3 pos;
        bool isPlayer;
        Army kind;
        size_t index;  // in its side's list, for messages
    };
    // The plan holds a shared pointer to each template, which keeps it loaded until the spawn loop
    // has used it.
    std::vector<Planned> plan;
    auto planSide = [&](const std::vector<ArmyFileUnit>& units, bool isPlayer) {
        for (size_t index = 0; index < units.size(); ++index) {
            const ArmyFileUnit& u = units[index];
            auto t = host::Resources::Load<host::Template>(UnitTemplatePath(u.kind));
            if (!t) {
                error = std::string("army file: no unit template for kind \"") + ArmyName(u.kind) + "\"";
                return false;
            }
            host::Vector3 pos(u.x, 0.0f, u.z);
            // An unset placeOnGrid and one that returns false are refused alike. When it succeeds,
            // the position it wrote replaces the origin that pos started from.
            if (u.onGrid && !(options.placeOnGrid && options.placeOnGrid(u, isPlayer, pos))) {
                error = "army file: grid placement (\"quad\", \"column\", \"row\") is not available here";
                return false;
            }
            plan.push_back({t, pos, isPlayer, u.kind, index});
        }
        return true;
    };
    // The order of these two calls fixes the order of the plan, and with it the spawn order and
    // the numbers in the unit names.
    if (!planSide(army.enemy, false) || !planSide(army.player, true)) return false;

    // Made after the planning, so a missing template leaves no objects behind. The bounds belong
    // to the controller, so that check has to wait for it, but it still comes before the first
    // unit.
    controller_ = &SpawnBattleManagers(*world_);
    // A unit outside the battlefield would never meet the other army: the battle would only
    // run out its time.
    const host::Vector2 lo = controller_->minBounds, hi = controller_->maxBounds;
    // Edges count as inside. The test is a negated "inside", so a position that is not a number
    // fails every comparison and is refused. The bounds are two-dimensional: their y is the
    // world's z.
    for (const Planned& p : plan)
        if (!(p.pos.x >= lo.x && p.pos.x <= hi.x && p.pos.z >= lo.y && p.pos.z <= hi.y)) {
            error = "army file: /" + std::string(p.isPlayer ? "player" : "enemy") + "/" + std::to_string(p.index) +
                    ": position " + Fixed(p.pos.x, 1) + ", " + Fixed(p.pos.z, 1) + " is outside the battlefield (x " +
                    Fixed(lo.x, 0) + " to " + Fixed(hi.x, 0) + ", z " + Fixed(lo.y, 0) + " to " + Fixed(hi.y, 0) + ")";
            return false;
        }

    // The enemy army first, then the player's, as the army manager spawns them.
    int counter = 0;
    // One counter runs across both armies, so the names used as keys in bots stay distinct: two
    // enemy knights and one player knight become Knight_E0, Knight_E1 and Knight_P2.
    for (const Planned& p : plan) {
        host::GameObject* g = host::Instantiate(*p.t, p.pos, host::Quaternion::identity());
        g->name = std::string(ArmyName(p.kind)) + (p.isPlayer ? "_P" : "_E") + std::to_string(counter++);
        // Each record has its own allocation, so the address given to the controller stays valid
        // when the vector grows.
        records_.push_back(std::make_unique<BotInfo>(*g));
        BotInfo& info = *records_.back();
        info.Setup(p.isPlayer);
        controller_->bots.Add(g->name, &info);
    }
    return true;
}

// Writes one JSON line with the time since Begin. Dead units stay in the list, marked as such, as
// long as their record has a movement component.
void BattleRunner::Trace(std::FILE* f) const {
    std::string line = "{\"t\": " + Fixed(world_->time().time - controller_->beginTime, 2) + ", \"units\": [";
    bool first = true;
    for (const auto& e : controller_->bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        host::Vector3 p = e.second->transform->position();
        line += first ? "" : ", ";
        first = false;
        line += "{\"name\": \"" + e.first + "\", \"player\": " + (pm->isPlayer ? "true" : "false") +
                ", \"x\": " + Fixed(p.x, 2) + ", \"z\": " + Fixed(p.z, 2) + ", \"health\": " + Fixed(pm->m_health, 1) +
                ", \"state\": \"" + MovementStateName(pm->currentMovementState) + "\", \"dead\": " +
                (pm->isDead ? "true" : "false") + "}";
    }
    line += "]}\n";
    std::fputs(line.c_str(), f);
}

BattleRunResult BattleRunner::Run() {
    auto t0 = std::chrono::steady_clock::now();
    world_->MakeCurrent();
    BattleRunResult r;
    // If the file cannot be opened, trace is null and the battle runs on without one.
    std::FILE* trace = options_.tracePath.empty() ? nullptr : std::fopen(options_.tracePath.c_str(), "w");
    controller_->Begin();
    double start = world_->time().time;
    // Starting at the current time makes the first trace show the armies before any frame has
    // moved them.
    double nextTrace = start;
    GameController& gc = *controller_;
    // The small margin absorbs rounding in the clock: 299.9999999999 seconds counts as a limit of
    // 300, so no extra frame is run. A limit of 0 runs no frames.
    while (gc.gameOverCalls == 0 && world_->time().time - start < options_.maxSeconds - 1e-9) {
        if (trace && world_->time().time + 1e-9 >= nextTrace) {
            Trace(trace);
            // Stepping from the planned time, not the actual one, keeps the traces on whole
            // seconds after the start instead of drifting by part of a frame each time.
            nextTrace += 1.0;
        }
        world_->Frame(options_.dt);
        ++r.frames;
    }
    // The loop traces before a frame, so the state left by the last one, with the deaths that
    // ended the battle, is written only here.
    if (trace) {
        Trace(trace);
        std::fclose(trace);
    }
    r.ReadOutcome(gc);
    // Simulated time follows the world's clock and repeats with the same battle; the wall time
    // below is measured on the machine and does not.
    r.simSeconds = world_->time().time - start;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

}  // namespace game
