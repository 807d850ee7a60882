/*
 * Ties the battle's classes and their members to the names by which content refers to them. The
 * Describe functions pair strings with member pointers for the unit and its special variants,
 * while RegisterTypes pairs strings with whole classes. RegisterTypes does its work once per
 * process: host types first, then units, weapons, menu pieces and special variants, and at the end
 * the ranged set through RegisterRangedTypes. A new component usually needs a change in both
 * halves, its own Describe and a registration line.
 */
#include "game/battle/RegisterTypes.h"

#include "game/battle/units/AnimationEvents.h"
#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/units/FlyAnimation.h"
#include "game/battle/GameController.h"
#include "game/battle/menu/MenuFight.h"
#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/units/RandomAnim_Attack.h"
#include "game/battle/units/TeamColor.h"
#include "game/battle/RangedTypes.h"
#include "game/battle/weapons/WeaponBomb.h"
#include "game/battle/weapons/WeaponMelee.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "game/cameras/Camera_Head.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Constant.h"
#include "game/sound/AudioBattleManager.h"
#include "host/anim/Animator.h"
#include "host/core/Fields.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"
#include "host/audio/AudioSource.h"

namespace game {

// The next two variants repeat these three names, but each binds to its own class's members.
// Nothing is shared between them, so a field added to one must be added to the others by hand if
// they need it too.
void SpecialBot_Cannon::Describe(host::TypeBuilder<SpecialBot_Cannon>& t) {
    t.field("animator", &SpecialBot_Cannon::animator)
        .field("transform", &SpecialBot_Cannon::transform)
        .field("collider", &SpecialBot_Cannon::collider);
}
void SpecialBot_Catapult::Describe(host::TypeBuilder<SpecialBot_Catapult>& t) {
    t.field("animator", &SpecialBot_Catapult::animator)
        .field("transform", &SpecialBot_Catapult::transform)
        .field("collider", &SpecialBot_Catapult::collider);
}
void SpecialBot_Ballista::Describe(host::TypeBuilder<SpecialBot_Ballista>& t) {
    t.field("animator", &SpecialBot_Ballista::animator)
        .field("transform", &SpecialBot_Ballista::transform)
        .field("collider", &SpecialBot_Ballista::collider);
}
// Unlike the three above, this one exposes no transform or collider, so those names are not
// available on it.
void SpecialBot_Horse::Describe(host::TypeBuilder<SpecialBot_Horse>& t) { t.field("animator", &SpecialBot_Horse::animator); }
void SpecialBot_Dragon::Describe(host::TypeBuilder<SpecialBot_Dragon>& t) {
    t.field("weapon", &SpecialBot_Dragon::weapon)
        .field("particle", &SpecialBot_Dragon::particle)
        .field("fireAudio", &SpecialBot_Dragon::fireAudio);
}
void SpecialBot_Mage::Describe(host::TypeBuilder<SpecialBot_Mage>& t) {
    t.field("chargeParticle", &SpecialBot_Mage::chargeParticle);
}
void SpecialBot_Shield::Describe(host::TypeBuilder<SpecialBot_Shield>& t) {
    t.field("shield", &SpecialBot_Shield::shield).field("maxArrows", &SpecialBot_Shield::maxArrows);
}

// Binds three kinds of things: a prefetch hook, data fields and operations that can be called by
// name. Only what is listed here is bound, so a member added to the class stays unknown under its
// name until it gets an entry. The strings must stay stable even if a member is renamed, because
// they are what outside data matches against. The operations are mostly animation event handlers,
// but Die is among them, so a unit's death can be started by name as well as from code.
void PlayerMovement::Describe(host::TypeBuilder<PlayerMovement>& t) {
    // The hook is a template argument, so it is fixed at compile time and, unlike the entries
    // below, has no name to look it up by.
    t.prefetch<&PlayerMovement::PrefetchAhead>();
    // Each call returns the builder, so the whole table is one statement; an entry added at the
    // end must take over the closing semicolon.
    t.field("runSpeed", &PlayerMovement::runSpeed)
        .field("walkSpeed", &PlayerMovement::walkSpeed)
        .field("health", &PlayerMovement::health)
        .field("damage", &PlayerMovement::damage)
        .field("hitDistance", &PlayerMovement::hitDistance)
        .field("walkDistance", &PlayerMovement::walkDistance)
        .field("walkBackDistance", &PlayerMovement::walkBackDistance)
        .field("canBlock", &PlayerMovement::canBlock)
        .field("isBoss", &PlayerMovement::isBoss)
        .field("specialBotType", &PlayerMovement::specialBotType)
        .field("specialBot_Cannon", &PlayerMovement::specialBot_Cannon)
        .field("specialBot_Catapult", &PlayerMovement::specialBot_Catapult)
        .field("specialBot_Ballista", &PlayerMovement::specialBot_Ballista)
        .field("specialBot_Horse", &PlayerMovement::specialBot_Horse)
        .field("specialBot_Dragon", &PlayerMovement::specialBot_Dragon)
        .field("specialBot_Mage", &PlayerMovement::specialBot_Mage)
        .field("specialBot_Shield", &PlayerMovement::specialBot_Shield)
        .field("playAudioType", &PlayerMovement::playAudioType)
        .field("playerAnimator", &PlayerMovement::playerAnimator)
        .field("headCamera", &PlayerMovement::headCamera)
        .field("flyAnimation", &PlayerMovement::flyAnimation)
        .field("weaponMelee", &PlayerMovement::weaponMelee)
        .field("weaponMelee2", &PlayerMovement::weaponMelee2)
        .field("weaponRanged", &PlayerMovement::weaponRanged)
        .field("weaponRanged2", &PlayerMovement::weaponRanged2)
        .field("weaponBomb", &PlayerMovement::weaponBomb)
        .field("stay", &PlayerMovement::stay)
        .field("maxRandomDirX", &PlayerMovement::maxRandomDirX)
        .field("minRandomDirX", &PlayerMovement::minRandomDirX)
        .field("minTimeBetween_RandomDir", &PlayerMovement::minTimeBetween_RandomDir)
        .field("maxTimeBetween_RandomDir", &PlayerMovement::maxTimeBetween_RandomDir)
        .field("minTimeBetween_CheckFly", &PlayerMovement::minTimeBetween_CheckFly)
        .field("maxTimeBetween_CheckFly", &PlayerMovement::maxTimeBetween_CheckFly)
        .field("timeStayStill_GetHit", &PlayerMovement::timeStayStill_GetHit)
        .field("timeBetween_WalkBack", &PlayerMovement::timeBetween_WalkBack)
        .op("AnimationEvent_AttackMelee", &PlayerMovement::AnimationEvent_AttackMelee)
        .op("AnimationEvent_AttackMelee1", &PlayerMovement::AnimationEvent_AttackMelee1)
        .op("AnimationEvent_AttackMelee2", &PlayerMovement::AnimationEvent_AttackMelee2)
        .op("AnimationEvent_AttackRanged", &PlayerMovement::AnimationEvent_AttackRanged)
        .op("AnimationEvent_AttackRangedNoSound", &PlayerMovement::AnimationEvent_AttackRangedNoSound)
        .op("AnimationEvent_AttackRanged2", &PlayerMovement::AnimationEvent_AttackRanged2)
        .op("AnimationEvent_Reload", &PlayerMovement::AnimationEvent_Reload)
        .op("AnimationEvent_Reset", &PlayerMovement::AnimationEvent_Reset)
        .op("AnimationEvent_HitGround", &PlayerMovement::AnimationEvent_HitGround)
        .op("AnimationEvent_Charge", &PlayerMovement::AnimationEvent_Charge)
        .op("AnimationsCompleted", &PlayerMovement::AnimationsCompleted)
        .op("Die", &PlayerMovement::Die);
}

}  // namespace game

namespace game::battle {

// Can be called from several start-up paths, since later calls return at once. The flag is a plain
// bool, so the first call must not overlap with another on a second thread.
void RegisterTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work rather than after it, so a call made from inside one of the
    // registrations returns instead of recursing. It also means that a first call cut short by an
    // exception is not repeated by the next one.
    done = true;
    // The host groups come before the battle's classes, so the engine's animation, physics,
    // render, particle and audio types are already registered when the battle's own follow.
    host::RegisterAnimTypes();
    host::Physics::RegisterTypes();
    host::RegisterRenderTypes();
    host::RegisterParticleTypes();
    host::RegisterAudioTypes();  // the fire dragon's flame sound
    using host::TypeRegistry;
    TypeRegistry::Register<GameController>("GameController");
    TypeRegistry::Register<PlayerMovement>("PlayerMovement");
    TypeRegistry::Register<TeamColor>("TeamColor");
    TypeRegistry::Register<WeaponMelee>("WeaponMelee");
    TypeRegistry::Register<WeaponBomb>("WeaponBomb");
    TypeRegistry::Register<AnimationEvents>("AnimationEvents");
    TypeRegistry::Register<FlyAnimation>("FlyAnimation");
    // The menu's classes sit under the same run-once flag, so one call covers the menu and the
    // battle.
    TypeRegistry::Register<PlayerMovement_MainMenu>("PlayerMovement_MainMenu");
    TypeRegistry::Register<WeaponMelee_MainMenu>("WeaponMelee_MainMenu");
    TypeRegistry::Register<MenuFightManager>("MenuFightManager");
    TypeRegistry::Register<MenuFightReset>("MenuFightReset");
    TypeRegistry::Register<MenuCamera>("MenuCamera");
    // Each special variant is a type of its own, and PlayerMovement has one field for each of
    // these seven. Adding an eighth takes three edits: its Describe, a field entry in
    // PlayerMovement's table and a line here.
    TypeRegistry::Register<SpecialBot_Cannon>("SpecialBot_Cannon");
    TypeRegistry::Register<SpecialBot_Catapult>("SpecialBot_Catapult");
    TypeRegistry::Register<SpecialBot_Ballista>("SpecialBot_Ballista");
    TypeRegistry::Register<SpecialBot_Horse>("SpecialBot_Horse");
    TypeRegistry::Register<SpecialBot_Dragon>("SpecialBot_Dragon");
    TypeRegistry::Register<SpecialBot_Mage>("SpecialBot_Mage");
    TypeRegistry::Register<SpecialBot_Shield>("SpecialBot_Shield");
    // This one is a state machine behaviour, not a component, so it is registered through
    // StateMachineBehaviour instead of TypeRegistry.
    host::StateMachineBehaviour::Register<RandomAnim_Attack>("RandomAnim_Attack");
    // WeaponRanged, the projectiles and their pools are missing from the list above because they
    // are added here. This call runs the render and particle registration a second time, so those
    // two host functions have to tolerate being repeated.
    RegisterRangedTypes();
}

}  // namespace game::battle
