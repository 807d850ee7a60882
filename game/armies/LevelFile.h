#pragma once
// One campaign level as authored in content/Levels: the player's budget, the look, the boss
// flag and reward, the enemy army by grid cell, the troop kinds the shop has unlocked by then in
// the campaign's pace, and the proof that the level can be won.
//
//   {"availableGold": 900, "availableArmy": 9, "design": "Ruins", "isBossLevel": false,
//    "bossReward": 0, "kinds": ["Boxer", "Axe"],
//    "enemy": [{"kind": "Axe", "quad": "FrontTop", "column": 0, "row": 3}, ...],
//    "proof": {"seed": 1, "margin": 0.62, "army": [{"kind": "Boxer", "quad": ...}, ...]}}
//
// The proof is an army within the level's own gold and slots (the bonus not counted), within
// each kind's cap and of the listed kinds only, that wins against the enemy army from the seed.
// A file is untrusted input: every field is checked and a bad one refuses the whole file with
// "<file>: <field>: <reason>".
//
// The campaign table (content/Levels/Campaign.json) lists the level files in campaign order:
//   {"levels": ["Levels/Level_001", "Levels/Level_002", ...]}
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/armies/ArmyTypes.h"
#include "game/armies/EnemyArmySetUp.h"

namespace game {

struct LevelProof {
    bool present = false;
    uint64_t seed = 1;
    double margin = 0.0;  // share of the proof army left standing at the win
    std::vector<EnemyArmySetUp> army;
};

struct LevelFile {
    std::string file;  // the resource path it was read from
    int availableGold = 0;
    int availableArmy = 0;
    LevelDesign design = LevelDesign::Ruins;
    bool isBossLevel = false;
    int bossReward = 0;
    std::vector<Army> kinds;
    std::vector<EnemyArmySetUp> enemy;
    LevelProof proof;

    // Parses and checks one level file for a grid of `sides` cells a quad side.
    static bool Parse(std::string_view text, const std::string& file, int sides, LevelFile& out, std::string& error);
    // Whether the level lists `kind` among the kinds open by then (a boss too: only where listed).
    bool KindAvailable(Army kind) const;
};

// The campaign table's level paths, in order.
bool ParseCampaignTable(std::string_view text, const std::string& file, std::vector<std::string>& levels,
                        std::string& error);

// What stands against a proof (or any player army) on a level before a battle is played: over
// the gold or slots, a kind over its cap or not unlocked, a cell outside the grid or taken
// twice. `prices` and `caps` are indexed like AllArmyKinds(). Empty when the army is fine.
std::string CheckLevelArmy(const LevelFile& level, const std::vector<EnemyArmySetUp>& army, int sides,
                           const std::vector<int>& prices, const std::vector<int>& caps);

}  // namespace game
