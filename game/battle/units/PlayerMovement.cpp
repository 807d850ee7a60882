// Unit set-up, turning, reset, flight and the speed randomisation routines (the decision and
// the states' motion are in PlayerMovement_States.cpp).
#include "game/battle/units/PlayerMovement.h"

#include "game/battle/units/AnimationHash.h"
#include "game/battle/BotInfo.h"
#include "game/battle/units/FlyAnimation.h"
#include "game/battle/units/TeamColor.h"
#include "game/battle/GameController.h"
#include "game/battle/HostGlue.h"
#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/weapons/WeaponBomb.h"
#include "game/battle/weapons/WeaponMelee.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "game/screens/Ui_Manager.h"
#include "game/sound/AudioBattleManager.h"
#include "host/anim/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace game {

namespace {
// Has to match the -100 that the header gives the lastTime_ fields, because ShouldFly tests for it
// with ==. In plain elapsed-time tests it acts as long ago: at time 0 the difference is 100
// seconds, beyond the default intervals, so the first test passes at once.
constexpr float kNever = -100.0f;

template <class T>
T* FindTagged(const char* tag) {
    host::GameObject* g = host::GameObject::FindWithTag(tag);
    return g ? g->GetComponent<T>() : nullptr;
}

// Keeps only the yaw of a rotation.
host::Quaternion YawOnly(host::Quaternion q) { return host::Quaternion::Euler(0.0f, q.eulerAngles().y, 0.0f); }
}  // namespace

// ---------------------------------------------------------------- records

bool SpecialBot_Shield::CheckPutArrow() {
    // With maxArrows at 2, two calls succeed and the third returns false without raising the
    // count. The default of 0 refuses the first arrow.
    if (arrowsCount >= maxArrows) return false;
    ++arrowsCount;
    return true;
}

// Stores the pose relative to the parent, so Reset puts the part back on its model wherever the
// unit stands by then. A null transform is accepted and turns Reset into a no-op.
SpecialBotPart::SpecialBotPart(host::Transform* t)
    : trans(t), startPos(t ? t->localPosition() : host::Vector3()),
      startRot(t ? t->localRotation() : host::Quaternion::identity()) {}

void SpecialBotPart::Reset() {
    if (!trans) return;
    trans->SetLocalPosition(startPos);
    trans->SetLocalRotation(startRot);
}

// ---------------------------------------------------------------- creation

void PlayerMovement::Awake() {
    thisCollider = GetComponent<host::CapsuleCollider>();
    thisRB = GetComponent<host::Rigidbody>();
    thisTR = &transform();
    // An animator authored on the unit takes precedence over one found on its own object.
    animator = playerAnimator ? playerAnimator : GetComponent<host::Animator>();

    // Direct children are tried first; the deep search runs only when none of them matches.
    host::Transform* sprite = transform().Find("TeamSprite");
    if (!sprite) sprite = transform().FindDeep("TeamSprite");
    if (sprite) {
        teamSpriteObject_ = &sprite->gameObject();
        teamSpriteRenderer = glue::FindSprite(*teamSpriteObject_);
        sprite->SetPosition(sprite->position() + host::Vector3::up() * 0.05f);
    }
    teamColors_ = gameObject().GetComponentsInChildren<TeamColor>(true);

    gameController = FindTagged<GameController>("GameController");
    audioBattleManager = FindTagged<AudioBattleManager>("AudioBattleManager");
    particles_Manager = FindTagged<Particles_Manager>("Particles_Manager");
    uimanager = FindTagged<Ui_Manager>("Ui_Manager");

    InitSpeeds();
    InitWeapons();
    InitSpecialBots();
    InitRandoms();
    hasLongCollider = IsRider() || specialBotType == SpecialBotType::DRAGON ||
                      specialBotType == SpecialBotType::DRAGON_PROJECTILE;
    if (playAudioType == PlayAudioType::DRAGON && audioBattleManager && specialBot_Dragon.fireAudio)
        audioBattleManager->audio_FireDragon.push_back(specialBot_Dragon.fireAudio);
    // Taken after InitSpeeds and InitRandoms have set these values, since ResetVariables restores
    // them from here. The order must follow the fields of CreatedState.
    created_ = {timeBetween_RandomDir, timeBetween_CheckFly, rotateSpeed};
}

void PlayerMovement::Start() { m_health = health; }

float PlayerMovement::BattleNow() const { return gameController ? gameController->Now() : host::Time::time(); }

// Records the authored speeds as the bases for later randomising, so it must run before
// RandomizeRunSpeed and RandomizeWalkSpeed; run afterwards, it would take an already varied speed
// as the base. A rider gets 150 with a special speed of 30, other units get 50 and 10.
void PlayerMovement::InitSpeeds() {
    rotateSpeed = IsRider() ? 150.0f : 50.0f;
    startRotateSpeed = rotateSpeed;
    specialRotateSpeed = rotateSpeed / 5.0f;
    startRunSpeed = runSpeed;
    startWalkSpeed = walkSpeed;
}

// The weapons hold their own damage value, so a change to the unit's damage needs another call to
// reach them.
void PlayerMovement::InitWeapons() {
    if (weaponMelee) weaponMelee->damage = damage;
    if (weaponMelee2) weaponMelee2->damage = damage;
    if (weaponRanged) weaponRanged->damage = damage;
    if (weaponRanged2) weaponRanged2->damage = damage;
    if (weaponBomb) weaponBomb->damage = damage;
}

void PlayerMovement::InitSpecialBots() {
    if (specialBotType == SpecialBotType::CANNON && specialBot_Cannon.transform)
        FindCannonParts(specialBot_Cannon.transform);
}

void PlayerMovement::InitRandoms() {
    timeBetween_RandomDir = host::Random::Range(minTimeBetween_RandomDir, maxTimeBetween_RandomDir);
    timeBetween_CheckFly = host::Random::Range(minTimeBetween_CheckFly, maxTimeBetween_CheckFly);
}

// The interval for direction is drawn before the one for flight; swapping the two would change
// what a given seed produces. The stored rotateSpeed stays as it is, because InitSpeeds sets it
// without a draw.
void PlayerMovement::RedrawCreation(uint64_t seed) {
    host::RandomGenerator own(seed);
    timeBetween_RandomDir = own.Range(minTimeBetween_RandomDir, maxTimeBetween_RandomDir);
    timeBetween_CheckFly = own.Range(minTimeBetween_CheckFly, maxTimeBetween_CheckFly);
    created_.timeBetween_RandomDir = timeBetween_RandomDir;
    created_.timeBetween_CheckFly = timeBetween_CheckFly;
}

// Walks the hierarchy depth first and records each descendant, but not the transform it was first
// given. Poses are captured as they are at the call, so it belongs before the cannon moves, and a
// second call would append the same parts again.
void PlayerMovement::FindCannonParts(host::Transform* trans) {
    if (!trans) return;
    for (host::Transform* child : trans->children()) {
        specialBotCannonParts.emplace_back(child);
        FindCannonParts(child);
    }
}

// Side changes should go through here and not through a direct write to isPlayer; otherwise the
// target index, the team colours and the melee and bomb weapons would keep the old side.
void PlayerMovement::SetIsPlayer(bool isPlayer_) {
    isPlayer = isPlayer_;
    if (gameController) gameController->UnitChanged();  // its side or life: the target index rebuilds
    // The host's colours run 0..1, so these saturate to full cyan and full red.
    glue::SetSpriteColor(teamSpriteRenderer, TeamColor::SideColor(isPlayer));
    for (TeamColor* part : teamColors_) part->Apply(isPlayer);
    if (weaponMelee) weaponMelee->isPlayer = isPlayer;
    if (weaponMelee2) weaponMelee2->isPlayer = isPlayer;
    if (weaponBomb) weaponBomb->isPlayer = isPlayer;
}

// ---------------------------------------------------------------- battle start and reset

void PlayerMovement::Begin() {
    // LivingEnemy identifies a touched object by its name, so a shield named like its carrier
    // makes a hit on the shield count as a hit on the unit.
    if (specialBotType == SpecialBotType::SHIELD && specialBot_Shield.shield)
        specialBot_Shield.shield->name = gameObject().name;
    StartRoutine("RandomizeRunSpeed", RandomizeRunSpeed());
    StartRoutine("RandomizeWalkSpeed", RandomizeWalkSpeed());
    StartRoutine("RandomizeRotateSpeed", RandomizeRotateSpeed());
}

host::Routine PlayerMovement::RandomizeRunSpeed() {
    for (;;) {
        // Varies around the stored base and not the current speed, so changes do not accumulate: a
        // base of 10 gives 7.5 to 12.5.
        runSpeed = startRunSpeed + startRunSpeed * host::Random::Range(-0.25f, 0.25f);
        co_await host::WaitForSeconds(host::Random::Range(3.0f, 30.0f));
        // Death is noticed after the wait, so the routine can outlive the unit by up to 30
        // seconds. Once ended, it runs again only when restarted, as Begin does.
        if (isDead) co_return;
    }
}

host::Routine PlayerMovement::RandomizeWalkSpeed() {
    for (;;) {
        walkSpeed = startWalkSpeed + startWalkSpeed * host::Random::Range(-0.25f, 0.25f);
        co_await host::WaitForSeconds(host::Random::Range(3.0f, 30.0f));
        if (isDead) co_return;
    }
}

host::Routine PlayerMovement::RandomizeRotateSpeed() {
    for (;;) {
        // Gives one to three times the base, for example 50 to 150 on foot. The draw is skipped
        // during a special slow turn, which would otherwise lose its reduced speed.
        if (!hasSpecialRotateSpeed) rotateSpeed = startRotateSpeed + startRotateSpeed * host::Random::Range(0.0f, 2.0f);
        co_await host::WaitForSeconds(host::Random::Range(3.0f, 30.0f));
        if (isDead) co_return;
    }
}

// Landing comes first because it depends on the movement state that ResetVariables overwrites. The
// routines are stopped before the values are restored, so that none of them can later write an old
// battle's speed or flag over the fresh ones. The varied run and walk speeds are left alone here;
// their routines recompute them from the bases.
void PlayerMovement::ResetEverything() {
    if (currentMovementState == MovementState::START_FLYING && flyAnimation) flyAnimation->Stop();
    StopAllRoutines();
    ResetVariables();
    ResetAnimator();
    if (teamSpriteObject_) teamSpriteObject_->SetActive(true);
    if (weaponBomb) weaponBomb->gameObject().SetActive(true);
}

void PlayerMovement::ResetVariables() {
    glue::SetColliderEnabled(thisCollider, true);
    for (WeaponMelee* w : {weaponMelee, weaponMelee2})
        if (w) w->SetVolumeEnabled(true);
    glue::SetKinematic(thisRB, false);
    hasFlought = false;
    isDead = false;
    if (gameController) gameController->UnitChanged();  // its side or life: the target index rebuilds
    hasCameraOnHead = false;
    targetEnemy = nullptr;
    lastTime_CheckFly = kNever;
    lastTime_RandomDir = lastTime_HittedTarget = lastTime_GetHit = lastTime_WalkBack = lastTime_CollisionDamage = kNever;
    // The creation values are put back instead of drawn anew, so a reset takes nothing from the
    // random generator and a replay starts from the same intervals.
    timeBetween_RandomDir = created_.timeBetween_RandomDir;
    timeBetween_CheckFly = created_.timeBetween_CheckFly;
    rotateSpeed = created_.rotateSpeed;
    hasSpecialRotateSpeed = false;
    randomDirX = 0.0f;
    rotateSpeedSign = rotateSpeedSign_Special = 1;
    targetEnemyPos = host::Vector3();
    collisionPlayerMovement = nullptr;
    changeTarget = true;
    die = invincible = false;
    dist = 0.0f;
    m_health = health;
    tally = UnitTally();
    ChangeState(MovementState::IDLE, StateEntry::Entered);
}

// ---------------------------------------------------------------- motion and turning

void PlayerMovement::ConstrainPosition() {
    if (!thisRB) return;
    host::Vector3 p = glue::BodyPosition(thisRB);
    // Returns early on the ground, so the body is written only when it has left y = 0.
    if (p.y == 0.0f) return;
    p.y = 0.0f;
    glue::SetBodyPosition(thisRB, p);
}

void PlayerMovement::ConstrainRotation() {
    if (!thisRB) return;
    glue::SetBodyRotation(thisRB, YawOnly(glue::BodyRotation(thisRB)));
}

// Turns the unit by one physics step towards a point near its target. The point is shifted
// sideways, levelled to the unit's height, then either faced directly when nearly ahead or
// approached by a fixed angle. Without a target, only tilt is removed. Siege classes turn their
// weapon part in the same call.
void PlayerMovement::RotateToTarget() {
    if (!targetEnemy || !targetEnemy->transform) {
        ConstrainRotation();
        return;
    }
    host::Vector3 aim = targetEnemy->transform->position();
    // Shifts the aim one unit to the horse's own left, so it heads past the target instead of
    // straight at it.
    if (specialBotType == SpecialBotType::HORSE) aim -= thisTR->right();
    RandomizeDir();
    aim += thisTR->right() * randomDirX;
    aim.y = thisTR->position().y;
    targetEnemyPos = aim;
    if (ShouldLookAt(aim)) {
        host::Vector3 dir = aim - glue::BodyPosition(thisRB);
        // A zero vector has no heading, so the current rotation is kept when the body already
        // stands on the aim point.
        if (dir.sqrMagnitude() > 0.0f)
            glue::SetBodyRotation(thisRB, YawOnly(host::Quaternion::LookRotation(dir)));
    } else {
        FixRotateSign(aim);
        // At a rotateSpeed of 50 this is 1.5 degrees a step: a yaw of 90 with sign -1 becomes
        // 88.5. A rider's base of 150 gives 4.5 degrees.
        float yaw = glue::BodyRotation(thisRB).eulerAngles().y +
                    rotateSpeed * static_cast<float>(rotateSpeedSign) * 0.03f;
        glue::TurnBody(thisRB, host::Quaternion::Euler(0.0f, yaw, 0.0f));
    }
    SpecialBot_RotateToTarget();
}

// Keeps one sideways offset for a random interval, so the aim point does not jitter from step to
// step. After a reset the first call draws at once.
void PlayerMovement::RandomizeDir() {
    float now = BattleNow();
    if (now - lastTime_RandomDir < timeBetween_RandomDir) return;
    timeBetween_RandomDir = host::Random::Range(minTimeBetween_RandomDir, maxTimeBetween_RandomDir);
    lastTime_RandomDir = now;
    randomDirX = host::Random::Range(minRandomDirX, maxRandomDirX);
}

bool PlayerMovement::ShouldLookAt(host::Vector3 p) const {
    // A rider in its slow turn never snaps to the target; it has to sweep round at the reduced
    // speed.
    if (IsRider() && hasSpecialRotateSpeed) return false;
    host::Vector3 dir = (p - thisTR->position()).normalized();
    // A dot product of 0.99 corresponds to about 8 degrees either side of straight ahead.
    return host::Vector3::Dot(thisTR->forward(), dir) >= 0.99f;
}

void PlayerMovement::FixRotateSign(host::Vector3 p) {
    // A point on the unit's left has a negative local x and lowers the yaw. A point exactly ahead
    // or behind has x = 0 and also turns left.
    rotateSpeedSign = thisTR->InverseTransformPoint(p).x <= 0.0f ? -1 : 1;
}

// ---------------------------------------------------------------- special classes

host::Animator* PlayerMovement::PartAnimator() const {
    switch (specialBotType) {
        case SpecialBotType::CANNON: return specialBot_Cannon.animator;
        case SpecialBotType::CATAPULT: return specialBot_Catapult.animator;
        case SpecialBotType::BALLISTA: return specialBot_Ballista.animator;
        case SpecialBotType::HORSE:
        case SpecialBotType::RANGED_HORSEMAN: return specialBot_Horse.animator;
        default: return nullptr;
    }
}

host::Collider* PlayerMovement::PartCollider() const {
    switch (specialBotType) {
        case SpecialBotType::CANNON: return specialBot_Cannon.collider;
        case SpecialBotType::CATAPULT: return specialBot_Catapult.collider;
        case SpecialBotType::BALLISTA: return specialBot_Ballista.collider;
        // Riders end up here too: they have a part animator but no part collider.
        default: return nullptr;
    }
}

// Turns the siege weapon on its own, independently of the crew's body. IsSiege has already limited
// the class to three, so the last branch of the choice can only be the ballista.
void PlayerMovement::SpecialBot_RotateToTarget() {
    if (!IsSiege() || !targetEnemy || !targetEnemy->transform) return;
    host::Transform* part = specialBotType == SpecialBotType::CANNON     ? specialBot_Cannon.transform
                            : specialBotType == SpecialBotType::CATAPULT ? specialBot_Catapult.transform
                                                                         : specialBot_Ballista.transform;
    if (!part) return;
    // Must be set before the two _Special helpers below, which read the part from this field.
    specialBotTr = part;
    host::Vector3 aim = targetEnemy->transform->position();
    aim.y = part->position().y;
    if (ShouldLookAt_Special(aim)) {
        host::Vector3 dir = aim - part->position();
        if (dir.sqrMagnitude() > 0.0f) part->SetRotation(host::Quaternion::LookRotation(dir));
    } else {
        FixRotateSign_Special(aim);
        // The part turns at a fixed 0.3 degrees a step, whatever the unit's rotateSpeed is.
        float yaw = part->eulerAngles().y + static_cast<float>(rotateSpeedSign_Special) * 10.0f * 0.03f;
        part->SetRotation(host::Quaternion::Euler(0.0f, yaw, 0.0f));
    }
}

bool PlayerMovement::ShouldLookAt_Special(host::Vector3 position) const {
    if (!specialBotTr) return false;
    host::Vector3 dir = (position - specialBotTr->position()).normalized();
    return host::Vector3::Dot(specialBotTr->forward(), dir) >= 0.99f;
}

void PlayerMovement::FixRotateSign_Special(host::Vector3 position) {
    if (!specialBotTr) return;
    rotateSpeedSign_Special = specialBotTr->InverseTransformPoint(position).x <= 0.0f ? -1 : 1;
}

// Slows the turning for 3 to 6 seconds. The flag keeps RandomizeRotateSpeed from overwriting the
// reduced speed and, for riders, blocks snapping in ShouldLookAt. It is cleared after
// CheckForTarget, which therefore still runs with the flag set.
host::Routine PlayerMovement::SpecialRotateSpeed() {
    hasSpecialRotateSpeed = true;
    rotateSpeed = specialRotateSpeed;
    co_await host::WaitForSeconds(host::Random::Range(3.0f, 6.0f));
    rotateSpeed = startRotateSpeed;
    CheckForTarget();
    hasSpecialRotateSpeed = false;
}

// Performs the closing steps of SpecialRotateSpeed without its wait; the two sequences should be
// kept alike.
void PlayerMovement::EndSpecialRotateSpeed() {
    rotateSpeed = startRotateSpeed;
    CheckForTarget();
    hasSpecialRotateSpeed = false;
}

bool PlayerMovement::CanPutArrow() { return specialBot_Shield.CheckPutArrow(); }

// ---------------------------------------------------------------- flight

bool PlayerMovement::ShouldFly() {
    if (hasFlought) return false;
    float now = BattleNow();
    // The first call starts the clock, so the wait counts from here and not from -100. First asked
    // at 12 seconds with an interval of 3, the unit can pass from 15 seconds on.
    if (lastTime_CheckFly == kNever) lastTime_CheckFly = now;
    if (now - lastTime_CheckFly < timeBetween_CheckFly) return false;
    timeBetween_CheckFly = host::Random::Range(minTimeBetween_CheckFly, maxTimeBetween_CheckFly);
    if (!gameController) return false;
    // With nine or fewer remaining, the unit's one flight is spent without taking off, and later
    // calls return false until a reset.
    if (gameController->GetRemainingBots(isPlayer) <= 9) {
        hasFlought = true;
        return false;
    }
    if (!gameController->HasFlyingTroop(isPlayer)) {
        hasFlought = true;
        return true;
    }
    // Another flight is in progress; hasFlought stays false, so this unit may still get its turn.
    return false;
}

// Takes the unit out of ground combat before the path starts. What is switched here, namely
// invincible, the controller's flying mark, the collider and the team sprite, is switched back in
// StopFlying, so a change to one needs the matching change in the other.
void PlayerMovement::StartFlying() {
    invincible = true;
    if (gameController) gameController->SetFlying(true, isPlayer);
    ChangeState(MovementState::START_FLYING);
    glue::SetColliderEnabled(thisCollider, false);
    glue::SetSpriteEnabled(teamSpriteRenderer, false);
    if (flyAnimation) flyAnimation->Begin();
}

// Called by FlyAnimation when the path completes or is stopped, including during ResetEverything.
// Besides undoing StartFlying, it clears the FLY parameter and resets the dragon's weapon before
// the idle animation begins.
void PlayerMovement::StopFlying() {
    invincible = false;
    if (gameController) gameController->SetFlying(false, isPlayer);
    ChangeState(MovementState::IDLE);
    glue::SetBool(animator, AnimationHash::FLY, false);
    ResetDragonWeapon();
    Animation_Idle();
    glue::SetSpriteEnabled(teamSpriteRenderer, true);
    glue::SetColliderEnabled(thisCollider, true);
}

}  // namespace game
