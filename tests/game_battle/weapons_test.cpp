// Melee weapons (arming, penetration, continuous damage) and the bomber's bomb.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/weapons/WeaponBomb.h"
#include "game/battle/weapons/WeaponMelee.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

// Hangs hand-made weapons on plain units and calls their trigger handlers directly, so each
// contact happens exactly when a test says so. A weapon must be armed before a touch counts;
// touches by enemies then deal damage and use up its penetration, or light the bomb's fuse. Frames
// are run only where time matters, for damage ticks and the fuse. The owner's death and reset act
// on its weapon too, so the tests check both together.
class Weapons : public BattleFixture {
protected:
    WeaponMelee& GiveBlade(PlayerMovement& owner, int penetration, float damage = 10.0f) {
        host::GameObject& g = world.CreateObject("Blade", &owner.transform());
        g.AddComponent<host::BoxCollider>().isTrigger = true;
        WeaponMelee& w = g.AddComponent<WeaponMelee>();
        w.penetration = penetration;
        owner.weaponMelee = &w;
        owner.damage = damage;
        // The weapon and the damage are set on the owner first, as InitWeapons takes no arguments
        // and works from the owner. SetIsPlayer then repeats the side the owner already has, this
        // time with the weapon in place.
        owner.InitWeapons();
        owner.SetIsPlayer(owner.isPlayer);
        return w;
    }
    WeaponBomb& GiveBomb(PlayerMovement& owner, float radius, float damage) {
        host::GameObject& g = world.CreateObject("Bomb", &owner.transform());
        // The object stays inactive while its parts are added and filled in, so the bomb first
        // becomes active with its parent, radius and layer mask set.
        g.SetActive(false);
        g.AddComponent<host::SphereCollider>().isTrigger = true;
        WeaponBomb& b = g.AddComponent<WeaponBomb>();
        b.parent = &owner.transform();
        b.radius = radius;
        b.botLayer = 1 << 8;
        g.SetActive(true);
        owner.weaponBomb = &b;
        owner.damage = damage;
        owner.InitWeapons();
        owner.SetIsPlayer(owner.isPlayer);
        return b;
    }
    // The collider that the tests pass to OnTriggerEnter as the thing touched.
    static host::Collider& Body(PlayerMovement& pm) { return *pm.thisCollider; }
};

TEST_F(Weapons, APenetrationOneSwingHitsOnlyTheFirstEnemy) {
    PlayerMovement& owner = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& ally = AddUnit({.isPlayer = true, .x = -1.0f, .stay = true});
    PlayerMovement& e1 = AddUnit({.isPlayer = false, .x = 1.0f, .stay = true});
    PlayerMovement& e2 = AddUnit({.isPlayer = false, .x = 1.0f, .z = 1.0f, .stay = true});
    WeaponMelee& w = GiveBlade(owner, 1, 25.0f);
    // Touching an enemy before Attack does nothing and does not use up the later hit.
    w.OnTriggerEnter(Body(e1));
    EXPECT_EQ(e1.m_health, 100.0f) << "not armed yet";
    w.Attack();
    w.OnTriggerEnter(Body(owner));
    w.OnTriggerEnter(Body(ally));
    EXPECT_TRUE(w.canAttack) << "its own unit and allies leave it armed";
    EXPECT_EQ(ally.m_health, 100.0f);
    // The single hit goes to the first enemy, 100 - 25 = 75, and disarms the blade, so the second
    // touch finds it harmless.
    w.OnTriggerEnter(Body(e1));
    w.OnTriggerEnter(Body(e2));
    EXPECT_EQ(e1.m_health, 75.0f);
    EXPECT_EQ(e2.m_health, 100.0f);
    EXPECT_FALSE(w.canAttack);
    w.Attack();  // the next blow is armed afresh
    w.OnTriggerEnter(Body(e2));
    EXPECT_EQ(e2.m_health, 75.0f);
}

TEST_F(Weapons, PenetrationCountsHitsPerArmingAndResetDisarms) {
    PlayerMovement& owner = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& e1 = AddUnit({.isPlayer = false, .x = 1.0f, .stay = true});
    PlayerMovement& e2 = AddUnit({.isPlayer = false, .x = 1.0f, .z = 1.0f, .stay = true});
    PlayerMovement& e3 = AddUnit({.isPlayer = false, .x = 1.0f, .z = -1.0f, .stay = true});
    WeaponMelee& w = GiveBlade(owner, 2);
    // Armed through the owner's clip event this time, not by calling the weapon. With a
    // penetration of 2 and the default damage of 10, the first two enemies drop to 90 and the
    // third keeps 100.
    owner.AnimationEvent_AttackMelee();
    w.OnTriggerEnter(Body(e1));
    w.OnTriggerEnter(Body(e2));
    w.OnTriggerEnter(Body(e3));
    EXPECT_EQ(e1.m_health + e2.m_health + e3.m_health, 90.0f + 90.0f + 100.0f);
    // Arming and then resetting leaves no hits over, even though none had been used.
    owner.AnimationEvent_AttackMelee();
    owner.AnimationEvent_Reset();
    w.OnTriggerEnter(Body(e3));
    EXPECT_EQ(e3.m_health, 100.0f);
    owner.AnimationEvent_AttackMelee();
    owner.Die();
    w.OnTriggerEnter(Body(e3));
    EXPECT_EQ(e3.m_health, 100.0f) << "a dead owner's weapon is disarmed";
}

TEST_F(Weapons, ContinuousDamageTicksAtHalfUntilTheLastTouchDisarms) {
    PlayerMovement& owner = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& e1 = AddUnit({.isPlayer = false, .x = 1.0f, .health = 1000.0f, .stay = true});
    PlayerMovement& e2 = AddUnit({.isPlayer = false, .x = 1.0f, .z = 1.0f, .health = 1000.0f, .stay = true});
    PlayerMovement& e3 = AddUnit({.isPlayer = false, .x = 1.0f, .z = -1.0f, .health = 1000.0f, .stay = true});
    WeaponMelee& w = GiveBlade(owner, 3, 20.0f);
    RunSeconds(0.02);  // first frame: health is full health
    w.AttackDPS();
    // Each touch deals the full 20 at once, and each later tick deals half of that. After two
    // ticks an enemy has 1000 - 20 - 20 = 960.
    w.OnTriggerEnter(Body(e1));
    w.OnTriggerEnter(Body(e2));
    RunSeconds(1.05);  // two ticks of 10 each
    EXPECT_EQ(e1.m_health, 1000.0f - 20.0f - 2 * 10.0f);
    EXPECT_EQ(e2.m_health, 1000.0f - 20.0f - 2 * 10.0f);
    w.OnTriggerEnter(Body(e3));  // the third touch disarms
    EXPECT_FALSE(w.canAttack);
    // Time for several more ticks, none of which may land. The third enemy therefore loses only
    // the 20 of its touch and stays at 980.
    RunSeconds(2.0);
    EXPECT_EQ(e1.m_health, 960.0f) << "continuous damage ends at the next tick";
    EXPECT_EQ(e3.m_health, 980.0f);
    EXPECT_FALSE(w.IsRoutineRunning("DPS"));
}

TEST_F(Weapons, AFallenOwnersWeaponIsPutAwayUntilTheResetAndBurnsNoMore) {
    PlayerMovement& owner = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& e1 = AddUnit({.isPlayer = false, .x = 1.0f, .health = 1000.0f, .stay = true});
    WeaponMelee& w = GiveBlade(owner, 3, 20.0f);
    // Held by reference because the volume is switched off and on again during the test, not
    // removed.
    host::Collider& volume = *w.gameObject().GetComponent<host::Collider>();
    RunSeconds(0.02);
    w.AttackDPS();
    w.OnTriggerEnter(Body(e1));
    // Dies between the touch and the first tick, so the enemy has lost only the first 20.
    owner.Die();
    EXPECT_FALSE(volume.enabled()) << "the fallen leave the physics";
    w.AttackDPS();  // a clip arming the weapon again as its owner falls
    RunSeconds(2.0);
    EXPECT_EQ(e1.m_health, 980.0f) << "no tick after the owner fell";
    EXPECT_FALSE(w.IsRoutineRunning("DPS"));
    // Brings back both colliders, the weapon's volume and the owner's body.
    owner.ResetEverything();
    EXPECT_TRUE(volume.enabled());
    EXPECT_TRUE(Body(owner).enabled());
}

TEST_F(Weapons, BombBlowsTwoSecondsAfterTheFuseAndHitsOnlyEnemiesInItsRadius) {
    PlayerMovement& bomber = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& toucher = AddUnit({.isPlayer = false, .x = 1.0f, .stay = true});
    // The bomber stands at the origin with a radius of 3, so 2.5 is within reach and 5 is not. The
    // ally, at a distance of 1, is well within reach and can be spared only for its side.
    PlayerMovement& inside = AddUnit({.isPlayer = false, .x = 0.0f, .z = 2.5f, .stay = true});
    PlayerMovement& outside = AddUnit({.isPlayer = false, .x = 0.0f, .z = 5.0f, .stay = true});
    PlayerMovement& ally = AddUnit({.isPlayer = true, .x = -1.0f, .stay = true});
    WeaponBomb& bomb = GiveBomb(bomber, 3.0f, 70.0f);
    gc->Begin();
    RunSeconds(0.05);
    bomb.OnTriggerEnter(Body(ally));
    EXPECT_FALSE(bomb.isAttacking) << "an ally lights nothing";
    bomb.OnTriggerEnter(Body(toucher));
    EXPECT_TRUE(bomb.isAttacking);
    toucher.transform().SetPosition({20.0f, 0.0f, 0.0f});  // walks away: the fuse burns on
    // Ends just short of the two seconds counted from the touch; the next 0.1 carries the clock
    // past them. Together they pin the blast to a narrow window.
    RunSeconds(1.95);
    EXPECT_FALSE(bomber.isDead);
    RunSeconds(0.1);
    EXPECT_TRUE(bomber.isDead);
    // 100 - 70 = 30. The blast goes by where units stand when it happens, so the one that lit the
    // fuse escapes by having moved to 20.
    EXPECT_EQ(inside.m_health, 30.0f);
    EXPECT_EQ(toucher.m_health, 100.0f);
    EXPECT_EQ(outside.m_health, 100.0f);
    EXPECT_EQ(ally.m_health, 100.0f);
    EXPECT_FALSE(bomb.gameObject().activeSelf());
    EXPECT_FALSE(bomb.exploded) << "the bomber's death resets the bomb";
    EXPECT_EQ(gc->playerBotsDied, 1);
    gc->Reset();
    EXPECT_TRUE(bomb.gameObject().activeSelf()) << "the reset hands the bomber its bomb back";
}

TEST_F(Weapons, ABomberKilledBeforeTheFuseEndsExplodesAtOnce) {
    PlayerMovement& bomber = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& enemy = AddUnit({.isPlayer = false, .x = 1.0f, .stay = true});
    WeaponBomb& bomb = GiveBomb(bomber, 3.0f, 70.0f);
    gc->Begin();
    RunSeconds(0.05);
    bomb.OnTriggerEnter(Body(enemy));
    RunSeconds(0.5);
    // More than the bomber's health, so it dies inside this call. No frame runs before the next
    // check, which shows that the blast happens at once.
    bomber.ReceiveDamage(500.0f, false, false);  // say an arrow
    EXPECT_EQ(enemy.m_health, 30.0f);
    // Dying again must change nothing: there is no second blast and the death is counted once.
    bomber.Die();
    // Together with the 0.5 seconds before the death, this runs past the moment when the fuse
    // would have ended.
    RunSeconds(2.0);
    EXPECT_EQ(enemy.m_health, 30.0f) << "one blast, no second one from the fuse";
    EXPECT_EQ(gc->playerBotsDied, 1);
}

}  // namespace
