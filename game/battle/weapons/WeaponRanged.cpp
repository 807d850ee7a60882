/*
 * Fires one projectile per call and hands it its flight data. Attack and StraightAttack both end
 * in ThroughProjectile, which computes the launch, takes a projectile from the kind's pool,
 * corrects its pitch for an arc if asked, plays the firing effect and fills in the projectile's
 * component. What differs between kinds sits in the kKinds table, indexed by the enum value. Awake
 * has to resolve the pools before the first shot.
 */
#include "game/battle/weapons/WeaponRanged.h"

#include "game/battle/projectiles/Arrow.h"
#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/projectiles/Bullet.h"
#include "game/battle/projectiles/Bullet_Cannon.h"
#include "game/battle/projectiles/Bullet_Explosion.h"
#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/Collider.h"

namespace game {

using host::Vector3;
using Kind = WeaponRanged::RangedWeaponType;

namespace {

// Which projectile component a kind's copies carry, and what firing does at the launch point.
enum class Flies { Arrow, Bullet, Cannon, Explosion };
enum class OnFire { Nothing, PistolFlash, CannonSmoke, MuzzleFlash, Hide };

// One row per kind, found by position alone. A new kind needs its enum value, kKindCount, a row
// here, a slot in PoolSlot and an entry in RangedWeaponTypeNames, all in the same order.
struct KindRow {
    const char* poolTag;
    Flies flies;
    OnFire onFire;
    bool shownByReload;
};

// Indexed by RangedWeaponType.
const KindRow kKinds[WeaponRanged::kKindCount] = {
    {"PoolManager_ArrowBow", Flies::Arrow, OnFire::Nothing, false},           // BOW
    {"PoolManager_ArrowCrossbow", Flies::Arrow, OnFire::Nothing, false},      // CROSSBOW
    {"PoolManager_BulletPistol", Flies::Bullet, OnFire::PistolFlash, false},  // PISTOL
    {"PoolManager_BulletCannon", Flies::Cannon, OnFire::CannonSmoke, false},  // CANNON
    {"PoolManager_BulletCatapult", Flies::Cannon, OnFire::Hide, true},        // CATAPULT
    {"PoolManager_SpearBallista", Flies::Cannon, OnFire::Hide, true},         // BALLISTA
    {"PoolManager_SpearHorseMan", Flies::Cannon, OnFire::Hide, true},         // RANGED_HORSEMAN
    {"PoolManager_BulletMage1", Flies::Cannon, OnFire::Hide, false},          // MAGE1
    {"PoolManager_BulletNinja", Flies::Cannon, OnFire::Hide, false},          // NINJA
    {"PoolManager_BulletIceDragon", Flies::Explosion, OnFire::Hide, false},   // ICE_DRAGON
    {"PoolManager_BulletM16", Flies::Bullet, OnFire::MuzzleFlash, false},     // M16
    {"PoolManager_BulletAxe", Flies::Arrow, OnFire::Hide, true},              // AXE
    {"PoolManager_BulletGrenade", Flies::Explosion, OnFire::Hide, true},      // GRENADE
};

// The kind is a plain integer underneath, so an out-of-range value such as 13 gives null here
// instead of reading past the table. Callers have to handle that null.
const KindRow* RowOf(Kind k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < WeaponRanged::kKindCount ? &kKinds[i] : nullptr;
}

// Works for the four projectile components because they share the field names speed, damage,
// parent, shooter and col. A null component, when the pooled object lacks the one its row names,
// is skipped.
template <class P>
void HandOver(P* p, float speed, float damage, host::Transform* parent) {
    if (!p) return;
    p->speed = speed;
    p->damage = damage;
    p->parent = parent;
    p->shooter = parent ? parent->gameObject().GetComponent<PlayerMovement>() : nullptr;
    // The collider goes on last, once speed, damage and shooter belong to this shot, so a hit
    // cannot be counted with values left from an earlier use.
    if (p->col) p->col->SetEnabled(true);
}

}  // namespace

const std::vector<std::pair<std::string, int>>& RangedWeaponTypeNames() {
    // Built on first use and kept for the life of the program, so the pointer that EnumNames hands
    // out stays valid.
    static const std::vector<std::pair<std::string, int>> v = {
        {"BOW", 0},    {"CROSSBOW", 1},    {"PISTOL", 2},       {"CANNON", 3}, {"CATAPULT", 4},
        {"BALLISTA", 5}, {"RANGED_HORSEMAN", 6}, {"MAGE1", 7}, {"NINJA", 8},  {"ICE_DRAGON", 9},
        {"M16", 10},   {"AXE", 11},        {"GRENADE", 12},
    };
    return v;
}

void WeaponRanged::Describe(host::TypeBuilder<WeaponRanged>& b) {
    b.field("projectileStartTransform", &WeaponRanged::projectileStartTransform)
        .field("rangedWeaponType", &WeaponRanged::rangedWeaponType)
        .field("minDist", &WeaponRanged::minDist)
        .field("maxDist", &WeaponRanged::maxDist)
        .field("shouldChangeSpeed", &WeaponRanged::shouldChangeSpeed)
        .field("minSpeed", &WeaponRanged::minSpeed)
        .field("maxSpeed", &WeaponRanged::maxSpeed)
        .field("shouldRotate", &WeaponRanged::shouldRotate)
        .field("shouldAimArc", &WeaponRanged::shouldAimArc)
        .field("minRot", &WeaponRanged::minRot)
        .field("maxRot", &WeaponRanged::maxRot)
        .field("fixRotationX", &WeaponRanged::fixRotationX)
        .field("damage", &WeaponRanged::damage);
    b.op("Reload", &WeaponRanged::Reload);
}

const char* WeaponRanged::PoolTag(Kind kind) {
    const KindRow* r = RowOf(kind);
    return r ? r->poolTag : "";
}

bool WeaponRanged::HidesOnFiring(Kind kind) {
    const KindRow* r = RowOf(kind);
    return r && r->onFire == OnFire::Hide;
}

// Kept apart from HidesOnFiring because the two differ: MAGE1, NINJA and ICE_DRAGON hide on
// firing, yet Reload does not show them.
bool WeaponRanged::ShownByReload(Kind kind) {
    const KindRow* r = RowOf(kind);
    return r && r->shownByReload;
}

// Returns the address of the member that holds the kind's pool, so Awake can write through it and
// PoolOf can read through it. The order must follow the enum; an out-of-range kind gives null.
BasicPoolManager** WeaponRanged::PoolSlot(Kind kind) {
    BasicPoolManager** slots[kKindCount] = {
        &poolManager_ArrowBow,      &poolManager_ArrowCrossbow,  &poolManager_BulletPistol,
        &poolManager_BulletCannon,  &poolManager_BulletCatapult, &poolManager_SpearBallista,
        &poolManager_SpearHorseMan, &poolManager_BulletMage1,    &poolManager_BulletNinja,
        &poolManager_BulletIceDragon, &poolManager_BulletM16,    &poolManager_BulletAxe,
        &poolManager_BulletGrenade,
    };
    int i = static_cast<int>(kind);
    return i >= 0 && i < kKindCount ? slots[i] : nullptr;
}

BasicPoolManager* WeaponRanged::PoolOf(Kind kind) const {
    // The cast only lets the const method share PoolSlot; the slot is read and not written.
    BasicPoolManager** s = const_cast<WeaponRanged*>(this)->PoolSlot(kind);
    return s ? *s : nullptr;
}

// Copies the authored band values into the plain struct that ComputeLaunch takes. fixRotationX is
// passed beside it, because it changes from shot to shot.
LaunchSettings WeaponRanged::Settings() const {
    LaunchSettings s;
    s.minDist = minDist;
    s.maxDist = maxDist;
    s.shouldChangeSpeed = shouldChangeSpeed;
    s.minSpeed = minSpeed;
    s.maxSpeed = maxSpeed;
    s.shouldRotate = shouldRotate;
    s.minRot = minRot;
    s.maxRot = maxRot;
    return s;
}

void WeaponRanged::Awake() {
    // Every kind's pool is looked up, not just this weapon's own, so PoolOf can answer for any
    // kind. A tag absent from the scene leaves its slot null, which shows up only when a shot is
    // fired.
    for (int i = 0; i < kKindCount; ++i) {
        Kind k = static_cast<Kind>(i);
        host::GameObject* g = host::GameObject::FindWithTag(PoolTag(k));
        *PoolSlot(k) = g ? g->GetComponent<BasicPoolManager>() : nullptr;
    }
    if (host::GameObject* g = host::GameObject::FindWithTag("Particles_Manager"))
        particles_Manager = g->GetComponent<Particles_Manager>();
    if (PlayerMovement* pm = gameObject().GetComponentInParent<PlayerMovement>())
        parent = &pm->transform();
    else
        host::Log::Line("未找到挂载PlayerMovement脚本的父物体");
}

void WeaponRanged::Attack(float distance, Vector3 target, bool isPlayer, bool fixRotationX_) {
    fixRotationX = fixRotationX_;
    // Tells the arc correction that the target height is real. It must be set before
    // ThroughProjectile, as the flag otherwise keeps the value of the previous shot.
    aimed_ = true;
    ThroughProjectile(distance, target, isPlayer);
}

void WeaponRanged::StraightAttack(float distance, bool isPlayer, bool fixRotationX_) {
    fixRotationX = fixRotationX_;
    aimed_ = false;
    if (!projectileStartTransform) {
        host::Log::Line("WeaponRanged " + gameObject().name + ": no launch point");
        return;
    }
    // Makes up a target on the forward line so both kinds of shot share one path. The height of
    // this point says nothing about a real unit, which is why aimed_ is false.
    Vector3 target = projectileStartTransform->position() + projectileStartTransform->forward() * distance;
    ThroughProjectile(distance, target, isPlayer);
}

void WeaponRanged::ThroughProjectile(float distance, Vector3 target, bool isPlayer) {
    const KindRow* row = RowOf(rangedWeaponType);
    if (!projectileStartTransform || !row) {
        host::Log::Line("WeaponRanged " + gameObject().name + ": no launch point or unknown kind");
        return;
    }
    Vector3 from = projectileStartTransform->position();
    tempDir = target - from;
    LaunchSettings s = Settings();
    // Without shouldAimArc this rotation is final: the band's pitch if shouldRotate, else level if
    // fixRotationX, else straight at the target.
    Launch l = ComputeLaunch(s, distance, from, target, fixRotationX);
    if (shouldChangeSpeed || shouldRotate) t = l.t;
    speed = l.speed;
    tempRot = l.rotation;

    BasicPoolManager* pool = PoolOf(rangedWeaponType);
    // Leaves before any effect, so a projectile shown in hand is not hidden when no shot can be
    // made.
    if (!pool) {
        host::Log::Line(std::string("WeaponRanged: no pool tagged ") + row->poolTag + " in the scene");
        return;
    }
    // The projectile is taken before the arc is solved, because the turn rate is read from the
    // projectile itself.
    BasicPoolManager::PoolData d = pool->Trigger(from, tempRot, isPlayer);
    if (shouldAimArc && d.trans) {
        // Uses the first component present. A plain bullet has no turn rate read here, so it gets
        // 0 and ArcPitch aims it straight at the point.
        float turnRate = d.arrow ? d.arrow->rotateSpeed
                         : d.bulletCannon ? d.bulletCannon->rotateSpeed
                         : d.bulletExplosion ? d.bulletExplosion->rotateSpeed
                                             : 0.0f;
        Vector3 flat(tempDir.x, 0.0f, tempDir.z);
        // A straight shot (a siege engine's, along its barrel) is given the distance alone: its
        // target stands on the ground, which is the plane y = 0.
        float rise = aimed_ ? tempDir.y + kAimHeight : kAimHeight - from.y;
        // Both forms of rise agree over level ground. From a launch point at y = 2 towards feet at
        // y = 0, the aimed one gives -2 + 1 = -1 and the straight one 1 - 2 = -1. The speed used
        // is the one handed to the projectile below, so the arc matches the flight.
        float pitch = ArcPitch(flat.magnitude(), rise, speed, turnRate);
        Vector3 e = tempRot.eulerAngles();
        // Only the pitch is replaced; yaw and roll stay as ComputeLaunch left them.
        tempRot = host::Quaternion::Euler(pitch, e.y, e.z);
        // The nose-down axis the shot took on enabling depends on its heading alone, which stays.
        d.trans->SetRotation(tempRot);
    }
    switch (row->onFire) {
        case OnFire::Nothing: break;
        case OnFire::PistolFlash:
            if (particles_Manager) particles_Manager->PlayPistolParticle(*projectileStartTransform);
            break;
        case OnFire::CannonSmoke:
            if (particles_Manager) particles_Manager->PlayCannonParticle(*projectileStartTransform);
            break;
        case OnFire::MuzzleFlash:
            if (particles_Manager) particles_Manager->PlayMuzzleParticle(*projectileStartTransform);
            break;
        // The launch object itself is switched off, which does not disturb this shot, since its
        // position was read earlier. For kinds with shownByReload, Reload switches it on again.
        case OnFire::Hide: projectileStartTransform->gameObject().SetActive(false); break;
    }
    // The row says which of the pooled object's components receives the flight data.
    switch (row->flies) {
        case Flies::Arrow: HandOver(d.arrow, speed, damage, parent); break;
        case Flies::Bullet: HandOver(d.bullet, speed, damage, parent); break;
        case Flies::Cannon: HandOver(d.bulletCannon, speed, damage, parent); break;
        case Flies::Explosion: HandOver(d.bulletExplosion, speed, damage, parent); break;
    }
}

void WeaponRanged::Reload() {
    // Does nothing for kinds that are not shown by reloading, so the same reload event can be used
    // with any ranged weapon.
    if (ShownByReload(rangedWeaponType) && projectileStartTransform)
        projectileStartTransform->gameObject().SetActive(true);
}

}  // namespace game
