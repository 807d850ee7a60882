#pragma once
// The two developer armies that no player placed: the profiling army, dealt out over the first
// cells of the player's grid and copied to the enemy, and the balance lines.
#include <functional>
#include <vector>

#include "game/armies/ButtonArmyValues.h"
#include "game/armies/EnemyArmySetUp.h"
#include "host/math/Vector3.h"

namespace host {
class RandomGenerator;
}

namespace game {

// Units per side that a profiling army of `percent` of a side's 4 x sides x sides cells holds:
// the share converted by dropping the fraction, then only whole groups of four.
int ProfileArmySize(int sides, float percent);

// Deals the profiling army out over the first cells of `cells` (the player's grid, in cell order):
// cell 4g + j goes to quad j (its column and row stay), shows its image and gets the kind `pick`
// gives. Returns the same army as placements, for the enemy side. n < 4 gives an empty army and
// leaves the grid alone. Cells the list lacks are not invented: the deal-out stops at its end.
std::vector<EnemyArmySetUp> DealOutProfileArmy(std::vector<ButtonArmyValues>& cells, int sides, float percent,
                                               const std::function<Army()>& pick);

// Where one balance unit stands: x = -xBalance for the player, +xBalance for the enemy, and a z
// drawn uniformly from -20 to 20, ends included.
host::Vector3 BalanceLinePosition(bool isPlayer, float xBalance, host::RandomGenerator& random);

}  // namespace game
