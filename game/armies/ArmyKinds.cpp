/*
 * Holds the table of troop kinds and the lookups into it, by enum value and by name, plus the name
 * tables for battlefield looks and game modes. Both lookups return pointers into the same constant
 * array, so results stay valid for the whole run and can be compared by address.
 */
#include "game/armies/ArmyKinds.h"

namespace game {
namespace {
// Row position matters: FindArmyKind computes it from the enum value and never reads the index
// column, so each row's index must equal its place here.
constexpr ArmyKind kKinds[kArmyKindCount] = {
    {Army::Sword2H, "Sword2H", 0},
    {Army::Bow, "Bow", 1},
    {Army::Boxer, "Boxer", 2},
    {Army::Crossbow, "Crossbow", 3},
    {Army::DualSwords, "DualSwords", 4},
    {Army::Hammer, "Hammer", 5},
    {Army::Knight, "Knight", 6},
    {Army::Spear, "Spear", 7},
    {Army::Axe, "Axe", 8},
    {Army::CannonMan, "CannonMan", 9},
    {Army::Musketeer, "Musketeer", 10},
    {Army::Pistol, "Pistol", 11},
    {Army::Giant, "Giant", 12},
    {Army::Samurai, "Samurai", 13},
    {Army::Shield, "Shield", 14},
    {Army::CatapultMan, "CatapultMan", 15},
    {Army::HorseMan, "HorseMan", 16},
    {Army::Viking, "Viking", 17},
    {Army::BallistaMan, "BallistaMan", 18},
    {Army::RangedHorseMan, "RangedHorseMan", 19},
    {Army::Ninja, "Ninja", 20},
    {Army::Bomber, "Bomber", 21},
    {Army::Commando, "Commando", 22},
    {Army::M16, "M16", 23},
    {Army::AxeThrower, "AxeThrower", 24},
    {Army::DualAxes, "DualAxes", 25},
    {Army::GiantClub, "GiantClub", 26},
    {Army::GrenadeThrower, "GrenadeThrower", 27},
    {Army::FireDragon, "FireDragon", 28},
    {Army::Guard, "Guard", 29},
    {Army::Mage, "Mage", 30},
    {Army::Rider, "Rider", 31},
    {Army::IceDragon, "IceDragon", 32},
};

}  // namespace

const ArmyKind* AllArmyKinds() { return kKinds; }

// Troop values start at 1 and boss values at 1000. Value 28 gives row 27, 1000 gives row 28 and
// 1004 gives row 32, while 0, 29 and 1005 give null.
const ArmyKind* FindArmyKind(Army army) {
    int v = static_cast<int>(army);
    if (v >= 1 && v <= kTroopKindCount) return &kKinds[v - 1];
    if (v >= 1000 && v < 1000 + kBossKindCount) return &kKinds[kTroopKindCount + (v - 1000)];
    return nullptr;
}

// The match is exact, including upper and lower case.
const ArmyKind* FindArmyKindByName(std::string_view name) {
    for (const ArmyKind& k : kKinds)
        if (k.name == name) return &k;
    return nullptr;
}

const EnumNameTable& LevelDesignNames() {
    static const EnumNameTable t = {{"None", 0}, {"Ruins", 1}, {"Icy", 2}, {"Lava", 3}, {"Settings", 4}};
    return t;
}

const EnumNameTable& GameModeNames() {
    static const EnumNameTable t = {{"Levels", 0}, {"Custom", 1}, {"Multiplayer", 2}};
    return t;
}

}  // namespace game
