#pragma once
// The behaviour of every battle unit: set-up, the per-frame decision (pick a target, pick a
// movement state from the distance to it), the per-physics-step motion and turning, combat,
// damage, stagger and death, the animation calls, and the extra steps of the special classes
// (siege crews, shields, riders, giant, dragons, mage).
//
// Timing: a unit decides once per frame but moves and turns once per physics step, by fixed
// distances and angles (no frame-time factor), so speeds are authored per step. Attacks are not
// timed here at all: the attack clips raise AnimationEvent_* at the frame the blow lands.
//
// Time fields named lastTime_* hold game seconds; -100 means "has not happened yet".
#include <vector>

#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {
class Animator;
class Rigidbody;
class Collider;
class CapsuleCollider;
class SpriteRenderer;
class ParticleSystem;
class AudioSource;
class GameObject;
class Transform;
}  // namespace host

namespace game {

class BotInfo;
class GameController;
class AudioBattleManager;
class Particles_Manager;
class Ui_Manager;
class WeaponMelee;
class WeaponRanged;
class WeaponBomb;
class FlyAnimation;
class TeamColor;

// Per-class records, authored on the unit; a unit uses only the one of its class.
struct SpecialBot_Cannon {
    host::Animator* animator = nullptr;    // the cannon's controller
    host::Transform* transform = nullptr;  // the cannon, turned towards the target
    host::Collider* collider = nullptr;
    static void Describe(host::TypeBuilder<SpecialBot_Cannon>& t);
};
struct SpecialBot_Catapult {
    host::Animator* animator = nullptr;
    host::Transform* transform = nullptr;
    host::Collider* collider = nullptr;
    static void Describe(host::TypeBuilder<SpecialBot_Catapult>& t);
};
struct SpecialBot_Ballista {
    host::Animator* animator = nullptr;
    host::Transform* transform = nullptr;
    host::Collider* collider = nullptr;
    static void Describe(host::TypeBuilder<SpecialBot_Ballista>& t);
};
struct SpecialBot_Horse {
    host::Animator* animator = nullptr;  // the horse's controller
    static void Describe(host::TypeBuilder<SpecialBot_Horse>& t);
};
struct SpecialBot_Dragon {
    host::Transform* weapon = nullptr;  // the flame; its z scale is its length
    host::ParticleSystem* particle = nullptr;
    host::AudioSource* fireAudio = nullptr;
    static void Describe(host::TypeBuilder<SpecialBot_Dragon>& t);
};
struct SpecialBot_Mage {
    host::ParticleSystem* chargeParticle = nullptr;
    static void Describe(host::TypeBuilder<SpecialBot_Mage>& t);
};
struct SpecialBot_Shield {
    host::GameObject* shield = nullptr;  // tagged "Shield"
    int maxArrows = 0;
    int arrowsCount = 0;
    // One more arrow sticks while there is room.
    bool CheckPutArrow();
    static void Describe(host::TypeBuilder<SpecialBot_Shield>& t);
};
// One moving part of a cannon model and the pose it started in.
struct SpecialBotPart {
    host::Transform* trans = nullptr;
    host::Vector3 startPos;
    host::Quaternion startRot;
    SpecialBotPart() = default;
    explicit SpecialBotPart(host::Transform* t);
    void Reset();
};

// What one unit did in the current battle; the battle record adds these up per kind.
struct UnitTally {
    float damageDealt = 0.0f;  // health taken off enemies, never more than they had left
    int kills = 0;             // enemies that died of this unit's hit
};

class PlayerMovement : public host::Component {
public:
    // ---- authored
    float runSpeed = 10.0f;  // per physics step
    float walkSpeed = 1.0f;  // per physics step
    float health = 100.0f;
    float damage = 10.0f;
    float hitDistance = 3.0f;
    float walkDistance = 10.0f;
    float walkBackDistance = 1.5f;
    bool canBlock = false;
    bool isBoss = false;
    SpecialBotType specialBotType = SpecialBotType::NOTHING;
    SpecialBot_Cannon specialBot_Cannon;
    SpecialBot_Catapult specialBot_Catapult;
    SpecialBot_Ballista specialBot_Ballista;
    SpecialBot_Horse specialBot_Horse;
    SpecialBot_Dragon specialBot_Dragon;
    SpecialBot_Mage specialBot_Mage;
    SpecialBot_Shield specialBot_Shield;
    PlayAudioType playAudioType = PlayAudioType::NONE;
    host::Animator* playerAnimator = nullptr;
    host::Transform* headCamera = nullptr;
    FlyAnimation* flyAnimation = nullptr;
    WeaponMelee* weaponMelee = nullptr;
    WeaponMelee* weaponMelee2 = nullptr;
    WeaponRanged* weaponRanged = nullptr;
    WeaponRanged* weaponRanged2 = nullptr;
    WeaponBomb* weaponBomb = nullptr;

    bool isPlayer = false;
    bool stay = false;        // authored; no decisions while set (the current state keeps running)
    bool die = false;         // dies on its next frame
    bool invincible = false;  // in flight

    // ---- taken on creation
    host::CapsuleCollider* thisCollider = nullptr;
    host::Transform* thisTR = nullptr;
    host::Rigidbody* thisRB = nullptr;
    host::SpriteRenderer* teamSpriteRenderer = nullptr;
    host::Animator* animator = nullptr;
    host::Transform* specialBotTr = nullptr;
    Ui_Manager* uimanager = nullptr;
    GameController* gameController = nullptr;
    AudioBattleManager* audioBattleManager = nullptr;
    Particles_Manager* particles_Manager = nullptr;
    PlayerMovement* collisionPlayerMovement = nullptr;

    MovementState currentMovementState = MovementState::IDLE;
    MovementState lastMovementState = MovementState::IDLE;
    BotInfo* playerBotInfo = nullptr;
    BotInfo* targetEnemy = nullptr;
    std::vector<SpecialBotPart> specialBotCannonParts;
    bool changeTarget = true;  // true from construction until the first switch to an attacker
    bool hasFlought = false;
    float rotateSpeed = 10.0f;  // degrees × 0.03 per physics step
    float m_health = 100.0f;
    float startRunSpeed = 0.0f;
    float startWalkSpeed = 0.0f;
    float startRotateSpeed = 0.0f;
    float specialRotateSpeed = 0.0f;
    float dist = 0.0f;
    bool isDead = false;
    bool hasCameraOnHead = false;
    bool hasLongCollider = false;

    float lastTime_CheckFly = -100.0f, timeBetween_CheckFly = 3.0f, minTimeBetween_CheckFly = 0.0f,
          maxTimeBetween_CheckFly = 5.0f;
    float lastTime_RandomDir = -100.0f, timeBetween_RandomDir = 3.0f, minTimeBetween_RandomDir = 1.0f,
          maxTimeBetween_RandomDir = 5.0f;
    float lastTime_HittedTarget = -100.0f, timeBetween_HittedTarget = 1.0f;
    float lastTime_GetHit = -100.0f, timeStayStill_GetHit = 0.4f;
    float lastTime_WalkBack = -100.0f, timeBetween_WalkBack = 0.1f;
    float lastTime_CollisionDamage = -100.0f, timeBetween_CollisionDamage = 1.0f;
    int rotateSpeedSign = 1;
    int rotateSpeedSign_Special = 1;
    float maxRandomDirX = 0.5f, minRandomDirX = -0.5f, randomDirX = 0.0f;
    host::Vector3 targetEnemyPos;
    host::AudioSource* audioToStop = nullptr;
    bool hasSpecialRotateSpeed = false;
    UnitTally tally;

    static void Describe(host::TypeBuilder<PlayerMovement>& t);


    // ---- host steps
    void Awake() override;  // creation
    void Start() override;  // m_health = health
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(host::GameObject& other) override;
    // Memory hints for the update lists: the unit's own later lines, then its transform, body
    // and target record, then the target's unit and transform (what a decision and a step read).
    void PrefetchAhead(int stage) const;

    // ---- set-up, decision, motion
    void Begin();
    void SetIsPlayer(bool isPlayer);
    void ResetEverything();
    void ResetVariables();
    void InitWeapons();
    void InitSpecialBots();
    void InitRandoms();
    // The creation draws of InitRandoms again, from a generator of the unit's own (`seed`, say
    // its pool name) instead of the world's, kept as what every reset gives back. A pooled unit
    // then draws the same whenever and in whatever world it was made, so a battle depends only on
    // its armies and its seed: not on how many units the pools hold or what was made before.
    void RedrawCreation(uint64_t seed);
    void InitSpeeds();
    void CheckForTarget();
    // Distance from `otherPos` to this unit (to its collider's box, plus 0.5, for long units).
    float GetColliderDistance(host::Vector3 otherPos) const;
    bool IsOutOfBounds() const;
    bool CanMove() const { return !stay && !isDead; }
    void FindNextMove();
    void HandleTargetDistance();
    void NextMove();
    void RotateToTarget();
    void RandomizeDir();
    bool ShouldLookAt(host::Vector3 p) const;
    void FixRotateSign(host::Vector3 p);
    void ConstrainPosition();
    void ConstrainRotation();
    host::Routine RandomizeRunSpeed();
    host::Routine RandomizeWalkSpeed();
    host::Routine RandomizeRotateSpeed();

    // ---- animation events
    void AnimationEvent_AttackMelee();
    void AnimationEvent_AttackMelee1();
    void AnimationEvent_AttackMelee2();
    void AnimationEvent_AttackRanged();
    void AnimationEvent_AttackRangedNoSound();
    void AnimationEvent_AttackRanged2();
    void AnimationEvent_Reload();
    void AnimationEvent_Reset();
    void AnimationEvent_HitGround(int id);
    void AnimationEvent_Charge();
    void AnimationsCompleted();

    // ---- combat, damage, death
    void AttackMelee1();
    void AttackMelee2();
    void AttackRanged(bool straightAttack, bool playSound);
    void AttackRanged2(bool straightAttack);
    void LaunchAt(WeaponRanged& weapon, bool straightAttack);
    // `from` is the unit that dealt the hit, when known (it is credited in its tally).
    void ReceiveDamage(float dmg, bool canBeBlocked, bool canAlwaysBeBlocked, PlayerMovement* from = nullptr);
    void ReceiveDamage(float dmg, bool canBeBlocked, BotInfo* botInfo);
    void Die();
    void HittedTarget();
    bool CanPutArrow();

    // ---- animation operations
    void Animation_Idle();
    void Animation_Attack();
    void Animation_Move(int speed);
    void Animation_GetHit();
    void Animation_Die();
    void ResetAnimator();

    // ---- special classes
    void FindCannonParts(host::Transform* trans);
    void SpecialBot_RotateToTarget();
    bool ShouldLookAt_Special(host::Vector3 position) const;
    void FixRotateSign_Special(host::Vector3 position);
    host::Routine SpecialRotateSpeed();
    void EndSpecialRotateSpeed();
    void ResetDragonWeapon();

    // ---- flight
    bool ShouldFly();
    void StartFlying();
    void Animation_StartFlying();
    void StopFlying();

    // The siege part's controller of a CANNON, CATAPULT or BALLISTA, the horse's of a rider; null
    // for other classes.
    host::Animator* PartAnimator() const;
    host::Collider* PartCollider() const;
    bool IsSiege() const {
        return specialBotType == SpecialBotType::CANNON || specialBotType == SpecialBotType::CATAPULT ||
               specialBotType == SpecialBotType::BALLISTA;
    }
    bool IsRider() const {
        return specialBotType == SpecialBotType::HORSE || specialBotType == SpecialBotType::RANGED_HORSEMAN;
    }

    // How a state change is entered: on the next physics step, which starts the state's
    // animation (the usual way), or at once, its animation already started by the caller (a
    // stagger, a reset).
    enum class StateEntry { NextStep, Entered };
    // The only way the movement state changes.
    void ChangeState(MovementState s, StateEntry entry = StateEntry::NextStep);

private:
    // What a unit is given once, on creation (its draws of the random generator included), and
    // gets back at every reset: a battle dealt again from the same seed must find every unit as
    // the first battle did, or it no longer replays.
    // The battle's clock (GameController::Now), or the world's for a unit without a battle.
    float BattleNow() const;
    struct CreatedState {
        float timeBetween_RandomDir = 3.0f, timeBetween_CheckFly = 3.0f, rotateSpeed = 10.0f;
    } created_;
    void MoveBy(float d);
    // Per state (indexed by MovementState): its motion per physics step and its entry.
    struct StateSteps {
        void (PlayerMovement::*move)();
        void (PlayerMovement::*enter)();
    };
    static constexpr int kMovementStateCount = 7;
    static const StateSteps kStateSteps[kMovementStateCount];
    void Move_Idle();
    void Move_Run();
    void Move_Attack();
    void Move_Forward();
    void Move_Backward();
    void Enter_Idle();
    void Enter_Run();
    void Enter_Attack();
    void Enter_Forward();
    void Enter_Backward();
    void Enter_Flying();
    host::GameObject* teamSpriteObject_ = nullptr;
    std::vector<TeamColor*> teamColors_;  // the parts dressed in the side's colour
};

}  // namespace game
