/*
 * Forwards animation clip events from an animated child to its unit's PlayerMovement, where the
 * attack, reload and reset logic runs. The forwarders do nothing while playerMovement is null. The
 * second component here writes an attack number to the animator when a state machine is entered.
 */
#include "game/battle/units/AnimationEvents.h"

#include "game/battle/units/AnimationHash.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/units/RandomAnim_Attack.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "host/anim/Animator.h"
#include "host/core/Fields.h"
#include "host/core/Random.h"

namespace game {

void AnimationEvents::Describe(host::TypeBuilder<AnimationEvents>& t) {
    t.field("playerMovement", &AnimationEvents::playerMovement)
        .op("AnimationEvent_AttackMelee", &AnimationEvents::AnimationEvent_AttackMelee)
        .op("AnimationEvent_AttackRanged", &AnimationEvents::AnimationEvent_AttackRanged)
        .op("AnimationEvent_Reload", &AnimationEvents::AnimationEvent_Reload)
        .op("AnimationsCompleted", &AnimationEvents::AnimationsCompleted)
        .op("AnimationEvent_Reset", &AnimationEvents::AnimationEvent_Reset);
}

void AnimationEvents::AnimationEvent_AttackMelee() {
    if (playerMovement) playerMovement->AnimationEvent_AttackMelee();
}

void AnimationEvents::AnimationEvent_AttackRanged() {
    if (!playerMovement) return;
    // Siege classes go straight to AttackRanged with a straight shot and sound, bypassing the
    // handler the other units use.
    if (playerMovement->IsSiege())
        playerMovement->AttackRanged(true, true);
    else
        playerMovement->AnimationEvent_AttackRanged();
}

void AnimationEvents::AnimationEvent_Reload() {
    // Reloads weaponRanged alone; a unit's weaponRanged2 is not touched by this event.
    if (playerMovement && playerMovement->weaponRanged) playerMovement->weaponRanged->Reload();
}

void AnimationEvents::AnimationsCompleted() {
    if (playerMovement) playerMovement->AnimationsCompleted();
}

void AnimationEvents::AnimationEvent_Reset() {
    if (playerMovement) playerMovement->AnimationEvent_Reset();
}

void RandomAnim_Attack::Describe(host::TypeBuilder<RandomAnim_Attack>& t) { t.field("range", &RandomAnim_Attack::range); }

void RandomAnim_Attack::OnStateMachineEnter(host::Animator& animator, int) {
    // A range of 1 or less writes 0 without a draw, so such a unit takes no number from the shared
    // random generator.
    animator.SetInteger(AnimationHash::RANDOM_ATTACK_ID, range > 1 ? host::Random::Range(0, range) : 0);
}

}  // namespace game
