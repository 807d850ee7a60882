#pragma once
// The battle of an online match, played on each device from the room's seed.
//
// Both devices must play the identical battle, so both build it the same way round: the
// player with the lower server id is the blue side, and the red side is the other player's
// grid as the blue player's enemy grid shows it (column mirrored). The device of the red
// player runs the same battle and reads its result the other way round (a blue win is its
// defeat). Both armies spawn by grid cell through the army manager's pools, in one battle session.
#include <cstdint>
#include <string>
#include <vector>

#include "game/armies/ButtonArmyValues.h"
#include "game/battle/BattleSession.h"

namespace game {

struct OnlineBattleResult {
    BattleRecord record;  // the canonical battle (blue = the lower id), its state hash included
    BattleResult forMe = BattleResult::Draw;
};

// Both armies of the room's battle by grid cell, the blue side as `player`.
ArmyFile OnlineArmyFile(const std::vector<ButtonArmyValues>& myGrid, const std::vector<ButtonArmyValues>& enemyGrid,
                        bool iAmBlue, int sides);
// The same battle's result from this player's side.
BattleResult OnlineResultForMe(BattleResult blueResult, bool iAmBlue);

// `myGrid`: the local player's cells; `enemyGrid`: the opponent's, as mirrored on the local
// enemy grid. False with `error` when the battle scene cannot be built.
bool RunOnlineBattle(const std::vector<ButtonArmyValues>& myGrid, const std::vector<ButtonArmyValues>& enemyGrid,
                     bool iAmBlue, int sides, uint64_t seed, float dt, double maxSeconds, OnlineBattleResult& out,
                     std::string& error);

}  // namespace game
