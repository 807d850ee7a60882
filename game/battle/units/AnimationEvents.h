#pragma once
// Sits on an animated child (a model or a siege part) and passes its clip events on to the unit.
#include "host/core/Component.h"

namespace game {

class PlayerMovement;

class AnimationEvents : public host::Component {
public:
    PlayerMovement* playerMovement = nullptr;  // authored

    static void Describe(host::TypeBuilder<AnimationEvents>& t);

    void AnimationEvent_AttackMelee();
    void AnimationEvent_AttackRanged();
    void AnimationEvent_Reload();
    void AnimationsCompleted();
    void AnimationEvent_Reset();
};

}  // namespace game
