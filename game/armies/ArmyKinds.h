#pragma once
// The fixed table of the 33 troop kinds: the 28 troops in value order, then the five bosses.
// Everything that is given a kind (the catalogue lookup, pools, parents, content files) goes
// through this one table, so `None` and any value outside it map to nothing.
#include <string_view>

#include "game/armies/ArmyTypes.h"

// The 33 kinds as one list, for the records named after them (fields `Knight`, `Knight_Values`,
// `Knight_Parent` of the army manager). Same order as AllArmyKinds().
#define SKIRMORA_ARMY_KINDS(X)                                                                       \
    X(Sword2H) X(Bow) X(Boxer) X(Crossbow) X(DualSwords) X(Hammer) X(Knight) X(Spear) X(Axe)          \
    X(CannonMan) X(Musketeer) X(Pistol) X(Giant) X(Samurai) X(Shield) X(CatapultMan) X(HorseMan)      \
    X(Viking) X(BallistaMan) X(RangedHorseMan) X(Ninja) X(Bomber) X(Commando) X(M16) X(AxeThrower)    \
    X(DualAxes) X(GiantClub) X(GrenadeThrower) X(FireDragon) X(Guard) X(Mage) X(Rider) X(IceDragon)

namespace game {

struct ArmyKind {
    Army army;
    std::string_view name;  // the kind's name, as content and parents spell it
    int index;              // place in AllArmyKinds()
};

constexpr int kTroopKindCount = 28;
constexpr int kBossKindCount = 5;
constexpr int kArmyKindCount = kTroopKindCount + kBossKindCount;

// All 33 kinds: troops first (Army order), then the bosses.
const ArmyKind* AllArmyKinds();
// The kind's entry, or null for None and every value that is not one of the 33.
const ArmyKind* FindArmyKind(Army army);
// By name ("Knight"); null when no kind has that name.
const ArmyKind* FindArmyKindByName(std::string_view name);

}  // namespace game
