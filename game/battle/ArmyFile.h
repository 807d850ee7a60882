#pragma once
// An army file: both armies as data, read and checked up front.
//
// {"player": [unit, ...], "enemy": [unit, ...]}, each unit an object with "kind" (an Army name
// such as "Knight") and world "x" and "z", or "quad" (a QuadID name), "column" and "row" for a
// cell of the side's placement grid (placed by the army manager).
#include <cstddef>
#include <cstdint>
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

// Limits no real army file comes near: a few kilobytes and a few dozen units a side.
constexpr size_t kMaxArmyFileBytes = size_t{1} << 20;
constexpr size_t kMaxArmyFileUnits = 2000;
constexpr int64_t kMaxArmyFileCell = 1000;          // the grid's own size is checked where it is known
constexpr float kMaxArmyFileCoordinate = 10000.0f;  // the battlefield's own bounds are checked at spawning

struct ArmyFile {
    std::vector<ArmyFileUnit> player, enemy;
    // Parses and checks the text; on failure `error` is one line "<source>: <JSON pointer>:
    // <reason>" (or "<source>: line L, column C: not JSON (...)").
    static bool Parse(std::string_view text, ArmyFile& out, std::string& error,
                      std::string_view source = "army file");
    // Reads a regular file of at most kMaxArmyFileBytes (never a FIFO or a device) and parses it.
    static bool Load(const std::string& path, ArmyFile& out, std::string& error);
    bool UsesGrid() const;
};

// The template path of a troop kind's unit ("Units/Knight").
std::string UnitTemplatePath(Army kind);

}  // namespace game
