#include "game/armies/ArmyKinds.h"

namespace game {
namespace {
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

std::vector<std::pair<std::string, int>> NamesOf(const ArmyKind* kinds, int n, bool withNone) {
    std::vector<std::pair<std::string, int>> v;
    if (withNone) v.emplace_back("None", 0);
    for (int i = 0; i < n; ++i) v.emplace_back(std::string(kinds[i].name), static_cast<int>(kinds[i].army));
    return v;
}
}  // namespace

const ArmyKind* AllArmyKinds() { return kKinds; }

const ArmyKind* FindArmyKind(Army army) {
    int v = static_cast<int>(army);
    if (v >= 1 && v <= kTroopKindCount) return &kKinds[v - 1];
    if (v >= 1000 && v < 1000 + kBossKindCount) return &kKinds[kTroopKindCount + (v - 1000)];
    return nullptr;
}

const ArmyKind* FindArmyKindByName(std::string_view name) {
    for (const ArmyKind& k : kKinds)
        if (k.name == name) return &k;
    return nullptr;
}

const char* ArmyName(Army army) {
    const ArmyKind* k = FindArmyKind(army);
    return k ? k->name.data() : "None";
}

}  // namespace game

const std::vector<std::pair<std::string, int>>* host::EnumNames<game::Army>::get() {
    static const auto names = game::NamesOf(game::kKinds, game::kArmyKindCount, true);
    return &names;
}
const std::vector<std::pair<std::string, int>>* host::EnumNames<game::QuadID>::get() {
    static const std::vector<std::pair<std::string, int>> names = {
        {"BackTop", 0}, {"BackBottom", 1}, {"FrontTop", 2}, {"FrontBottom", 3}};
    return &names;
}
const std::vector<std::pair<std::string, int>>* host::EnumNames<game::LevelDesign>::get() {
    static const std::vector<std::pair<std::string, int>> names = {
        {"None", 0}, {"Ruins", 1}, {"Icy", 2}, {"Lava", 3}, {"Settings", 4}};
    return &names;
}
const std::vector<std::pair<std::string, int>>* host::EnumNames<game::GameMode>::get() {
    static const std::vector<std::pair<std::string, int>> names = {{"Levels", 0}, {"Custom", 1}, {"Multiplayer", 2}};
    return &names;
}
