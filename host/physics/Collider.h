#pragma once
// Colliders: the shapes of the physics world, in the local frame of their object (centre and
// size scale with the object). A collider belongs to the body (`Rigidbody`) of its own object
// or of its nearest ancestor that has one; colliders of one body never touch each other.
//
// A trigger collider reports, once per start of overlap, "on trigger entry" to the components
// of both objects; disabling and re-enabling it (or its object) makes a new start. Two solid
// colliders of different bodies report "on contact" when they start to touch, and are pushed
// apart when a dynamic body takes part. At least one of the two must belong to a body.
#include "host/core/Component.h"
#include "host/math/Bounds.h"
#include "host/math/Math.h"

namespace host {

class Rigidbody;
class PhysicsWorld;
namespace physics {
struct Shape;
}

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;

    // World-space axis-aligned box around the collider, where its object stands now.
    Bounds bounds() const;
    // The body of this object or its nearest ancestor with one; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `p` (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;

    // The collider's shape in world space, where its object stands now.
    physics::Shape WorldShape() const;
    // Its shape were its object placed at this world position, rotation and scale.
    virtual physics::Shape ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const = 0;
    // Its own sizes (a box's size; a capsule's radius, height and direction; a sphere's radius):
    // with `center` and its object's placement, all its shape is made of.
    virtual Vector3 ShapeSize() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Collider>& t);

private:
    friend class PhysicsWorld;
    int proxy_ = -1;  // place in the physics world while enabled
};

// A capsule: a cylinder with half-sphere ends; `height` includes the ends. `direction` is the
// local axis it lies along: 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    physics::Shape ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
    Vector3 ShapeSize() const override { return {radius, height, static_cast<float>(direction)}; }
    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one();

    physics::Shape ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
    Vector3 ShapeSize() const override { return size; }
    static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    physics::Shape ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const override;
    Vector3 ShapeSize() const override { return {radius, 0.0f, 0.0f}; }
    static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace host
