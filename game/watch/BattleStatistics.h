#pragma once
// What the game-over screen tells of a battle: for each side, per troop kind, how many were
// fielded, their kills, the damage they dealt, their losses and the gold those losses cost;
// the side's best kind; and how many units of each side stood, second by second.
//
// Kills and damage come from the units' own tallies (a hit is credited to the unit that dealt
// it, a projectile's to its shooter; a kill to the unit whose hit the victim died of), added up
// per kind when the statistics are read (Collect). A unit that falls by its own doing (a
// bomber's blast) is a loss without a killer, counted in `selfLosses`; so each side's losses
// are the other side's kills plus its own selfLosses.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/common/GameTypes.h"
#include "host/core/Component.h"

namespace game {

class GameController;

struct KindStatistics {
    Army kind = Army::None;
    int fielded = 0;
    int kills = 0;
    float damage = 0.0f;
    int losses = 0;
    int goldLost = 0;
};

struct SideStatistics {
    std::vector<KindStatistics> kinds;  // in the order the kinds first appear in the roster
    int fielded = 0, kills = 0, losses = 0, selfLosses = 0, goldLost = 0;
    float damage = 0.0f;
    // Most kills, then most damage; None for a side that fielded nobody.
    Army BestKind() const;
    const KindStatistics* Find(Army kind) const;
};

class BattleStatistics : public host::Component {
public:
    GameController* gameController = nullptr;
    // The gold a unit of a kind costs (the catalogue's price); none set: 0.
    std::function<int(Army)> priceOf;
    float sampleEvery = 1.0f;  // seconds of game time between two counts of the living

    std::array<SideStatistics, 2> sides;  // [0] the player's (blue), [1] the enemy's (red)
    // Units standing per side, at the Begin and then every sampleEvery seconds, and at the end.
    std::vector<std::array<int, 2>> aliveOverTime;
    float battleSeconds = 0.0f;

    void Awake() override;
    void Update() override;
    // Adds up the roster's tallies into `sides` (the game-over screen calls it).
    void Collect();

    const SideStatistics& player() const { return sides[0]; }
    const SideStatistics& enemy() const { return sides[1]; }
    // Starts counting the living of the battle the controller holds now (its Begin is noticed
    // by itself).
    void BeginBattle();

private:
    void Sample();

    float seenBegin_ = -1.0f;
    float nextSample_ = 0.0f;
    bool ended_ = false;
};

// The troop kind of a unit from its object's name ("Knight 3", "Knight_P3"); None if unknown.
Army KindOfUnitName(const std::string& name);

}  // namespace game
