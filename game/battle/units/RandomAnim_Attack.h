#pragma once
// On the attack sub-state machine of a unit controller: each entry picks which attack variant
// plays, by setting "RandomAttackID" to a uniform integer in [0, range).
#include "host/anim/StateMachineBehaviour.h"

namespace game {

struct RandomAnim_Attack : host::StateMachineBehaviour {
    int range = 0;  // authored

    static void Describe(host::TypeBuilder<RandomAnim_Attack>& t);
    void OnStateMachineEnter(host::Animator& animator, int stateMachinePathHash) override;
};

}  // namespace game
