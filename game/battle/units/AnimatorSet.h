#pragma once
// Keeps an animator on the model it is meant to drive: every frame it gives `animator` the
// authored `avatar`. In this host a model's bindings come with its controller asset, so the
// avatar is the controller the animator must keep playing with.
#include <memory>

#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class Animator;
class AnimatorController;
}  // namespace host

namespace game {

class AnimatorSet : public host::Component {
public:
    host::Animator* animator = nullptr;                  // authored
    std::shared_ptr<host::AnimatorController> avatar;    // authored

    static void Describe(host::TypeBuilder<AnimatorSet>& t);
    void Update() override;
};

}  // namespace game
