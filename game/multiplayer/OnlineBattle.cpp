#include "game/multiplayer/OnlineBattle.h"

#include <cstring>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/multiplayer/MultiplayerController.h"
#include "host/core/Transform.h"
#include "host/core/World.h"

namespace game {

namespace {

void Place(Level_Manager& lm, const std::vector<ButtonArmyValues>& cells, bool isPlayer, bool mirror) {
    for (const ButtonArmyValues& c : cells) {
        if (!c.IsOccupied() || c.armyValue == Army::None) continue;
        int column = mirror ? MirrorOpponentColumn(c.column, lm.sides) : c.column;
        if (column < 0 || column >= lm.sides || c.row < 0 || c.row >= lm.sides) continue;
        QuadValues* quad = isPlayer ? lm.ReturnPlayerQuadValue(c.quadID) : lm.ReturnEnemyQuadValue(c.quadID);
        if (quad) lm.SetArmyPiece(c.armyValue, *quad, column, c.row, isPlayer);
    }
}

void Mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

}  // namespace

bool RunOnlineBattle(const std::vector<ButtonArmyValues>& myGrid, const std::vector<ButtonArmyValues>& enemyGrid,
                     bool iAmBlue, int sides, uint64_t seed, float dt, double maxSeconds, OnlineBattleResult& out,
                     std::string& error) {
    ArmyBattleScene scene;
    ArmySceneOptions options;
    options.seed = seed;
    if (!scene.Build(options, error)) return false;
    Level_Manager& lm = scene.manager();
    if (lm.sides != sides) {
        error = "the grid has " + std::to_string(lm.sides) + " columns a quad, the match " + std::to_string(sides);
        return false;
    }
    lm.SetStartMenu(false);
    lm.SpawnEnemyArmy({});
    // Red first (a fresh roster), then blue, as the set-up screen's start spawns them.
    if (iAmBlue) {
        Place(lm, enemyGrid, false, false);
        Place(lm, myGrid, true, false);
    } else {
        Place(lm, myGrid, false, true);
        Place(lm, enemyGrid, true, true);
    }
    GameController& gc = scene.controller();
    host::World& world = scene.world();
    gc.bots = lm.bots;
    gc.Begin();
    double start = world.time().time;
    BattleRunResult& r = out.run;
    r = BattleRunResult();
    while (gc.gameOverCalls == 0 && world.time().time - start < maxSeconds - 1e-9) {
        world.Frame(dt);
        ++r.frames;
    }
    r.ReadOutcome(gc);
    r.simSeconds = world.time().time - start;
    out.forMe = r.result;
    if (!iAmBlue && r.result != BattleResult::Draw)
        out.forMe = r.result == BattleResult::Win ? BattleResult::Defeat : BattleResult::Win;
    uint64_t h = 14695981039346656037ull;
    int counts[4] = {r.playerAlive, r.enemyAlive, r.playerDeaths, r.enemyDeaths};
    Mix(h, counts, sizeof counts);
    Mix(h, &r.frames, sizeof r.frames);
    int result = static_cast<int>(r.result);
    Mix(h, &result, sizeof result);
    for (const auto& e : gc.bots) {
        Mix(h, e.first.data(), e.first.size());
        if (!e.second || !e.second->transform) continue;
        host::Vector3 p = e.second->transform->position();
        float xyz[3] = {p.x, p.y, p.z};
        Mix(h, xyz, sizeof xyz);
    }
    out.hash = h;
    return true;
}

}  // namespace game
