#pragma once
// The frame's animation phase: advances every enabled animator (in the order they were
// enabled), then delivers the clip events collected on the way, per animator in time order.
#include <vector>

#include "host/anim/Animator.h"
#include "host/core/World.h"

namespace host {

class AnimationSystem : public WorldSystem {
public:
    AnimationSystem() { events_.reserve(1024); }
    void Animate(float dt) override;
    // A destroyed part is forgotten by the animators above it (enabled or not).
    void ObjectDestroyed(GameObject& g) override;

    void Add(Animator& a);
    void Remove(Animator& a);
    size_t animatorCount() const { return animators_.size() - holes_; }
    // Events delivered in the last frame.
    size_t lastEventCount() const { return lastEvents_; }

private:
    void Compact();
    // How many animators ahead of the one advancing the loop asks memory for each stage.
    static constexpr size_t kAheadObject = 8, kAheadLists = 4, kAheadParts = 2;
    std::vector<Animator*> animators_;  // holes are null until there are many
    size_t holes_ = 0;
    bool running_ = false;
    std::vector<Animator::PendingEvent> events_;
    size_t lastEvents_ = 0;
};

}  // namespace host
