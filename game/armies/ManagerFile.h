#pragma once
// The army manager's authored file ("Managers/Level_Manager") read as plain values, for the
// headless scenes that must do without its full template: the grid settings and each kind's
// catalogue record. Every value is checked for its type and range; a bad one refuses the file
// with one line "<file>: <JSON pointer>: <reason>", the same way the template reader does.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/armies/ArmyKinds.h"

namespace game {

struct ManagerFileKind {
    bool present = false;  // the file has a record for the kind
    int price = 0;
    int counterMax = 0;
    bool legendary = false;
    std::string SP;
    std::optional<std::string> GO;  // the unit template's resource path, when given
};

struct ManagerFile {
    std::optional<int> troopsNumber, bossesNumber, sides;
    std::optional<float> offsetQuad, xBalance;
    std::optional<std::string> levelsTable;  // the campaign's level table, a resource path
    std::array<ManagerFileKind, kArmyKindCount> kinds;  // in AllArmyKinds() order
    nlohmann::json document;                            // the whole file, as read

    // Grid sides beyond this would make millions of cells; the authored grid has 8.
    static constexpr int kMaxSides = 32;

    static bool Parse(std::string_view text, std::string_view source, ManagerFile& out, std::string& error);
    // The manager component's field values inside `document`.
    nlohmann::json& fields();
};

}  // namespace game
