#include "host/anim/AnimationSystem.h"

namespace host {

void AnimationSystem::Add(Animator& a) {
    if (a.systemIndex_ >= 0) return;
    a.systemIndex_ = static_cast<int>(animators_.size());
    animators_.push_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    if (a.systemIndex_ < 0) return;
    animators_[static_cast<size_t>(a.systemIndex_)] = nullptr;
    a.systemIndex_ = -1;
    ++holes_;
    if (!running_) Compact();
}

void AnimationSystem::Compact() {
    // Holes keep their place until there are many: closing them keeps the order, so animators
    // advance in the same order either way, and many leaving at once (a reset) stays linear.
    if (holes_ <= 64 || holes_ * 4 <= animators_.size()) return;
    size_t n = 0;
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) {
            a->systemIndex_ = static_cast<int>(n);
            animators_[n++] = a;
        }
    animators_.resize(n);
    holes_ = 0;
}

void AnimationSystem::ObjectDestroyed(GameObject& g) {
    Transform& part = g.transform();
    for (Transform* t = part.parent(); t; t = t->parent())
        if (Animator* a = t->gameObject().GetComponent<Animator>()) a->ForgetPart(part);
}

void AnimationSystem::Animate(float dt) {
    running_ = true;
    events_.clear();
    // By index: a behaviour may enable another animator on the way (it joins this frame).
    // Animators, their lists and the parts they pose all live apart in memory: each is asked for
    // a few animators ahead (the animator first, then what it points to, then its parts), so a
    // frame waits for memory about once rather than three times per animator.
    for (size_t i = 0; i < animators_.size(); ++i) {
        size_t n = animators_.size();
        if (i + kAheadObject < n)
            if (const Animator* a = animators_[i + kAheadObject]) a->PrefetchSelf();
        if (i + kAheadLists < n)
            if (const Animator* a = animators_[i + kAheadLists]) a->PrefetchLists();
        if (i + kAheadParts < n)
            if (const Animator* a = animators_[i + kAheadParts]) a->PrefetchParts();
        if (Animator* a = animators_[i]) a->Advance(dt, events_);
    }
    // An event may disable its own or another animator: that one raises nothing more.
    for (size_t i = 0; i < events_.size(); ++i) {
        Animator* a = events_[i].animator;
        if (a->systemIndex_ >= 0) a->Deliver(*events_[i].event);
    }
    lastEvents_ = events_.size();
    running_ = false;
    Compact();
}

}  // namespace host
