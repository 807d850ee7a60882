/*
 * Turns the two placement grids of a match into one army file laid out from the blue player's
 * view, runs that battle to its end in a scene of its own, and translates the blue result for the
 * local player. Cell order, mirroring and seed together give both devices the same input, so a
 * change to any of them has to reach both.
 */
#include "game/multiplayer/OnlineBattle.h"

#include <algorithm>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"

namespace game {

namespace {

void AddCells(std::vector<ArmyFileUnit>& side, const std::vector<ButtonArmyValues>& cells, int sides, bool mirror) {
    for (const ButtonArmyValues& c : cells) {
        if (!c.IsOccupied() || c.armyValue == Army::None) continue;
        ArmyFileUnit u;
        u.kind = c.armyValue;
        u.onGrid = true;
        u.quad = c.quadID;
        u.column = mirror ? MirrorColumn(c.column, sides) : c.column;
        u.row = c.row;
        side.push_back(u);
    }
    // One order on both devices: a unit's name (its key in the roster) follows the order of the
    // spawn, and the red player's grid runs the other way once mirrored.
    std::sort(side.begin(), side.end(), [](const ArmyFileUnit& a, const ArmyFileUnit& b) {
        // Quad decides first, then column, then row: column 2, row 5 comes before column 3, row 1
        // of the same quad.
        if (a.quad != b.quad) return a.quad < b.quad;
        if (a.column != b.column) return a.column < b.column;
        return a.row < b.row;
    });
}

}  // namespace

ArmyFile OnlineArmyFile(const std::vector<ButtonArmyValues>& myGrid, const std::vector<ButtonArmyValues>& enemyGrid,
                        bool iAmBlue, int sides) {
    ArmyFile army;
    if (iAmBlue) {
        AddCells(army.player, myGrid, sides, false);
        AddCells(army.enemy, enemyGrid, sides, false);
    } else {
        // On the red device the enemy grid holds blue's cells already mirrored, so mirroring them
        // again restores blue's own columns. Red's own cells are mirrored once, to match what
        // blue's device shows as its enemy grid.
        AddCells(army.player, enemyGrid, sides, true);
        AddCells(army.enemy, myGrid, sides, true);
    }
    return army;
}

BattleResult OnlineResultForMe(BattleResult blueResult, bool iAmBlue) {
    if (iAmBlue || blueResult == BattleResult::Draw) return blueResult;
    return blueResult == BattleResult::Win ? BattleResult::Defeat : BattleResult::Win;
}

bool RunOnlineBattle(const std::vector<ButtonArmyValues>& myGrid, const std::vector<ButtonArmyValues>& enemyGrid,
                     bool iAmBlue, int sides, uint64_t seed, float dt, double maxSeconds, OnlineBattleResult& out,
                     std::string& error) {
    ArmyFile army = OnlineArmyFile(myGrid, enemyGrid, iAmBlue, sides);
    ArmyBattleScene scene;
    ArmySceneOptions options;
    options.battle.seed = seed;
    options.battle.dt = dt;
    options.battle.maxSeconds = maxSeconds;
    if (!scene.Build(options, error)) return false;
    // The scene's column count is known only after Build, and it must equal the one used for
    // mirroring before any unit is spawned. On each failure path `out` is left untouched.
    if (scene.manager().sides != sides) {
        error = "the grid has " + std::to_string(scene.manager().sides) + " columns a quad, the match " +
                std::to_string(sides);
        return false;
    }
    if (!scene.Start(ArmyFileDeal(army), error)) return false;
    out.record = scene.session().RunToEnd();
    out.forMe = OnlineResultForMe(out.record.result, iAmBlue);
    return true;
}

}  // namespace game
