/*
 * Computes world placement on demand from local values and the chain of parents. A setter turns a
 * world value into a local one and marks only its own transform; the next read goes through
 * Refresh to Validate, which brings the parents up to date first and then decides by stamp whether
 * RefreshWorld must run. Hierarchy edits keep parent_, grandparent_ and the parent's children_ in
 * step.
 */
#include "host/core/Transform.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/World.h"

namespace host {

// Ancestors are marked too, because moving a parent moves this one while MarkDirty runs on the
// parent alone.
void Transform::TrackMoves() {
    for (Transform* t = this; t; t = t->parent_) t->moveTracked_ = true;
}

void Transform::LinkParent(Transform* p) {
    parent_ = p;
    grandparent_ = p ? p->parent_ : nullptr;
    for (Transform* c : children_) c->grandparent_ = p;
}

void Transform::Validate() const {
    if (parent_) {
        if (grandparent_) {
            __builtin_prefetch(grandparent_);
            __builtin_prefetch(reinterpret_cast<const char*>(grandparent_) + 64);
        }
        // The parent must be current before its stamp is compared: if this one was computed from
        // stamp 7 and the parent now holds 9, it is recomputed although its own dirty_ is false.
        parent_->Refresh();
        if (dirty_ || parentStamp_ != parent_->stamp_) RefreshWorld();
    } else if (dirty_) {
        RefreshWorld();
    }
    checkedAt_ = counts_.changes;
}

void Transform::RefreshWorld() const {
    if (parent_) {
        parentStamp_ = parent_->stamp_;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        worldScale_ = localScale_;
    }
    // The counter is shared by all transforms, so a new parent's stamp can't be mistaken for the
    // old parent's.
    stamp_ = ++stamps_;
    dirty_ = false;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q) : q;
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

namespace {
// A flattened axis gives 0 instead of infinity: an offset of 6 under scale 2 becomes 3, under
// scale 0 it becomes 0.
float SafeInv(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    Refresh();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Refresh();
    Vector3 v = Quaternion::Inverse(worldRotation_) * (world - worldPosition_);
    return {v.x * SafeInv(worldScale_.x), v.y * SafeInv(worldScale_.y), v.z * SafeInv(worldScale_.z)};
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 eulers, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulers);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation is
    // kept.
    if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under its own subtree
    // Read while the old parent is still linked; after LinkParent they would be derived from the
    // new one.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    LinkParent(newParent);
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            localScale_ = {ws.x * SafeInv(ps.x), ws.y * SafeInv(ps.y), ws.z * SafeInv(ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values stay: without a parent there is no stamp to compare, so
    // only dirty_ gets the world values recomputed.
    MarkDirty();
    gameObject_->world().OnReparented(*gameObject_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// For "a/b" the first round looks for "a" and leaves "b". Each level takes the first live match
// and doesn't go back to a later sibling of the same name. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject_->name == part && !c->gameObject_->destroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject_->name == name && !c->gameObject_->destroyed()) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts places after removal: in A, B, C, moving A to 2 gives B, C, A, and 9 is clamped
// to the same.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Each SetParent erases the child from children_, which is what ends the loop.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace host
