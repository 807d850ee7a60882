#pragma once
// A battle code: a short text that carries one battle whole (both armies by grid cell, the
// battlefield look, the seed, the aids the battle was given and the code's version), so a shared
// result can be watched again as the identical battle: `skirmora --battle CODE`, or pasted into
// the sandbox.
//
//   SKB2-AQEAAAAAAAAAAwIF...        "SKB", the version, "-", the battle in base64url
//
// The battle's bytes: look, seed (8 bytes, little end first), the player's cells, the enemy's
// cells (a two-byte count, then per cell the kind's place in the kind table and its quad, column and
// row in one byte), the aids (a two-byte count, then per aid its battle frame in four bytes and
// the aid in one; version 1 codes have none), and a 32-bit check of everything before it.
// The game's battles run at a fixed frame time of 1/60 s, which the code therefore does not
// carry. A code is outside input: it is
// read into a BattleCode or refused with a message that says why (not a code, damaged, made by
// another version of the game, a kind or cell this game does not have).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/EnemyArmySetUp.h"
#include "game/battle/BattleSession.h"

namespace game {

struct BattleCode {
    static constexpr int kVersion = 2;
    static constexpr int kOldestVersion = 1;  // read as a battle without aids
    static constexpr size_t kMaxCells = 256;  // a side's cells: 4 quads of at most 8 x 8
    static constexpr size_t kMaxAids = 256;

    int version = kVersion;
    uint64_t seed = 1;
    LevelDesign look = LevelDesign::Ruins;
    std::vector<EnemyArmySetUp> player, enemy;
    std::vector<BattleAidUse> aids;  // in frame order

    std::string Encode() const;
    // False with `error` for text that is not a whole, undamaged code of this version; `key`,
    // when given, gets the interface text's key for the refusal ("code.bad.damaged"...), so
    // the screens can say it in the player's language.
    static bool Decode(std::string_view text, BattleCode& out, std::string& error, std::string* key = nullptr);
};

class ArmyBattleScene;

// The deal that puts the code's armies on their cells (the enemy's, then the player's, as the
// game spawns them) and its look on the field; it refuses a cell outside the scene's grid.
ArmyDeal BattleCodeDeal(const BattleCode& code);
// The code's aids handed to the scene's controller, given again on their frames in every deal.
void PlanBattleCodeAids(const BattleCode& code, ArmyBattleScene& scene);

// Plays the code's battle in a fresh field, as the set-up screen would start it: the enemy's
// cells, then the player's, on the code's look from its seed, with its aids. False (with
// `error`) when the field cannot be built.
bool PlayBattleCode(const BattleCode& code, const BattleSettings& settings, BattleRecord& record, std::string& error);

}  // namespace game
