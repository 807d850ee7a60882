#pragma once
// The game's shared value types, plus what the armies add: the boss test and content names for
// the battlefield looks and game modes.
#include <string>
#include <utility>
#include <vector>

#include "game/common/GameTypes.h"
#include "host/core/Fields.h"

namespace game {

// The boss limit's test: a kind is a boss exactly when its value is 1000 or more.
inline bool IsBoss(Army a) { return static_cast<int32_t>(a) >= 1000; }

const EnumNameTable& LevelDesignNames();
const EnumNameTable& GameModeNames();

}  // namespace game

template <>
struct host::EnumNames<game::LevelDesign> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::LevelDesignNames(); }
};
template <>
struct host::EnumNames<game::GameMode> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::GameModeNames(); }
};
