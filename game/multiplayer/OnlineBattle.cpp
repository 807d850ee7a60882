#include "game/multiplayer/OnlineBattle.h"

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
}

}  // namespace

bool RunOnlineBattle(const std::vector<ButtonArmyValues>& myGrid, const std::vector<ButtonArmyValues>& enemyGrid,
                     bool iAmBlue, int sides, uint64_t seed, float dt, double maxSeconds, OnlineBattleResult& out,
                     std::string& error) {
    ArmyFile army;
    if (iAmBlue) {
        AddCells(army.player, myGrid, sides, false);
        AddCells(army.enemy, enemyGrid, sides, false);
    } else {
        AddCells(army.player, enemyGrid, sides, true);
        AddCells(army.enemy, myGrid, sides, true);
    }
    ArmyBattleScene scene;
    ArmySceneOptions options;
    options.battle.seed = seed;
    options.battle.dt = dt;
    options.battle.maxSeconds = maxSeconds;
    if (!scene.Build(options, error)) return false;
    if (scene.manager().sides != sides) {
        error = "the grid has " + std::to_string(scene.manager().sides) + " columns a quad, the match " +
                std::to_string(sides);
        return false;
    }
    if (!scene.Start(ArmyFileDeal(army), error)) return false;
    out.record = scene.session().RunToEnd();
    out.forMe = out.record.result;
    if (!iAmBlue && out.record.result != BattleResult::Draw)
        out.forMe = out.record.result == BattleResult::Win ? BattleResult::Defeat : BattleResult::Win;
    return true;
}

}  // namespace game
