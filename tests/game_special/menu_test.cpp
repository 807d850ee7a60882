// The menu duel: a fighter lands a few blows in a row, then none until it is hit itself.
#include <gtest/gtest.h>

#include "game/battle/menu/MenuFight.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/weapons/WeaponMelee.h"
#include "game/battle/RegisterTypes.h"
#include "host/core/Host.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"

using namespace game;

namespace {

struct Fighter {
    PlayerMovement_MainMenu* pm;
    WeaponMelee_MainMenu* weapon;
};

Fighter MakeFighter(host::World& world, const char* name, float x) {
    host::GameObject& g = world.CreateObject(name);
    g.SetActive(false);
    g.SetTag("Player");
    g.transform().SetPosition({x, 0, 0});
    host::GameObject& w = world.CreateObject(std::string(name) + "Sword");
    w.transform().SetParent(&g.transform(), false);
    auto& weapon = w.AddComponent<WeaponMelee_MainMenu>();
    weapon.parent = &g.transform();
    auto& pm = g.AddComponent<PlayerMovement_MainMenu>();
    pm.weaponMelee = &weapon;
    g.SetActive(true);
    return {&pm, &weapon};
}

TEST(MenuDuel, AFighterWithItsBlowsInARowHitsNoMoreUntilItIsHit) {
    game::battle::RegisterTypes();
    host::World world;
    host::Random::InitState(3);
    Fighter a = MakeFighter(world, "A", 0.0f), b = MakeFighter(world, "B", 2.0f);
    a.weapon->enemyPlayerMovement = b.pm;
    b.weapon->enemyPlayerMovement = a.pm;
    a.pm->targetEnemy = &b.pm->transform();
    b.pm->targetEnemy = &a.pm->transform();
    EXPECT_EQ(a.weapon->damage, 0.0f) << "blows take nothing away";
    ASSERT_GE(a.pm->maxAttacksOnTheRow, 2);
    ASSERT_LE(a.pm->maxAttacksOnTheRow, 4);
    a.pm->maxAttacksOnTheRow = 2;

    auto swing = [&] {  // a's attack clip arms the blade, a frame passes, the blade meets b
        a.pm->AnimationEvent_AttackMelee();
        a.pm->Update();
        b.weapon->attackOnTheRow = 1;
        a.weapon->Touch(b.pm->gameObject());
        return b.weapon->attackOnTheRow == 0;  // b staggered: its own row starts again
    };
    EXPECT_EQ(a.pm->currentMovementState, MovementState::IDLE);
    EXPECT_TRUE(swing());
    EXPECT_EQ(a.pm->currentMovementState, MovementState::ATTACK) << "2 apart: within reach of 3";
    EXPECT_TRUE(swing());
    EXPECT_FALSE(swing()) << "third in a row";
    EXPECT_FALSE(swing());
    EXPECT_EQ(a.weapon->attackOnTheRow, 2);

    a.weapon->canAttack = true;
    a.weapon->Touch(a.pm->gameObject());
    EXPECT_EQ(a.weapon->attackOnTheRow, 2) << "never its own fighter";

    b.pm->AnimationEvent_AttackMelee();
    b.weapon->Touch(a.pm->gameObject());
    EXPECT_EQ(a.weapon->attackOnTheRow, 0);
    EXPECT_GE(a.pm->maxAttacksOnTheRow, 1);
    a.pm->maxAttacksOnTheRow = 2;
    EXPECT_TRUE(swing()) << "hit again, it lands blows again";
}

}  // namespace

TEST(MenuDuel, TheAuthoredDuelsLoadAndOneIsShown) {
    game::battle::RegisterTypes();
    host::World world;
    auto t = host::Resources::Load<host::Template>("Scenes/MenuFight");
    ASSERT_TRUE(t) << "Scenes/MenuFight";
    host::GameObject* menu = host::Instantiate(*t);
    ASSERT_TRUE(menu);
    auto* manager = menu->GetComponent<MenuFightManager>();
    ASSERT_TRUE(manager && manager->fight1 && manager->fight2);
    EXPECT_NE(manager->fight1->activeSelf(), manager->fight2->activeSelf());
    // Battle looks, menu behaviour: no unit or weapon of the battle rides along (it would look
    // for a roster and take health away), and every fighter strikes with a menu weapon.
    EXPECT_TRUE(menu->GetComponentsInChildren<PlayerMovement>(true).empty());
    EXPECT_TRUE(menu->GetComponentsInChildren<WeaponMelee>(true).empty());
    std::vector<PlayerMovement_MainMenu*> fighters = menu->GetComponentsInChildren<PlayerMovement_MainMenu>(true);
    ASSERT_EQ(fighters.size(), 4u);
    for (PlayerMovement_MainMenu* f : fighters) {
        ASSERT_TRUE(f->weaponMelee && f->targetEnemy);
        EXPECT_EQ(f->weaponMelee->parent, &f->transform());
    }
}
