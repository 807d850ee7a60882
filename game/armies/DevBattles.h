#pragma once
// Developer battles for the headless runner and the benchmark: the profiling and balance
// battles with their settings given from outside, army files placed by grid cell, and
// matchups that spend the same gold on two kinds and count the results over many seeds.
//
// The rules stay those of the army manager (ProfileArmy, the balance lines, SetArmyPiece);
// these only set its authored values and drive the frames.
#include <cstdint>
#include <string>
#include <vector>

#include "game/armies/ArmyTypes.h"
#include "game/armies/EnemyArmySetUp.h"

namespace host {
class World;
}

namespace game {

class Level_Manager;
class GameController;

// Grid size and cell spacing for a profiling army of about `unitsPerSide`: the smallest `sides`
// whose side holds them, and the share of cells that fills. Spacing shrinks to fit the field.
struct ProfileSize {
    int sides = 5;
    float percent = 1.0f;
};
ProfileSize ProfileSizeFor(int unitsPerSide);

// Sets the profiling mode up (kinds, share, grid size; the quads re-laid when `sides` changes)
// and runs ProfileArmy, which also starts the battle. Empty `kinds`: every troop kind whose
// unit template loaded.
void StartProfileBattle(Level_Manager& lm, float percent, int sides, const std::vector<Army>& kinds);
// Ends the current battle (every unit back to its pool) and deals a fresh profiling army with
// the settings last given, which starts the next battle.
void RestartProfileBattle(Level_Manager& lm, GameController& gc);

// A balance file: one line "player: Knight Knight Bow" and one "enemy: Spear Spear"; blank
// lines and lines starting with # are skipped. Unknown kinds refuse the file with `error` set.
bool ParseBalanceFile(const std::string& text, std::vector<Army>& player, std::vector<Army>& enemy,
                      std::string& error);
// Sets the balance lists and mode and spawns both lines, which starts the battle.
void StartBalanceBattle(Level_Manager& lm, const std::vector<Army>& player, const std::vector<Army>& enemy);

// One cell placement of an army file: "player Knight FrontTop 1 3" (side, kind, quad, column,
// row). Unknown kinds or quads and cells outside the grid refuse the line with `error` set.
struct CellPlacement {
    bool isPlayer = true;
    EnemyArmySetUp cell;
};
bool ParseCellPlacement(const std::string& line, int sides, CellPlacement& out, std::string& error);
// Spawns an army given by cells: the enemy's placements first (a fresh roster), then the
// player's, each through SetArmyPiece on its side's quads; the roster goes to the battle
// controller, and the menu stage makes way for the battle look. The battle is not started.
void SpawnCellArmies(Level_Manager& lm, const std::vector<CellPlacement>& placements);

// Units of a kind that `gold` buys at the catalogue price (0 for a price of 0 or less),
// at most the cells of one side, and at most one of a boss.
int AffordableUnits(Level_Manager& lm, Army kind, int gold);
// The cells a side's units fill first: front quads before back ones, nearest the middle first.
std::vector<EnemyArmySetUp> FormationCells(int sides, Army kind, int count);

struct BattleOutcome {
    BattleResult result = BattleResult::Draw;
    bool finished = false;  // a result was reached within the time limit
    float seconds = 0;      // game time from the start to the result (or the limit)
    int playerLeft = 0, enemyLeft = 0;
};
// Runs frames of `dt` until the battle controller reports a result or `maxSeconds` pass.
BattleOutcome RunBattle(host::World& world, GameController& gc, float maxSeconds, float dt);

struct MatchupReport {
    Army a = Army::None, b = Army::None;
    int unitsA = 0, unitsB = 0, runs = 0;
    int winsA = 0, draws = 0, winsB = 0, unfinished = 0;
    double meanSeconds = 0, meanLeftA = 0, meanLeftB = 0;
};
// Kind A (player's side) against kind B (enemy's), the same gold each, over `runs` seeds from
// `seed`; both sides swap after each run so neither side's start is favoured.
MatchupReport RunMatchup(host::World& world, Level_Manager& lm, GameController& gc, Army a, Army b, int gold,
                         int runs, uint64_t seed, float maxSeconds, float dt);

}  // namespace game
