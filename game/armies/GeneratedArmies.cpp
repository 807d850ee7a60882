/*
 * Turns a fill share into whole groups of four units, deals those over a grid's cells in list
 * order, and separately draws a standing point for a balance unit.
 */
#include "game/armies/GeneratedArmies.h"

#include "host/core/Random.h"

namespace game {

int ProfileArmySize(int sides, float percent) {
    int cellsPerSide = 4 * sides * sides;
    int n = static_cast<int>(percent * static_cast<float>(cellsPerSide));
    if (n < 4) return 0;
    // With sides 5 and percent 0.5, 100 cells give 50, cut to 48 so that the four quads get 12
    // each.
    return (n / 4) * 4;
}

std::vector<EnemyArmySetUp> DealOutProfileArmy(std::vector<ButtonArmyValues>& cells, int sides, float percent,
                                               const std::function<Army()>& pick) {
    std::vector<EnemyArmySetUp> army;
    int units = ProfileArmySize(sides, percent);
    if (units > static_cast<int>(cells.size())) units = static_cast<int>(cells.size()) / 4 * 4;
    army.reserve(static_cast<size_t>(units));
    for (int k = 0; k < units; ++k) {
        ButtonArmyValues& cell = cells[static_cast<size_t>(k)];
        cell.quadID = static_cast<QuadID>(k % 4);
        cell.ShowImage(true);
        // One call per unit, in cell order, so a seeded `pick` deals the same army again.
        cell.armyValue = pick();
        army.push_back({cell.armyValue, cell.quadID, cell.column, cell.row});
    }
    return army;
}

host::Vector3 BalanceLinePosition(bool isPlayer, float xBalance, host::RandomGenerator& random) {
    float x = isPlayer ? -xBalance : xBalance;
    float z = random.Range(-20.0f, 20.0f);
    return {x, 0.0f, z};
}

}  // namespace game
