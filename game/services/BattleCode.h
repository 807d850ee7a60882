#pragma once
// A battle code: a short text that carries one battle whole (both armies by grid cell, the
// battlefield look, the seed and the code's version), so a shared result can be watched again
// as the identical battle: `skirmora --battle CODE`, or pasted into the sandbox.
//
//   SKB1-AQEAAAAAAAAAAwIF...        "SKB", the version, "-", the battle in base64url
//
// The battle's bytes: look, seed (8 bytes, little end first), the player's cells, the enemy's
// cells (a two-byte count, then per cell the kind's place in the kind table and its quad, column and
// row in one byte), and a 32-bit check of everything before it. A code is outside input: it is
// read into a BattleCode or refused with a message that says why (not a code, damaged, made by
// another version of the game, a kind or cell this game does not have).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/armies/EnemyArmySetUp.h"
#include "game/battle/BattleSession.h"

namespace game {

struct BattleCode {
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxCells = 256;  // a side's cells: 4 quads of at most 8 x 8

    int version = kVersion;
    uint64_t seed = 1;
    LevelDesign look = LevelDesign::Ruins;
    std::vector<EnemyArmySetUp> player, enemy;

    std::string Encode() const;
    // False with `error` for text that is not a whole, undamaged code of this version; `key`,
    // when given, gets the interface text's key for the refusal ("code.bad.damaged"...), so
    // the screens can say it in the player's language.
    static bool Decode(std::string_view text, BattleCode& out, std::string& error, std::string* key = nullptr);
};

// Plays the code's battle in a fresh field, as the set-up screen would start it: the enemy's
// cells, then the player's, on the code's look from its seed. False (with `error`) when the
// field cannot be built.
bool PlayBattleCode(const BattleCode& code, const BattleSettings& settings, BattleRecord& record, std::string& error);

}  // namespace game
