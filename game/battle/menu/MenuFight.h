#pragma once
// The duel behind the main menu: two fighters with one fixed opponent each. A blow only makes
// the opponent stagger, and a fighter stops landing blows after a few in a row, so the exchange
// swings back and forth for as long as the menu is open.
#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class Animator;
class Collider;
}  // namespace host

namespace game {

class PlayerMovement_MainMenu;

class WeaponMelee_MainMenu : public host::Component {
public:
    host::Transform* parent = nullptr;                     // own fighter, never hit
    PlayerMovement_MainMenu* enemyPlayerMovement = nullptr;  // the opponent
    float damage = 10.0f;
    bool canAttack = false;
    int attackOnTheRow = 0;

    static void Describe(host::TypeBuilder<WeaponMelee_MainMenu>& t);

    void Attack() { canAttack = true; }
    void OnTriggerEnter(host::Collider& other) override;
    // The hit itself, for a touched object.
    void Touch(host::GameObject& other);
};

class PlayerMovement_MainMenu : public host::Component {
public:
    float hitDistance = 3.0f, walkDistance = 10.0f, walkBackDistance = 1.5f;
    WeaponMelee_MainMenu* weaponMelee = nullptr;
    WeaponMelee_MainMenu* weaponMelee2 = nullptr;
    MovementState currentMovementState = MovementState::IDLE;
    host::Animator* animator = nullptr;
    host::Transform* targetEnemy = nullptr;
    host::Transform* thisTR = nullptr;
    float rotateSpeed = 10.0f;
    int maxAttacksOnTheRow = 2;

    static void Describe(host::TypeBuilder<PlayerMovement_MainMenu>& t);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void AnimationEvent_AttackMelee();
    void AnimationEvent_AttackMelee1();
    void AnimationEvent_AttackMelee2();
    void AnimationEvent_Reset() {}
    // A stagger: nothing is taken away, and the row of landed blows starts again.
    void ReceiveDamage(float dmg);
};

class MenuFightManager : public host::Component {
public:
    host::GameObject* fight1 = nullptr;
    host::GameObject* fight2 = nullptr;
    static void Describe(host::TypeBuilder<MenuFightManager>& t);
    void OnEnable() override;
};

class MenuFightReset : public host::Component {
public:
    host::Transform* tr1 = nullptr;
    host::Transform* tr2 = nullptr;
    host::Vector3 startPos1, startPos2;
    host::Quaternion startRot1, startRot2;
    host::Animator* anim1 = nullptr;
    host::Animator* anim2 = nullptr;
    static void Describe(host::TypeBuilder<MenuFightReset>& t);
    void Awake() override;
    void OnEnable() override;
};

// The menu's camera: as authored on a wide screen; on a narrower one (an upright phone) it steps
// back along its view until `frameWidth` metres across the duel, `frameDistance` ahead of it,
// fit the screen's width, so neither fighter is cut at the edges.
class MenuCamera : public host::Component {
public:
    float frameWidth = 6.0f;
    float frameDistance = 6.0f;

    static void Describe(host::TypeBuilder<MenuCamera>& t);

    void Start() override;
    void LateUpdate() override;

private:
    host::Vector3 authored_;
    bool started_ = false;
};

}  // namespace game
