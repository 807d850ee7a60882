// Unit combat: animation events, attacks, damage, stagger, death, contact damage and the calls on
// the unit's animation controllers.
#include <algorithm>

#include "game/battle/units/AnimationHash.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/HostGlue.h"
#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/units/TeamColor.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/weapons/WeaponBomb.h"
#include "game/battle/weapons/WeaponMelee.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "game/screens/Ui_Manager.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

namespace game {

namespace {
// Logged when an attacker's record or the current target lacks a needed object; the caller then
// returns, so the blow still counts but the target stays as it was.
constexpr const char* kNullReference =
    "NullReferenceException: Object reference not set to an instance of an object!!!!!!!!!!!!!!";
// Logged by OnCollisionEnter when the touched object's name has no entry among the controller's
// bots.
constexpr const char* kKeyNotFound = "KeyNotFoundException: The given key was not present in the dictionary.";
}  // namespace

// ---------------------------------------------------------------- animation events

void PlayerMovement::AnimationEvent_AttackMelee() {
    AttackMelee1();
    AttackMelee2();
    // While the flag is set, a further blow starts no second routine. FindNextMove stops the
    // routine and clears the flag once the rider is out of bounds, so the next blow after that can
    // start it again.
    if (IsRider() && !hasSpecialRotateSpeed) StartRoutine("SpecialRotateSpeed", SpecialRotateSpeed());
}

void PlayerMovement::AnimationEvent_AttackMelee1() { AttackMelee1(); }
void PlayerMovement::AnimationEvent_AttackMelee2() { AttackMelee2(); }

void PlayerMovement::AnimationEvent_AttackRanged() {
    // The event comes partway through a clip, by which time the target may have been dropped, so
    // it is checked here and not only when the attack began.
    if (!weaponRanged || !targetEnemy) return;
    if (IsSiege()) {
        // For a siege unit this event fires no shot: it only sets the ATTACK trigger on the part's
        // own animator.
        glue::SetTrigger(PartAnimator(), AnimationHash::ATTACK);
    } else if (specialBotType == SpecialBotType::DRAGON_PROJECTILE &&
               currentMovementState == MovementState::START_FLYING) {
        // In flight the shot is straight whatever the angle to the target; on the ground LaunchAt
        // decides by angle.
        AttackRanged(true, true);
    } else {
        AttackRanged(false, true);
    }
}

void PlayerMovement::AnimationEvent_AttackRangedNoSound() {
    if (weaponRanged && targetEnemy) AttackRanged(false, false);
}

void PlayerMovement::AnimationEvent_AttackRanged2() {
    if (specialBotType == SpecialBotType::MAGE && weaponRanged2 && targetEnemy) AttackRanged2(false);
}

void PlayerMovement::AnimationEvent_Reload() {
    if (weaponRanged) weaponRanged->Reload();
}

void PlayerMovement::AnimationEvent_Reset() {
    if (weaponMelee) weaponMelee->Reset();
    if (weaponMelee2) weaponMelee2->Reset();
    if (specialBotType == SpecialBotType::DRAGON) ResetDragonWeapon();
}

void PlayerMovement::AnimationEvent_HitGround(int id) {
    if (specialBotType != SpecialBotType::GIANT) return;
    // Id 2 stands for weaponMelee and id 1 for weaponMelee2. With another id no dust is shown, but
    // the sound below can still play.
    WeaponMelee* at = id == 2 ? weaponMelee : id == 1 ? weaponMelee2 : nullptr;
    if (at && particles_Manager) {
        host::Vector3 p = at->transform().position();
        p.y = 0.0f;
        particles_Manager->PlayGiantParticle(p);
    }
    float now = BattleNow();
    // One timer serves both weapons, so two hits closer together than the gap give two particles
    // but a single sound.
    if (now - lastTime_HittedTarget >= timeBetween_HittedTarget) {
        lastTime_HittedTarget = now;
        if (audioBattleManager) audioBattleManager->PlayAudio_GiantHit(thisTR->position());
    }
}

void PlayerMovement::AnimationEvent_Charge() {
    if (specialBotType == SpecialBotType::MAGE) glue::PlayParticle(specialBot_Mage.chargeParticle);
}

void PlayerMovement::AnimationsCompleted() {
    // Stops the animators from running once their clips are done. ResetAnimator has to enable them
    // again before the unit can be animated anew.
    glue::SetAnimatorEnabled(animator, false);
    if (IsSiege() || IsRider()) glue::SetAnimatorEnabled(PartAnimator(), false);
}

// ---------------------------------------------------------------- attacks

void PlayerMovement::AttackMelee1() {
    // The dragon's whole attack is handled in this branch. The return keeps the plain Attack at
    // the end from being added to it.
    if (specialBotType == SpecialBotType::DRAGON) {
        glue::PlayParticle(specialBot_Dragon.particle);
        // Stretches the flame to a z scale of 10 within half a second. ResetDragonWeapon shrinks
        // it back to 0, so each start needs a reset to follow, by the reset event, take-off or
        // death.
        glue::TweenScaleZ(specialBot_Dragon.weapon, 10.0f, 0.5f);
        if (weaponMelee) {
            // In flight the weapon makes a single Attack; on the ground it uses AttackDPS instead.
            if (currentMovementState == MovementState::START_FLYING)
                weaponMelee->Attack();
            else
                weaponMelee->AttackDPS();
        }
        if (playAudioType == PlayAudioType::DRAGON) glue::PlayAudio(specialBot_Dragon.fireAudio);
        return;
    }
    if (weaponMelee) weaponMelee->Attack();
}

void PlayerMovement::AttackMelee2() {
    if (weaponMelee2) weaponMelee2->Attack();
}

namespace {
// The shot sound by kind; the machine gun's source comes back so that a stagger can stop it.
host::AudioSource* PlayShotSound(AudioBattleManager* m, PlayAudioType kind, host::Vector3 pos) {
    // Without a manager there is no sound and no source, so callers can pass the pointer
    // unchecked.
    if (!m) return nullptr;
    switch (kind) {
        case PlayAudioType::ARROW: m->PlayAudio_FireArrow(pos); break;
        case PlayAudioType::PISTOL: m->PlayAudio_FirePistol(pos); break;
        case PlayAudioType::MUSKET: m->PlayAudio_FireMusket(pos); break;
        case PlayAudioType::CANNON: m->PlayAudio_FireCannon(pos); break;
        case PlayAudioType::CATAPULT: m->PlayAudio_FireCatapult(pos); break;
        case PlayAudioType::BALLISTA: m->PlayAudio_FireBallista(pos); break;
        case PlayAudioType::MAGE: m->PlayAudio_FireMage(pos); break;
        // Only this kind hands back its source; the others yield null, which means there is
        // nothing to stop later.
        case PlayAudioType::M16: return m->PlayAudio_FireM16(pos);
        default: break;
    }
    return nullptr;
}
}  // namespace

// Fires `weapon` at the target: straight when asked or when the target is not ahead,
// else aimed. The flying dragon keeps its pitch.
void PlayerMovement::LaunchAt(WeaponRanged& weapon, bool straightAttack) {
    host::Vector3 own = thisTR->position();
    host::Vector3 target = targetEnemy->transform->position();
    // The dot product of two unit vectors is the cosine of the angle between them, and 0.8 is
    // about 37 degrees. A target 30 degrees off gives 0.87 and is aimed at; one 45 degrees off
    // gives 0.71, so the shot goes straight ahead. A height difference counts towards the angle
    // too.
    bool straight = straightAttack || host::Vector3::Dot(thisTR->forward(), (target - own).normalized()) < 0.8f;
    bool fixRotationX =
        !(specialBotType == SpecialBotType::DRAGON_PROJECTILE && currentMovementState == MovementState::START_FLYING);
    float distance = host::Vector3::Distance(own, target);
    if (straight)
        weapon.StraightAttack(distance, isPlayer, fixRotationX);
    else
        weapon.Attack(distance, target, isPlayer, fixRotationX);
}

void PlayerMovement::AttackRanged(bool straightAttack, bool playSound) {
    // LaunchAt reads the target and its transform unchecked, so both must be tested before the
    // call.
    if (!targetEnemy || !targetEnemy->transform || !weaponRanged) return;
    LaunchAt(*weaponRanged, straightAttack);
    if (playSound) {
        host::AudioSource* src = PlayShotSound(audioBattleManager, playAudioType, thisTR->position());
        // Stored for the M16 alone, so that other kinds don't overwrite the field.
        // Animation_GetHit and Die stop this source and clear the field.
        if (playAudioType == PlayAudioType::M16) audioToStop = src;
    }
    // Ends the effect begun by AnimationEvent_Charge, now that the shot has left.
    if (specialBotType == SpecialBotType::MAGE) glue::StopParticle(specialBot_Mage.chargeParticle);
}

void PlayerMovement::AttackRanged2(bool straightAttack) {
    if (!targetEnemy || !targetEnemy->transform || !weaponRanged2) return;
    LaunchAt(*weaponRanged2, straightAttack);
    PlayShotSound(audioBattleManager, playAudioType, thisTR->position());
}

void PlayerMovement::HittedTarget() {
    if (playAudioType == PlayAudioType::BATTLE && audioBattleManager)
        audioBattleManager->PlayAudio_Battle(thisTR->position());
}

// ---------------------------------------------------------------- damage

void PlayerMovement::ReceiveDamage(float dmg, bool canBeBlocked, bool canAlwaysBeBlocked, PlayerMovement* from) {
    // A fallen unit takes nothing more: no particle, no tally and no second death.
    if (isDead) return;
    if (particles_Manager && dmg > 0.0f && !invincible)
        particles_Manager->PlayHitParticle(thisTR->position() + host::Vector3::up() * 1.2f);
    float before = m_health;
    // An invincible unit's health stays equal, so neither the tally nor NoteDamage is touched, yet
    // the code below can still make it stagger.
    m_health -= invincible ? 0.0f : dmg;
    if (m_health < before) {
        // Both ends are clamped at zero so that overkill earns no credit. A blow of 40 on 15
        // health leaves -25 and credits 15 - 0 = 15; a further blow in the same step credits 0 - 0
        // = 0.
        if (from) from->tally.damageDealt += std::max(before, 0.0f) - std::max(m_health, 0.0f);
        if (gameController) gameController->NoteDamage();
    }
    if (m_health <= 0.0f) {
        // During a physics step the fall is put off, so isDead is still false when a second blow
        // arrives. Returning here keeps the kill from being counted twice and the unit from being
        // handed to FallAfterStep again.
        if (before <= 0.0f) return;  // already falling this physics step
        if (from) ++from->tally.kills;
        // Blows of one physics step land together: a unit felled by one of them still deals its
        // own blow of that step, whichever trigger entry the step happens to deliver first. The
        // controller lets it fall before anything else runs.
        if (host::Time::inFixedStep() && gameController)
            gameController->FallAfterStep(this);
        else
            Die();
        return;
    }
    // Blocking keeps the damage; it only spares the stagger.
    if (canAlwaysBeBlocked || (canBeBlocked && canBlock)) return;
    // These kinds lose health as usual but never stagger from a blow.
    if (specialBotType == SpecialBotType::GIANT || IsRider() || isBoss) return;
    if (currentMovementState == MovementState::START_FLYING) return;  // a stagger would end the flight's state
    Animation_GetHit();
}

void PlayerMovement::ReceiveDamage(float dmg, bool canBeBlocked, BotInfo* botInfo) {
    ReceiveDamage(dmg, canBeBlocked, false, botInfo ? botInfo->playerMovement : nullptr);
    if (!changeTarget) return;
    changeTarget = false;  // set only at construction: one switch per unit object, ever
    if (!botInfo || !botInfo->playerMovement || !botInfo->transform) {
        host::Log::Line(kNullReference);
        return;
    }
    // FindNextMove would drop a flying target at its next decision, so there is no use in turning
    // to one.
    if (botInfo->playerMovement->currentMovementState == MovementState::START_FLYING) return;
    if (!targetEnemy) {
        targetEnemy = botInfo;
        return;
    }
    if (!targetEnemy->transform) {
        host::Log::Line(kNullReference);
        return;
    }
    host::Vector3 own = thisTR->position();
    float toCurrent = host::Vector3::Distance(own, targetEnemy->transform->position());
    float toAttacker = host::Vector3::Distance(own, botInfo->transform->position());
    // The attacker must be more than 2 units nearer than the current target. With the target at
    // 10, an attacker at 7 wins (3 > 2) while one at 8.5 does not (1.5).
    if (toCurrent - toAttacker > 2.0f) targetEnemy = botInfo;
}

void PlayerMovement::OnCollisionEnter(host::GameObject& other) {
    // Contact damage is worked out from the rider's side only; for other units a touch has no
    // effect here.
    if (!IsRider()) return;
    if (!other.CompareTag("Player") || !gameController) return;
    // Bots are keyed by object name, so a unit's object must keep the name it was registered
    // under.
    BotInfo* info = gameController->bots.Find(other.name);
    if (!info) {
        host::Log::Line(kKeyNotFound);
        return;
    }
    collisionPlayerMovement = info->playerMovement;
    if (!collisionPlayerMovement || collisionPlayerMovement->isPlayer == isPlayer || collisionPlayerMovement->isDead)
        return;
    float now = BattleNow();
    // The timer belongs to the rider, not to the pair: after hitting one enemy, the rider neither
    // deals nor takes contact damage through this call until the gap has passed, even on touching
    // another.
    if (now - lastTime_CollisionDamage > timeBetween_CollisionDamage) {
        lastTime_CollisionDamage = now;
        // Both sides lose 20. The rider takes it through the overload that leaves its target
        // alone; the other unit goes through the BotInfo overload, so it may turn on the rider.
        // Neither blow can be blocked.
        ReceiveDamage(20.0f, false, false, collisionPlayerMovement);
        collisionPlayerMovement->ReceiveDamage(20.0f, false, playerBotInfo);
    }
}

void PlayerMovement::Die() {
    // Death can be asked for from several places, such as the die flag in Update and
    // ReceiveDamage, so a repeated call has to do nothing.
    if (isDead) return;
    // A camera riding on this unit's head is moved on before the unit falls.
    if (hasCameraOnHead) {
        hasCameraOnHead = false;
        if (uimanager) uimanager->NextCamera();
    }
    // A burst still sounding would otherwise go on after the shooter has fallen.
    glue::StopAudio(audioToStop);
    audioToStop = nullptr;
    isDead = true;  // first, so that the bomb's own call back into Die returns at once
    if (weaponMelee) weaponMelee->canAttack = false;
    if (weaponMelee2) weaponMelee2->canAttack = false;
    for (WeaponMelee* w : {weaponMelee, weaponMelee2})
        if (w) w->SetVolumeEnabled(false);
    if (weaponBomb) {
        // A bomb carrier killed before reaching its target still goes off, once at most.
        if (!weaponBomb->exploded) weaponBomb->Explode();
        weaponBomb->Reset();
    }
    if (gameController) gameController->BotDied(isPlayer);
    if (audioBattleManager) audioBattleManager->PlayAudio_Death(thisTR->position());
    // This also puts out a dragon's flame and a mage's charge effect, so neither outlives the
    // unit.
    Animation_Die();
    if (teamSpriteObject_) teamSpriteObject_->SetActive(false);
    // The fallen lie in a dull shade of their side's colour: the living stand out among them.
    for (TeamColor* part : teamColors_) part->Apply(isPlayer, true);
    if (particles_Manager) particles_Manager->PlayFallParticle(thisTR->position());
    // With the collider off and the body kinematic, the fallen unit no longer blocks others and
    // physics forces don't push it about. For a siege unit the part has its own collider, switched
    // off below.
    glue::SetColliderEnabled(thisCollider, false);
    glue::SetKinematic(thisRB, true);
    if (IsSiege()) glue::SetColliderEnabled(PartCollider(), false);
    if (specialBotType == SpecialBotType::DRAGON) glue::StopAudio(specialBot_Dragon.fireAudio);
}

// ---------------------------------------------------------------- animation

void PlayerMovement::Animation_Idle() {
    // Parameters can't be set on an animator that isn't initialised yet, so the call is dropped,
    // part included.
    if (!glue::AnimatorInitialized(animator)) return;
    glue::SetBool(animator, AnimationHash::ATTACK, false);
    glue::SetBool(animator, AnimationHash::MOVE, false);
    if (IsSiege()) {
        glue::SetBool(PartAnimator(), AnimationHash::MOVE_BACK, false);
        glue::SetBool(PartAnimator(), AnimationHash::MOVE, false);
    } else if (IsRider()) {
        glue::SetBool(PartAnimator(), AnimationHash::MOVE, false);
    }
}

void PlayerMovement::Animation_Attack() {
    glue::SetBool(animator, AnimationHash::ATTACK, true);
    glue::SetBool(animator, AnimationHash::MOVE, false);
    if (IsSiege()) {
        glue::SetBool(PartAnimator(), AnimationHash::MOVE_BACK, false);
        glue::SetBool(PartAnimator(), AnimationHash::MOVE, false);
    } else if (IsRider()) {
        // The mount keeps running during an attack, in step with Move_Attack, which moves riders
        // on at running speed.
        glue::SetBool(PartAnimator(), AnimationHash::MOVE, true);
    }
}

// The state entries pass 0 for running, 1 for walking forward and -1 for walking backward, and the
// controller reads the number as SPEED.
void PlayerMovement::Animation_Move(int speed) {
    glue::SetBool(animator, AnimationHash::MOVE, true);
    glue::SetInteger(animator, AnimationHash::SPEED, speed);
    glue::SetBool(animator, AnimationHash::ATTACK, false);
    if (IsSiege()) {
        host::Animator* part = PartAnimator();
        // The siege part has a separate flag for each direction. The opposite one is cleared first
        // so that the two are never set together.
        if (speed == -1) {
            glue::SetBool(part, AnimationHash::MOVE, false);
            glue::SetBool(part, AnimationHash::MOVE_BACK, true);
        } else {
            glue::SetBool(part, AnimationHash::MOVE_BACK, false);
            glue::SetBool(part, AnimationHash::MOVE, true);
        }
    } else if (IsRider()) {
        glue::SetBool(PartAnimator(), AnimationHash::MOVE, true);
    }
}

void PlayerMovement::Animation_GetHit() {
    glue::StopAudio(audioToStop);
    audioToStop = nullptr;
    // FindNextMove measures the stagger from this moment, so a new blow during a stagger prolongs
    // it.
    lastTime_GetHit = BattleNow();
    // Entered marks the stagger as already begun, since its trigger is set right here. The last
    // state becomes GET_HIT, so whichever different state follows counts as a change and starts
    // its animation, even if it is the one that was interrupted.
    ChangeState(MovementState::GET_HIT, StateEntry::Entered);
    glue::SetBool(animator, AnimationHash::ATTACK, false);
    glue::SetBool(animator, AnimationHash::MOVE, false);
    glue::SetTrigger(animator, AnimationHash::GET_HIT);
    if (IsSiege()) {
        glue::SetBool(PartAnimator(), AnimationHash::MOVE, false);
        glue::SetBool(PartAnimator(), AnimationHash::MOVE_BACK, false);
    }
}

void PlayerMovement::Animation_Die() {
    // Stays on until ResetAnimator turns it off again.
    glue::SetAnimateAlways(animator, true);
    glue::SetBool(animator, AnimationHash::ATTACK, false);
    glue::SetBool(animator, AnimationHash::MOVE, false);
    glue::SetTrigger(animator, AnimationHash::DIE);
    host::Animator* part = PartAnimator();
    if (IsSiege()) {
        glue::SetAnimateAlways(part, true);
        glue::SetBool(part, AnimationHash::MOVE, false);
        glue::SetBool(part, AnimationHash::MOVE_BACK, false);
        // AnimationEvent_AttackRanged may have left this trigger pending; unless cleared, it could
        // still start an attack on the falling part.
        glue::ResetTrigger(part, AnimationHash::ATTACK);
        glue::SetTrigger(part, AnimationHash::DIE);
    } else if (IsRider()) {
        glue::SetAnimateAlways(part, true);
        glue::SetBool(part, AnimationHash::MOVE, false);
        glue::SetTrigger(part, AnimationHash::DIE);
    }
    if (specialBotType == SpecialBotType::DRAGON) ResetDragonWeapon();
    if (specialBotType == SpecialBotType::MAGE) glue::StopParticle(specialBot_Mage.chargeParticle);
}

// Undoes what Animation_Die and AnimationsCompleted did to the animators, so that the unit can be
// used again. It doesn't touch isDead, health or the main collider.
void PlayerMovement::ResetAnimator() {
    glue::SetAnimateAlways(animator, false);
    glue::SetAnimatorEnabled(animator, true);
    glue::RebindAnimator(animator);
    host::Animator* part = PartAnimator();
    if (part) {
        glue::SetAnimateAlways(part, false);
        glue::SetAnimatorEnabled(part, true);
        glue::RebindAnimator(part);
    }
    if (specialBotType == SpecialBotType::CANNON)
        for (SpecialBotPart& p : specialBotCannonParts) p.Reset();
    // Counterpart of the switch-off in Die.
    if (IsSiege()) glue::SetColliderEnabled(PartCollider(), true);
    if (specialBotType == SpecialBotType::SHIELD) specialBot_Shield.arrowsCount = 0;
}

void PlayerMovement::Animation_StartFlying() {
    if (!glue::AnimatorInitialized(animator)) return;
    glue::SetBool(animator, AnimationHash::ATTACK, false);
    glue::SetBool(animator, AnimationHash::MOVE, false);
    glue::SetBool(animator, AnimationHash::FLY, true);
    // Puts out the ground attack's flame and its sound before the flight begins.
    ResetDragonWeapon();
}

// The type check lets callers use this for any unit. It reverses the flame, particle and sound
// started in AttackMelee1, and repeating it does no harm.
void PlayerMovement::ResetDragonWeapon() {
    if (specialBotType != SpecialBotType::DRAGON) return;
    glue::TweenScaleZ(specialBot_Dragon.weapon, 0.0f, 0.2f);
    glue::StopParticle(specialBot_Dragon.particle);
    glue::StopAudio(specialBot_Dragon.fireAudio);
}

}  // namespace game
