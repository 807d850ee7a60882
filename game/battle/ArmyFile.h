#pragma once
// An army file: both armies as data, read and checked up front.
//
// {"player": [unit, ...], "enemy": [unit, ...]}, each unit an object with "kind" (an Army name
// such as "Knight") and world "x" and "z", or "quad" (a QuadID name), "column" and "row" for a
// cell of the side's placement grid (placed by the army manager).
#include <string>
#include <string_view>
#include <vector>

#include "game/common/GameTypes.h"

namespace game {

struct ArmyFileUnit {
    Army kind = Army::None;
    bool onGrid = false;
    float x = 0.0f, z = 0.0f;
    QuadID quad = QuadID::BackTop;
    int column = 0, row = 0;
};

struct ArmyFile {
    std::vector<ArmyFileUnit> player, enemy;
    // Parses and checks the text; on failure `error` names the problem (one line).
    static bool Parse(std::string_view text, ArmyFile& out, std::string& error);
    // Reads and parses a file; a file that cannot be read is refused the same way.
    static bool Load(const std::string& path, ArmyFile& out, std::string& error);
    bool UsesGrid() const;
};

// The template path of a troop kind's unit ("Units/Knight").
std::string UnitTemplatePath(Army kind);

}  // namespace game
