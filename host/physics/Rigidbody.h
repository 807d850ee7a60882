#pragma once
// A rigid body: makes its object (and the colliders on it and below it) one moving body of
// the physics world. There is no gravity and no velocity: bodies are moved by their owners
// (`MovePosition`/`MoveRotation`, applied in the next physics step, or by writing the
// position directly) and by the world, which pushes overlapping bodies apart. A heavier
// body is pushed less; a kinematic body is never pushed.
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;

    // Placement, read and written at once (the object's transform).
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);

    // Moves carried out at the start of the next physics step; a later call replaces an earlier.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    int slot_ = -1;  // place in the physics world's body list while enabled
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
};

}  // namespace host
