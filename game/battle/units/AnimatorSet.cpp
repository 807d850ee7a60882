/*
 * Compares the animator's controller with the authored one on each update and assigns it only when
 * they differ.
 */
#include "game/battle/units/AnimatorSet.h"

#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"

namespace game {

void AnimatorSet::Describe(host::TypeBuilder<AnimatorSet>& t) {
    t.field("animator", &AnimatorSet::animator).field("avatar", &AnimatorSet::avatar);
}

void AnimatorSet::Update() {
    if (animator && avatar && animator->controller != avatar) animator->controller = avatar;
}

}  // namespace game
