#include "game/battle/BattleRunner.h"

#include <chrono>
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
#include "host/core/Random.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"
#include "host/platform/Loop.h"

namespace game {

using json = nlohmann::json;

namespace {
bool ParseSide(const json& root, const char* side, std::vector<ArmyFileUnit>& out, std::string& error) {
    if (!root.contains(side)) {
        error = std::string("army file: missing \"") + side + "\" list";
        return false;
    }
    const json& list = root[side];
    if (!list.is_array()) {
        error = std::string("army file: \"") + side + "\" is not a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& u = list[i];
        std::string where = std::string("army file: ") + side + "[" + std::to_string(i) + "]";
        if (!u.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        for (auto it = u.begin(); it != u.end(); ++it) {
            const std::string& k = it.key();
            if (k != "kind" && k != "x" && k != "z" && k != "quad" && k != "column" && k != "row") {
                error = where + ": unknown field \"" + k + "\"";
                return false;
            }
        }
        ArmyFileUnit unit;
        if (!u.contains("kind") || !u["kind"].is_string()) {
            error = where + ": \"kind\" must be a troop kind name";
            return false;
        }
        std::string kind = u["kind"].get<std::string>();
        if (!ArmyFromName(kind, unit.kind)) {
            error = where + ": unknown kind \"" + kind + "\"";
            return false;
        }
        bool hasXZ = u.contains("x") || u.contains("z");
        bool hasGrid = u.contains("quad") || u.contains("column") || u.contains("row");
        if (hasXZ == hasGrid) {
            error = where + ": give either \"x\" and \"z\" or \"quad\", \"column\" and \"row\"";
            return false;
        }
        if (hasXZ) {
            if (!u.contains("x") || !u.contains("z") || !u["x"].is_number() || !u["z"].is_number()) {
                error = where + ": \"x\" and \"z\" must both be numbers";
                return false;
            }
            unit.x = u["x"].get<float>();
            unit.z = u["z"].get<float>();
        } else {
            unit.onGrid = true;
            if (!u.contains("quad") || !u["quad"].is_string() ||
                !QuadIDFromName(u["quad"].get<std::string>(), unit.quad)) {
                error = where + ": \"quad\" must be BackTop, BackBottom, FrontTop or FrontBottom";
                return false;
            }
            if (!u.contains("column") || !u.contains("row") || !u["column"].is_number_integer() ||
                !u["row"].is_number_integer() || u["column"].get<int>() < 0 || u["row"].get<int>() < 0) {
                error = where + ": \"column\" and \"row\" must be whole numbers from 0";
                return false;
            }
            unit.column = u["column"].get<int>();
            unit.row = u["row"].get<int>();
        }
        out.push_back(unit);
    }
    return true;
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
}  // namespace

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

bool ArmyFile::Parse(std::string_view text, ArmyFile& out, std::string& error) {
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "army file: not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "army file: expected an object with \"player\" and \"enemy\" lists";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "player" && it.key() != "enemy") {
            error = "army file: unknown field \"" + it.key() + "\"";
            return false;
        }
    ArmyFile parsed;
    if (!ParseSide(root, "player", parsed.player, error) || !ParseSide(root, "enemy", parsed.enemy, error))
        return false;
    out = std::move(parsed);
    return true;
}

void BattleRunResult::ReadOutcome(const GameController& gc) {
    gameOver = gc.gameOverCalls > 0;
    result = gc.firstGameOverResult;
    gameOverAt = gameOver ? gc.firstGameOverTime - gc.beginTime : 0.0;
    playerAlive = enemyAlive = 0;
    for (const auto& e : gc.bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm || pm->isDead) continue;
        (pm->isPlayer ? playerAlive : enemyAlive)++;
    }
    playerDeaths = gc.playerBotsDied;
    enemyDeaths = gc.enemyBotsDied;
}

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

BattleRunner::~BattleRunner() {
    // Units point at their records: the world goes first.
    world_.reset();
}

bool BattleRunner::Setup(const ArmyFile& army, const BattleRunOptions& options, std::string& error) {
    options_ = options;
    battle::RegisterTypes();
    world_->MakeCurrent();
    host::Random::InitState(options.seed);
    battle::SetupBattleLayers();

    // Every template and placement is checked before anything is made.
    struct Planned {
        std::shared_ptr<host::Template> t;
        host::Vector3 pos;
        bool isPlayer;
        Army kind;
    };
    std::vector<Planned> plan;
    auto planSide = [&](const std::vector<ArmyFileUnit>& units, bool isPlayer) {
        for (const ArmyFileUnit& u : units) {
            auto t = host::Resources::Load<host::Template>(UnitTemplatePath(u.kind));
            if (!t) {
                error = std::string("army file: no unit template for kind \"") + ArmyName(u.kind) + "\"";
                return false;
            }
            host::Vector3 pos(u.x, 0.0f, u.z);
            if (u.onGrid && !(options.placeOnGrid && options.placeOnGrid(u, isPlayer, pos))) {
                error = "army file: grid placement (\"quad\", \"column\", \"row\") is not available here";
                return false;
            }
            plan.push_back({t, pos, isPlayer, u.kind});
        }
        return true;
    };
    if (!planSide(army.enemy, false) || !planSide(army.player, true)) return false;

    controller_ = &SpawnBattleManagers(*world_);

    // The enemy army first, then the player's, as the army manager spawns them.
    int counter = 0;
    for (const Planned& p : plan) {
        host::GameObject* g = host::Instantiate(*p.t, p.pos, host::Quaternion::identity());
        g->name = std::string(ArmyName(p.kind)) + (p.isPlayer ? "_P" : "_E") + std::to_string(counter++);
        records_.push_back(std::make_unique<BotInfo>(*g));
        BotInfo& info = *records_.back();
        info.Setup(p.isPlayer);
        controller_->bots.Add(g->name, &info);
    }
    return true;
}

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
    std::FILE* trace = options_.tracePath.empty() ? nullptr : std::fopen(options_.tracePath.c_str(), "w");
    controller_->Begin();
    double start = world_->time().time;
    double nextTrace = start;
    GameController& gc = *controller_;
    while (gc.gameOverCalls == 0 && world_->time().time - start < options_.maxSeconds - 1e-9) {
        if (trace && world_->time().time + 1e-9 >= nextTrace) {
            Trace(trace);
            nextTrace += 1.0;
        }
        world_->Frame(options_.dt);
        ++r.frames;
    }
    if (trace) {
        Trace(trace);
        std::fclose(trace);
    }
    r.ReadOutcome(gc);
    r.simSeconds = world_->time().time - start;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

}  // namespace game
