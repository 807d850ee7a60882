/*
 * Runs the menu duel, the choice of which fight is shown, the restoring of poses and the camera
 * framing. Each frame a fighter turns to its target, picks a movement state from the distance and
 * passes it to the animator. Animation events arm the weapons, and an armed weapon that touches a
 * fighter makes the opponent stagger, disarms itself and counts the blow. That count and the
 * random limit on the fighter decide when it stops landing blows, until being hit itself clears
 * the count.
 */
#include "game/battle/menu/MenuFight.h"

#include <cmath>

#include "game/battle/units/AnimationHash.h"
#include "game/battle/HostGlue.h"
#include "host/anim/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/physics/Collider.h"

namespace game {

void WeaponMelee_MainMenu::Describe(host::TypeBuilder<WeaponMelee_MainMenu>& t) {
    t.field("parent", &WeaponMelee_MainMenu::parent)
        .field("enemyPlayerMovement", &WeaponMelee_MainMenu::enemyPlayerMovement)
        .field("damage", &WeaponMelee_MainMenu::damage);
}

void WeaponMelee_MainMenu::OnTriggerEnter(host::Collider& other) { Touch(other.gameObject()); }

void WeaponMelee_MainMenu::Touch(host::GameObject& other) {
    // One swing lands at most one blow: Attack arms the weapon, and the first valid touch disarms
    // it until the next animation event.
    if (!canAttack || other.tag() != "Player" || &other.transform() == parent) return;
    // The blow goes to the configured opponent, not to whichever object was touched.
    if (enemyPlayerMovement) enemyPlayerMovement->ReceiveDamage(damage);
    canAttack = false;
    ++attackOnTheRow;
}

void PlayerMovement_MainMenu::Describe(host::TypeBuilder<PlayerMovement_MainMenu>& t) {
    t.field("hitDistance", &PlayerMovement_MainMenu::hitDistance)
        .field("walkDistance", &PlayerMovement_MainMenu::walkDistance)
        .field("walkBackDistance", &PlayerMovement_MainMenu::walkBackDistance)
        .field("weaponMelee", &PlayerMovement_MainMenu::weaponMelee)
        .field("weaponMelee2", &PlayerMovement_MainMenu::weaponMelee2)
        .field("targetEnemy", &PlayerMovement_MainMenu::targetEnemy)
        .op("AnimationEvent_AttackMelee", &PlayerMovement_MainMenu::AnimationEvent_AttackMelee)
        .op("AnimationEvent_AttackMelee1", &PlayerMovement_MainMenu::AnimationEvent_AttackMelee1)
        .op("AnimationEvent_AttackMelee2", &PlayerMovement_MainMenu::AnimationEvent_AttackMelee2)
        .op("AnimationEvent_Reset", &PlayerMovement_MainMenu::AnimationEvent_Reset);
}

void PlayerMovement_MainMenu::Awake() {
    rotateSpeed = 10.0f;
    thisTR = &transform();
    // The animator may sit on this object or on a parent, so the search climbs and stops at the
    // nearest one.
    for (host::Transform* t = thisTR; t && !animator; t = t->parent())
        animator = t->gameObject().GetComponent<host::Animator>();
    // Overrides the authored damage, as menu blows carry none.
    if (weaponMelee) weaponMelee->damage = 0.0f;
    if (weaponMelee2) weaponMelee2->damage = 0.0f;
}

void PlayerMovement_MainMenu::OnEnable() {
    maxAttacksOnTheRow = host::Random::Range(2, 5);  // 2 to 4
    if (weaponMelee) weaponMelee->attackOnTheRow = 0;
    if (weaponMelee2) weaponMelee2->attackOnTheRow = 0;
}

void PlayerMovement_MainMenu::Update() {
    if (targetEnemy) {
        host::Vector3 dir = targetEnemy->position() - thisTR->position();
        // Dropping the height difference keeps the fighter upright while it turns. With no
        // horizontal distance left there is no direction to look in, so the rotation is kept.
        dir.y = 0.0f;
        if (dir.sqrMagnitude() > 0.0f)
            thisTR->SetRotation(host::Quaternion::Slerp(thisTR->rotation(), host::Quaternion::LookRotation(dir), rotateSpeed));
        // Each weapon has its own count against the shared limit. With a limit of 3, the third
        // blow brings the count to 3, and from then on every Update disarms that weapon until
        // ReceiveDamage sets the count back to 0.
        for (WeaponMelee_MainMenu* w : {weaponMelee, weaponMelee2})
            if (w && w->attackOnTheRow >= maxAttacksOnTheRow) w->canAttack = false;
        float d = host::Vector3::Distance(targetEnemy->position(), thisTR->position());
        // Tested from the nearest band outwards, so the distances must rise from walkBackDistance
        // through hitDistance to walkDistance. With the defaults 1.5, 3 and 10, a distance of 1.2
        // steps back, 2 attacks, 5 walks forward and 12 runs. Without a target the last state
        // stays.
        currentMovementState = d <= walkBackDistance ? MovementState::MOVE_BACKWARD
                               : d <= hitDistance    ? MovementState::ATTACK
                               : d <= walkDistance   ? MovementState::MOVE_FORWARD
                                                     : MovementState::RUN;
    }
    switch (currentMovementState) {
        case MovementState::RUN:
            glue::SetInteger(animator, AnimationHash::SPEED, 0);
            glue::SetBool(animator, AnimationHash::ATTACK, false);
            glue::SetBool(animator, AnimationHash::MOVE, true);
            break;
        case MovementState::ATTACK:
            glue::SetBool(animator, AnimationHash::ATTACK, true);
            glue::SetBool(animator, AnimationHash::MOVE, false);
            break;
        case MovementState::MOVE_FORWARD:
            glue::SetInteger(animator, AnimationHash::SPEED, 1);
            glue::SetBool(animator, AnimationHash::ATTACK, false);
            glue::SetBool(animator, AnimationHash::MOVE, true);
            break;
        case MovementState::MOVE_BACKWARD:
            glue::SetInteger(animator, AnimationHash::SPEED, -1);
            glue::SetBool(animator, AnimationHash::ATTACK, false);
            glue::SetBool(animator, AnimationHash::MOVE, true);
            break;
        default:
            glue::SetBool(animator, AnimationHash::ATTACK, false);
            glue::SetBool(animator, AnimationHash::MOVE, false);
            break;
    }
}

void PlayerMovement_MainMenu::AnimationEvent_AttackMelee() {
    if (weaponMelee) weaponMelee->Attack();
    if (weaponMelee2) weaponMelee2->Attack();
}
void PlayerMovement_MainMenu::AnimationEvent_AttackMelee1() {
    if (weaponMelee) weaponMelee->Attack();
}
void PlayerMovement_MainMenu::AnimationEvent_AttackMelee2() {
    if (weaponMelee2) weaponMelee2->Attack();
}

// Ignores the amount. Both counts restart with a newly drawn limit, so the fighter that was just
// hit can land blows again. The cleared flags last only until the next Update sets them from the
// distance.
void PlayerMovement_MainMenu::ReceiveDamage(float /*dmg*/) {
    for (WeaponMelee_MainMenu* w : {weaponMelee, weaponMelee2}) {
        if (!w) continue;
        w->attackOnTheRow = 0;
        maxAttacksOnTheRow = host::Random::Range(1, 5);  // 1 to 4
    }
    glue::SetBool(animator, AnimationHash::ATTACK, false);
    glue::SetBool(animator, AnimationHash::MOVE, false);
    glue::SetTrigger(animator, AnimationHash::GET_HIT);
}

void MenuFightManager::Describe(host::TypeBuilder<MenuFightManager>& t) {
    t.field("fight1", &MenuFightManager::fight1).field("fight2", &MenuFightManager::fight2);
}

void MenuFightManager::OnEnable() {
    // The upper bound is exclusive, so the draw is 0 or 1 and exactly one of the two fights is
    // switched on.
    bool second = host::Random::Range(0, 2) == 1;
    if (fight1) fight1->SetActive(!second);
    if (fight2) fight2->SetActive(second);
}

void MenuFightReset::Describe(host::TypeBuilder<MenuFightReset>& t) {
    t.field("tr1", &MenuFightReset::tr1).field("tr2", &MenuFightReset::tr2);
}

// Records the starting poses that OnEnable puts back, so it must run before the first enable;
// otherwise the fighters would be moved to unset positions.
void MenuFightReset::Awake() {
    if (tr1) startPos1 = tr1->position(), startRot1 = tr1->rotation(), anim1 = tr1->gameObject().GetComponent<host::Animator>();
    if (tr2) startPos2 = tr2->position(), startRot2 = tr2->rotation(), anim2 = tr2->gameObject().GetComponent<host::Animator>();
}

void MenuFightReset::OnEnable() {
    if (tr1) tr1->SetPositionAndRotation(startPos1, startRot1);
    if (tr2) tr2->SetPositionAndRotation(startPos2, startRot2);
    glue::RebindAnimator(anim1);
    glue::RebindAnimator(anim2);
}

void MenuCamera::Describe(host::TypeBuilder<MenuCamera>& t) {
    t.field("frameWidth", &MenuCamera::frameWidth).field("frameDistance", &MenuCamera::frameDistance);
}

void MenuCamera::Start() {
    // Every later step back is measured from this position. Measuring from the current one would
    // push the camera further away each frame.
    authored_ = transform().position();
    started_ = true;
}

void MenuCamera::LateUpdate() {
    if (!started_) Start();
    const host::Camera* cam = gameObject().GetComponent<host::Camera>();
    float fov = cam ? cam->fieldOfView : 60.0f;
    float aspect = static_cast<float>(host::Screen::width()) / static_cast<float>(host::Mathf::Max(1, host::Screen::height()));
    // The width seen at distance d is 2 d tan(fov / 2) aspect.
    float needed = frameWidth / (2.0f * host::Mathf::Tan(fov * host::Mathf::Deg2Rad * 0.5f) * host::Mathf::Max(aspect, 0.1f));
    // With the default 6 by 6 frame and a 60 degree view, an aspect of 16:9 needs about 2.9 units,
    // less than the 6 already there, so the camera stays. An aspect of 0.5 needs about 10.4, so it
    // moves back about 4.4.
    float back = host::Mathf::Max(0.0f, needed - frameDistance);
    transform().SetPosition(authored_ - transform().forward() * back);
}

}  // namespace game
