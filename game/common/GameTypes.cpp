/*
 * Name tables tie the enums' numbers to their spelling, and two linear searches serve both
 * directions: number to name and name to number. Each table is built on the first call and lives
 * until the program ends, which is why the name functions can return pointers into it. The typed
 * functions at the end only add casts and their own checks.
 */
#include "game/common/GameTypes.h"

namespace game {

const EnumNameTable& ArmyNames() {
    // The numbers repeat the Army enum by hand and must stay equal to it. A kind left out here
    // would be shown as "?" and refused by ArmyFromName.
    static const EnumNameTable t = {
        {"None", 0},         {"Sword2H", 1},      {"Bow", 2},           {"Boxer", 3},
        {"Crossbow", 4},     {"DualSwords", 5},   {"Hammer", 6},        {"Knight", 7},
        {"Spear", 8},        {"Axe", 9},          {"CannonMan", 10},    {"Musketeer", 11},
        {"Pistol", 12},      {"Giant", 13},       {"Samurai", 14},      {"Shield", 15},
        {"CatapultMan", 16}, {"HorseMan", 17},    {"Viking", 18},       {"BallistaMan", 19},
        {"RangedHorseMan", 20}, {"Ninja", 21},    {"Bomber", 22},       {"Commando", 23},
        {"M16", 24},         {"AxeThrower", 25},  {"DualAxes", 26},     {"GiantClub", 27},
        {"GrenadeThrower", 28}, {"FireDragon", 1000}, {"Guard", 1001},  {"Mage", 1002},
        {"Rider", 1003},     {"IceDragon", 1004},
    };
    return t;
}

const EnumNameTable& SpecialBotTypeNames() {
    static const EnumNameTable t = {
        {"NOTHING", 0}, {"CANNON", 1},          {"SHIELD", 2}, {"GIANT", 3},
        {"HORSE", 4},   {"CATAPULT", 5},        {"BALLISTA", 6}, {"RANGED_HORSEMAN", 7},
        {"DRAGON", 8},  {"MAGE", 9},            {"DRAGON_PROJECTILE", 10},
    };
    return t;
}

const EnumNameTable& MovementStateNames() {
    static const EnumNameTable t = {
        {"GET_HIT", 0}, {"IDLE", 1}, {"RUN", 2}, {"ATTACK", 3},
        {"MOVE_FORWARD", 4}, {"MOVE_BACKWARD", 5}, {"START_FLYING", 6},
    };
    return t;
}

const EnumNameTable& PlayAudioTypeNames() {
    static const EnumNameTable t = {
        {"NONE", 0},   {"ARROW", 1},  {"PISTOL", 2},   {"MUSKET", 3},
        {"CANNON", 4}, {"BATTLE", 5}, {"GIANT", 6},    {"CATAPULT", 7},
        {"BALLISTA", 8}, {"DRAGON", 9}, {"MAGE", 10},  {"M16", 11},
    };
    return t;
}

const EnumNameTable& BattleResultNames() {
    static const EnumNameTable t = {{"Win", 0}, {"Draw", 1}, {"Defeat", 2}};
    return t;
}

const EnumNameTable& QuadIDNames() {
    static const EnumNameTable t = {{"BackTop", 0}, {"BackBottom", 1}, {"FrontTop", 2}, {"FrontBottom", 3}};
    return t;
}

namespace {
const char* NameIn(const EnumNameTable& t, int v) {
    for (auto& e : t)
        if (e.second == v) return e.first.c_str();
    // The fallback is never null, so callers can print it, but it matches no table entry and
    // cannot be read back.
    return "?";
}
// The match is exact, including case, so "knight" does not find "Knight"; on failure v is left
// untouched.
bool ValueIn(const EnumNameTable& t, std::string_view name, int& v) {
    for (auto& e : t)
        if (e.first == name) {
            v = e.second;
            return true;
        }
    return false;
}
}  // namespace

bool ArmyFromName(std::string_view name, Army& out) {
    int v = 0;
    // "None" is in the table with value 0, but it is no troop, so it fails like an unknown name
    // and out keeps its old value.
    if (!ValueIn(ArmyNames(), name, v) || v == 0) return false;
    out = static_cast<Army>(v);
    return true;
}

const char* ArmyName(Army a) { return NameIn(ArmyNames(), static_cast<int>(a)); }
const char* BattleResultName(BattleResult r) { return NameIn(BattleResultNames(), static_cast<int>(r)); }
const char* MovementStateName(MovementState s) { return NameIn(MovementStateNames(), static_cast<int>(s)); }

bool QuadIDFromName(std::string_view name, QuadID& out) {
    int v = 0;
    // Here 0 is a real value, BackTop, so only the search result decides and there is no test for
    // zero as with armies.
    if (!ValueIn(QuadIDNames(), name, v)) return false;
    out = static_cast<QuadID>(v);
    return true;
}

}  // namespace game
