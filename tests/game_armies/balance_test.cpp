// The authored catalogue's roles, gold for gold: each kind beats a kind it is meant to counter
// on both sides of the field. A failure after re-tuning means a kind lost its role (or a
// behaviour it relies on, such as shooting before contact, stopped working).
#include <gtest/gtest.h>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "game/battle/GameTypes.h"

using namespace game;

namespace {
struct RoleCase {
    const char* role;
    Army winner, loser;
    int gold;  // each side's
};
}  // namespace

TEST(Balance, EachRoleBeatsWhatItCounters) {
    ArmyBattleScene scene;
    std::string error;
    ASSERT_TRUE(scene.Build({}, error)) << error;
    const RoleCase cases[] = {
        {"archers thin a slow heavy line before it arrives", Army::Bow, Army::Hammer, 1500},
        {"shields take the arrows", Army::Shield, Army::Bow, 1500},
        {"bullets go through a knight's guard", Army::Pistol, Army::Knight, 1500},
        {"spears stop a cavalry charge", Army::Spear, Army::HorseMan, 1500},
        {"heavy blows beat light fighters", Army::Hammer, Army::Boxer, 1500},
        {"a cannon ploughs through a melee crowd", Army::CannonMan, Army::Sword2H, 3000},
        {"cheap fast fighters overrun a cannon crew", Army::Axe, Army::CannonMan, 3000},
    };
    for (const RoleCase& c : cases) {
        MatchupReport m = RunMatchup(scene.world(), scene.manager(), scene.controller(), c.winner, c.loser, c.gold,
                                     2, 1, 300.0f, 1.0f / 60.0f);
        EXPECT_GT(m.unitsA, 0) << c.role;
        EXPECT_EQ(m.winsA, m.runs) << c.role << ": " << ArmyName(c.winner) << " won " << m.winsA << " of " << m.runs
                                   << " against " << ArmyName(c.loser);
    }
}

TEST(Balance, EachBossIsWorthItsPriceAgainstSomeTroops) {
    ArmyBattleScene scene;
    std::string error;
    ASSERT_TRUE(scene.Build({}, error)) << error;
    Level_Manager& lm = scene.manager();
    const RoleCase cases[] = {
        {"the guard holds a sword line", Army::Guard, Army::Sword2H, 0},
        {"the mage burns a slow giant", Army::Mage, Army::Giant, 0},
        {"the fire dragon scorches archers", Army::FireDragon, Army::Bow, 0},
        {"the rider rides down swordsmen", Army::Rider, Army::Sword2H, 0},
        {"the ice dragon freezes spearmen", Army::IceDragon, Army::Spear, 0},
    };
    for (const RoleCase& c : cases) {
        ArmyInspector* boss = lm.ReturnArmyInspector(c.winner);
        ASSERT_TRUE(boss) << c.role;
        // The boss alone against troops worth what it costs.
        MatchupReport m = RunMatchup(scene.world(), lm, scene.controller(), c.winner, c.loser, boss->price, 2, 1,
                                     300.0f, 1.0f / 60.0f);
        EXPECT_EQ(m.unitsA, 1) << c.role;
        EXPECT_EQ(m.winsA, m.runs) << c.role << ": " << ArmyName(c.winner) << " won " << m.winsA << " of " << m.runs
                                   << " against " << m.unitsB << " " << ArmyName(c.loser);
    }
}
