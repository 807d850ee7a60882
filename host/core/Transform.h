#pragma once
// Placement of a GameObject: local position, rotation and scale under a parent, with the world
// values derived on demand. A change marks only the transform itself; a read checks the chain of
// parents (each knows which of its parent's results it was computed from) and recomputes what
// is out of date, from the top. While nothing anywhere has changed, a read checks nothing.
//
// The chain of parents lies all over memory, and a read of a part deep in a model (a weapon in a
// hand) would wait for each parent in turn. Each transform also knows its grandparent, so a read
// asks for the grandparent while it waits for the parent: about half the waits.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/math/Math.h"

namespace host {

class GameObject;

// Counts over every transform (of every world: one world runs at a time, and a count that also
// moves for another world's changes only makes a check look again), kept in one record so that
// a write of a placement touches that record rather than anything of the object's own.
struct TransformCounts {
    uint64_t changes = 1;       // local changes of any transform
    uint64_t trackedMoves = 0;  // changes of move-tracked ones (Transform::TrackMoves)
};

class Transform {
public:
    GameObject& gameObject() const { return *gameObject_; }

    // World placement.
    Vector3 position() const {
        Refresh();
        return worldPosition_;
    }
    void SetPosition(Vector3 p);
    Quaternion rotation() const {
        Refresh();
        return worldRotation_;
    }
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const {
        Refresh();
        return worldScale_;
    }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // Local placement.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        if (SameBits(localPosition_, p)) return;
        localPosition_ = p;
        MarkDirty();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        if (SameBits(localRotation_, q)) return;
        localRotation_ = q;
        MarkDirty();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        if (SameBits(localScale_, s)) return;
        localScale_ = s;
        MarkDirty();
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns so that forward points along `dir` (up stays world up).
    void SetForward(Vector3 dir) { SetRotation(Quaternion::LookRotation(dir)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const { return rotation() * Vector3::Scale(local, lossyScale()); }
    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulers, bool worldSpace = false);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    Matrix4x4 localToWorldMatrix() const { return Matrix4x4::TRS(position(), rotation(), lossyScale()); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world placement; otherwise its local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names "a/b/c" below this one; null when absent.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree by name (not this one).
    Transform* FindDeep(std::string_view name) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    const std::vector<Transform*>& children() const { return children_; }

    // Tracks this transform and its ancestors: any change of their placement from now on adds one
    // to the world's trackedMoveCount(), so an index built from tracked positions knows when to
    // rebuild without reading them all again. Call it again after a change of parent.
    void TrackMoves();

private:
    friend class GameObject;
    friend class World;
    // Hot paths (bones are posed and read every frame): only the stale case leaves the header.
    void MarkDirty() {
        if (moveTracked_) ++counts_.trackedMoves;
        dirty_ = true;
        ++counts_.changes;
    }
    void Refresh() const {
        if (checkedAt_ != counts_.changes) Validate();
    }
    // Sets the parent, and the grandparent of this one and of its children.
    void LinkParent(Transform* p);
    void Validate() const;
    // Setting a local value to exactly what it holds changes nothing (a held pose sets every bone
    // to the same values frame after frame), so nothing below it goes out of date.
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    void RefreshWorld() const;

    // Hot fields first, in exactly two cache lines (a GameObject starts with its transform and
    // starts a line): what a read checks, then the local values a write sets and the world values
    // a read returns. A read of a transform and its parents then waits for memory at most twice
    // per level; cold fields follow.
    Transform* parent_ = nullptr;
    Transform* grandparent_ = nullptr;   // parent_->parent_, kept in step with it
    mutable uint64_t checkedAt_ = 0;     // counts_.changes when last found up to date
    mutable uint64_t stamp_ = 0;         // which computation of the world values these are
    mutable uint64_t parentStamp_ = 0;   // the parent's stamp they were computed from
    mutable bool dirty_ = true;          // own local values changed since the world ones were computed
    bool moveTracked_ = false;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();

    GameObject* gameObject_ = nullptr;
    std::vector<Transform*> children_;
    static inline TransformCounts counts_;
    static inline uint64_t stamps_ = 0;
};

}  // namespace host
