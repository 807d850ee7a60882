#pragma once
// Proving campaign levels: a level is sound when some army the player could field by then wins
// it. A level battle is played as the game plays it, in a fresh scene from the authored army
// manager: campaign mode on that level, every troop tapped onto its cell through the press rule
// (so gold, slots, caps and the boss limit are the game's), then the enemy spawned from the
// level, the player's army from the grid, and the battle run to its result.
//
// The search tries armies of the level's unlocked kinds within its own gold and slots (the
// bonus left for the player) and keeps the winner with the widest margin: the share of its army
// still standing. That margin, level by level, is the campaign's difficulty curve.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/armies/DevBattles.h"
#include "game/armies/EnemyArmySetUp.h"
#include "game/armies/LevelFile.h"

namespace game {

struct LevelBattle {
    bool played = false;  // false: the army was refused before a battle (see `why`)
    std::string why;
    bool finished = false;  // a result within the time limit
    BattleResult result = BattleResult::Draw;
    double seconds = 0;
    int placed = 0, enemies = 0, playerLeft = 0, enemyLeft = 0;
    // The winner's share of its army left; a loss or draw counts the enemy's share left, negated.
    double margin = -1.0;
    bool won() const { return played && finished && result == BattleResult::Win; }
};

struct LevelBattleOptions {
    uint64_t seed = 1;
    float maxSeconds = 180.0f;
    float dt = 1.0f / 60.0f;
};

// Plays `army` on level `index` (from 0). `error` is set when the scene or the campaign cannot be
// built; the army's own faults (over budget, locked kind) come back in `why`.
LevelBattle PlayLevelArmy(int index, const std::vector<EnemyArmySetUp>& army, const LevelBattleOptions& options,
                          std::string& error);

struct ProofSearch {
    bool found = false;
    LevelProof proof;
    int tried = 0, wins = 0;
};

// Tries `candidates` armies for level `index`; `progress(done, total)` after each battle.
ProofSearch ProveLevel(int index, int candidates, const LevelBattleOptions& options, std::string& error,
                       const std::function<void(int, int)>& progress = nullptr);

// The level's placements as a JSON list ([{"kind": ..., "quad": ..., "column": ..., "row": ...}]).
std::string PlacementsJson(const std::vector<EnemyArmySetUp>& cells);

// skirmora-sim's level modes. --prove-level N searches `candidates` armies and gives the best
// win as a JSON line (exit 1 when none wins); --replay-level N plays the stored proof and gives
// its outcome (exit 1 when it is missing, refused, loses or no longer gives its margin). False
// (with `error`) for a bad request: then the exit code is 2.
bool RunLevelCommand(int proveLevel, int replayLevel, int candidates, const BattleSettings& settings,
                     std::string& line, int& exitCode, std::string& error);

}  // namespace game
