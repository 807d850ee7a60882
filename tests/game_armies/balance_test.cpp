// The authored catalogue's roles, gold for gold: each kind beats a kind it is meant to counter
// on both sides of the field. A failure after re-tuning means a kind lost its role (or a
// behaviour it relies on, such as shooting before contact, stopped working).
#include <gtest/gtest.h>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "game/common/GameTypes.h"

using namespace game;

namespace {
struct RoleCase {
    const char* role;
    Army winner, loser;
    int gold;  // each side's; 0: the winner's price, so a boss is fielded alone
};

// Each matchup on a fresh scene, as skirmora-sim --matchup plays it: a battle's outcome depends
// on which pooled units earlier battles left where.
MatchupReport Play(Army a, Army b, int gold) {
    ArmyBattleScene scene;
    std::string error;
    EXPECT_TRUE(scene.Build({}, error)) << error;
    if (gold == 0) {
        ArmyInspector* inspector = scene.manager().ReturnArmyInspector(a);
        gold = inspector ? inspector->price : 0;
    }
    return RunMatchup(scene, a, b, gold, 2);
}
}  // namespace

TEST(Balance, EachRoleBeatsWhatItCounters) {
    const RoleCase cases[] = {
        {"archers thin a sword line before it closes", Army::Bow, Army::Sword2H, 3000},
        {"archers bring giants down before they close", Army::Bow, Army::Giant, 3000},
        {"archers outshoot a cannon crew", Army::Bow, Army::CannonMan, 3000},
        {"fast light fighters overrun archers", Army::Boxer, Army::Bow, 3000},
        {"shields take the arrows", Army::Shield, Army::Bow, 3000},
        {"a knight's guard keeps arrows from staggering him", Army::Knight, Army::Bow, 3000},
        {"spears stop a cavalry charge", Army::Spear, Army::HorseMan, 3000},
        {"cavalry rides down riflemen", Army::HorseMan, Army::M16, 3000},
        {"heavy blows beat light fighters", Army::Hammer, Army::Boxer, 3000},
        {"a cannon ploughs through a melee crowd", Army::CannonMan, Army::Sword2H, 3000},
    };
    for (const RoleCase& c : cases) {
        MatchupReport m = Play(c.winner, c.loser, c.gold);
        EXPECT_GT(m.unitsA, 0) << c.role;
        EXPECT_EQ(m.winsA, m.runs) << c.role << ": " << ArmyName(c.winner) << " won " << m.winsA << " of " << m.runs
                                   << " against " << ArmyName(c.loser);
    }
}

TEST(Balance, EachBossIsWorthItsPriceAgainstSomeTroops) {
    const RoleCase cases[] = {
        {"the guard's halberd unhorses a cavalry troop", Army::Guard, Army::HorseMan, 0},
        {"the mage shoots horsemen down", Army::Mage, Army::HorseMan, 0},
        {"the fire dragon burns through a line of swordsmen", Army::FireDragon, Army::Sword2H, 0},
        {"the rider rides down knights", Army::Rider, Army::Knight, 0},
        {"the ice dragon's bursts break up a crowd of boxers", Army::IceDragon, Army::Boxer, 0},
    };
    for (const RoleCase& c : cases) {
        // The boss alone against troops worth what it costs.
        MatchupReport m = Play(c.winner, c.loser, c.gold);
        EXPECT_EQ(m.unitsA, 1) << c.role;
        EXPECT_GT(m.unitsB, 1) << c.role;
        EXPECT_EQ(m.winsA, m.runs) << c.role << ": " << ArmyName(c.winner) << " won " << m.winsA << " of " << m.runs
                                   << " against " << m.unitsB << " " << ArmyName(c.loser);
    }
}
