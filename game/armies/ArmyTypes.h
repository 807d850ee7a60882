#pragma once
// The kinds of troops and the grid's addresses, shared by the catalogue, the grids, spawning,
// the levels and the battlefield looks.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Fields.h"

namespace game {

// Troop kind. Values below 1000 are ordinary troops, 1000 and above the bosses.
enum class Army : int32_t {
    None = 0,
    Sword2H = 1,
    Bow = 2,
    Boxer = 3,
    Crossbow = 4,
    DualSwords = 5,
    Hammer = 6,
    Knight = 7,
    Spear = 8,
    Axe = 9,
    CannonMan = 10,
    Musketeer = 11,
    Pistol = 12,
    Giant = 13,
    Samurai = 14,
    Shield = 15,
    CatapultMan = 16,
    HorseMan = 17,
    Viking = 18,
    BallistaMan = 19,
    RangedHorseMan = 20,
    Ninja = 21,
    Bomber = 22,
    Commando = 23,
    M16 = 24,
    AxeThrower = 25,
    DualAxes = 26,
    GiantClub = 27,
    GrenadeThrower = 28,
    FireDragon = 1000,
    Guard = 1001,
    Mage = 1002,
    Rider = 1003,
    IceDragon = 1004,
};

// The four placement quads of one side.
enum class QuadID : int32_t { BackTop = 0, BackBottom = 1, FrontTop = 2, FrontBottom = 3 };

// Battlefield look.
enum class LevelDesign : int32_t { None = 0, Ruins = 1, Icy = 2, Lava = 3, Settings = 4 };

enum class GameMode : int32_t { Levels = 0, Custom = 1, Multiplayer = 2 };

// The boss limit's test: a kind is a boss exactly when its value is 1000 or more.
inline bool IsBoss(Army a) { return static_cast<int32_t>(a) >= 1000; }

}  // namespace game

template <>
struct host::EnumNames<game::Army> {
    static const std::vector<std::pair<std::string, int>>* get();
};
template <>
struct host::EnumNames<game::QuadID> {
    static const std::vector<std::pair<std::string, int>>* get();
};
template <>
struct host::EnumNames<game::LevelDesign> {
    static const std::vector<std::pair<std::string, int>>* get();
};
template <>
struct host::EnumNames<game::GameMode> {
    static const std::vector<std::pair<std::string, int>>* get();
};
