// The developer armies: the profiling battle and the balance lines.
#include "game/armies/GeneratedArmies.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "host/core/Log.h"
#include "host/core/Random.h"

namespace game {

Army Level_Manager::SetRandomArmy() {
    // An empty list has no valid index to draw, so None is returned instead.
    if (Troops.empty()) {
        host::Log::Line("Level_Manager: no kinds to draw a profiling army from");
        return Army::None;
    }
    // The upper bound must be exclusive: five kinds give indices 0 to 4.
    return Troops[static_cast<size_t>(host::Random::Range(0, static_cast<int>(Troops.size())))];
}

void Level_Manager::ProfileArmy() {
    // The cells must exist before the army is dealt out over ButtonsPlayerValues.
    EnsureGridCells();
    std::vector<EnemyArmySetUp> army =
        DealOutProfileArmy(ButtonsPlayerValues, sides, armyPecernt, [this] { return SetRandomArmy(); });
    SpawnEnemyArmy(army);
    SpawnPlayerArmy();
    if (gc) gc->Begin();
}

void Level_Manager::SpawnEnemyArmyBalance() {
    // The roster is emptied here and not in SpawnPlayerArmyBalance, so the enemy line has to be
    // spawned first; in the other order the player's units would be dropped from it.
    bots = BotRoster();
    for (Army kind : EnemyArmySetUpBalance) SetArmyPieceBalance(kind, false);
}

void Level_Manager::SpawnPlayerArmyBalance() {
    for (Army kind : ButtonsPlayerValuesBalance) SetArmyPieceBalance(kind, true);
    // Without a controller the units already placed remain, but no battle begins.
    if (!gc) {
        host::Log::Line("Level_Manager: no battle controller for the balance battle");
        return;
    }
    HandRosterToController();
    gc->Begin();
}

void Level_Manager::SetArmyPieceBalance(Army tempArmy, bool isPlayer) {
    SetArmyPieceAt(tempArmy, BalanceLinePosition(isPlayer, xBalance, host::Random::Generator()), isPlayer);
}

}  // namespace game
