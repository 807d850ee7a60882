#pragma once
// The shooting component of every ranged unit. It has no aim of its own: the unit calls it at
// the frame of its shooting clip with the distance to its target and either the target's
// position (an aimed shot) or nothing (a straight shot along the weapon's forward direction).
// The weapon works out direction, pitch and speed (RangedLaunch.h), takes a projectile of its
// kind from the kind's pool, hands it speed, damage and shooter, and plays the kind's muzzle
// effect or hides the projectile shown in hand until the reload event.
#include <string>
#include <utility>
#include <vector>

#include "game/battle/weapons/RangedLaunch.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace game {

class BasicPoolManager;
class Particles_Manager;

class WeaponRanged : public host::Component {
public:
    enum class RangedWeaponType : int {
        BOW = 0,
        CROSSBOW = 1,
        PISTOL = 2,
        CANNON = 3,
        CATAPULT = 4,
        BALLISTA = 5,
        RANGED_HORSEMAN = 6,
        MAGE1 = 7,
        NINJA = 8,
        ICE_DRAGON = 9,
        M16 = 10,
        AXE = 11,
        GRENADE = 12,
    };
    static constexpr int kKindCount = 13;

    host::Transform* projectileStartTransform = nullptr;  // authored launch point (and, for some kinds, the projectile in hand)
    host::Transform* parent = nullptr;                     // the owning unit; never hit by its own shots
    RangedWeaponType rangedWeaponType = RangedWeaponType::BOW;
    float minDist = 20.0f, maxDist = 30.0f;
    bool shouldChangeSpeed = true;
    float minSpeed = 20.0f, maxSpeed = 40.0f;
    bool shouldRotate = false;
    float minRot = -10.0f, maxRot = -25.0f;
    bool fixRotationX = true;  // per shot: leave level when the pitch does not vary
    // Authored: a shot leaves at the pitch whose arc (the projectile's speed and nose-down turn)
    // passes through the middle of the target at the shot's distance, whatever the band's pitch
    // says. Shots that turn down hard (stones, cannon balls, heavy spears) fall short otherwise.
    bool shouldAimArc = false;
    float damage = 10.0f;
    host::Quaternion tempRot;
    host::Vector3 tempDir;
    BasicPoolManager* poolManager_ArrowBow = nullptr;
    BasicPoolManager* poolManager_ArrowCrossbow = nullptr;
    BasicPoolManager* poolManager_BulletPistol = nullptr;
    BasicPoolManager* poolManager_BulletCannon = nullptr;
    BasicPoolManager* poolManager_BulletCatapult = nullptr;
    BasicPoolManager* poolManager_SpearBallista = nullptr;
    BasicPoolManager* poolManager_SpearHorseMan = nullptr;
    BasicPoolManager* poolManager_BulletMage1 = nullptr;
    BasicPoolManager* poolManager_BulletNinja = nullptr;
    BasicPoolManager* poolManager_BulletIceDragon = nullptr;
    BasicPoolManager* poolManager_BulletM16 = nullptr;
    BasicPoolManager* poolManager_BulletAxe = nullptr;
    BasicPoolManager* poolManager_BulletGrenade = nullptr;
    Particles_Manager* particles_Manager = nullptr;
    float speed = 0.0f;
    float t = 0.0f;

    static void Describe(host::TypeBuilder<WeaponRanged>& t);

    void Awake() override;

    void Attack(float distance, host::Vector3 target, bool isPlayer, bool fixRotationX);
    void StraightAttack(float distance, bool isPlayer, bool fixRotationX);
    void ThroughProjectile(float distance, host::Vector3 target, bool isPlayer);
    void Reload();

    // The scene tag of each kind's pool.
    static const char* PoolTag(RangedWeaponType kind);
    // Whether firing hides the projectile shown at the launch point, and whether Reload shows it.
    static bool HidesOnFiring(RangedWeaponType kind);
    static bool ShownByReload(RangedWeaponType kind);
    BasicPoolManager* PoolOf(RangedWeaponType kind) const;
    LaunchSettings Settings() const;

    // Height above a unit's feet that an arced shot aims at: the middle of a standing unit.
    static constexpr float kAimHeight = 1.0f;

private:
    BasicPoolManager** PoolSlot(RangedWeaponType kind);
    bool aimed_ = false;  // this shot has a target point (Attack), not just a direction and distance
};

const std::vector<std::pair<std::string, int>>& RangedWeaponTypeNames();

}  // namespace game

template <>
struct host::EnumNames<game::WeaponRanged::RangedWeaponType> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::RangedWeaponTypeNames(); }
};
