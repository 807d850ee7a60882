/*
 * Placement goes straight to the object's transform, while requested moves wait in fields until
 * the physics world takes them; enabling and disabling enter and remove the body there.
 */
#include "host/physics/Rigidbody.h"

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

Vector3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(Vector3 p) { transform().SetPosition(p); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetRotation(Quaternion q) { transform().SetRotation(q); }

void Rigidbody::MovePosition(Vector3 p) {
    movePosition_ = p;
    // The flag marks a pending move, since any position, zero included, is a valid target.
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    moveRotation_ = q;
    hasMoveRotation_ = true;
}

void Rigidbody::OnEnable() { gameObject().world().System<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* pw = gameObject().world().FindSystem<PhysicsWorld>()) pw->RemoveBody(*this);
    // Drops pending moves, so enabling again does not carry out an old request.
    hasMovePosition_ = hasMoveRotation_ = false;
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass).field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace host
