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

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyTypes.h"
#include "game/armies/EnemyArmySetUp.h"
#include "game/battle/ArmyFile.h"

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

// The deals of the developer battles, for ArmyBattleScene::Start.
ArmyDeal ProfileDeal(float percent, int sides, std::vector<Army> kinds);
ArmyDeal BalanceDeal(std::vector<Army> player, std::vector<Army> enemy);
ArmyDeal CellDeal(std::vector<CellPlacement> placements);
// An army file's units by world position or grid cell: the enemy's first (a fresh roster), then
// the player's, each side in file order. A cell outside the quads refuses the deal.
ArmyDeal ArmyFileDeal(ArmyFile army);

struct MatchupReport {
    Army a = Army::None, b = Army::None;
    int unitsA = 0, unitsB = 0, runs = 0;
    int winsA = 0, draws = 0, winsB = 0, unfinished = 0;
    double meanSeconds = 0, meanLeftA = 0, meanLeftB = 0;
};
// Kind A (player's side) against kind B (enemy's), the same gold each, over `runs` seeds from
// the scene's seed; both sides swap after each run so neither side's start is favoured.
MatchupReport RunMatchup(ArmyBattleScene& scene, Army a, Army b, int gold, int runs);

// What skirmora-sim asks for: one of the modes below, with the session's settings.
struct DevBattleRequest {
    std::string armyPath;     // an army file's battle (by position: unit templates; by cell: the army manager)
    bool profile = false;     // a generated profiling battle
    float percent = -1;       //   share of cells filled, 0..1
    int sides = -1;           //   grid size; -1: as authored
    std::string kinds;        //   comma-separated troop kinds; empty: every kind with a template
    std::string balancePath;  // the balance lines of a balance file
    std::vector<std::string> matchup;  // two kinds, the same gold each, over `runs` seeds
    int gold = 0, runs = 10;
    BattleSettings settings;
};
// Plays the request and gives its one JSON result line. False (with `error`) for a bad request
// or bad input file.
bool RunDevBattle(const DevBattleRequest& request, std::string& line, std::string& error);

}  // namespace game
