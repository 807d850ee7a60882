/*
 * Turns a collider's local sizes and its object's placement into a world-space shape, and answers
 * bounds and nearest-point questions from it. WorldShape reads the transform and passes it to the
 * subclass's ShapeAt, so each call works from the current placement and stores nothing. Enabling
 * and disabling add the collider to the world's PhysicsWorld and take it out; that class also
 * calls ShapeAt directly, with a placement it has read itself.
 */
#include "host/physics/Collider.h"

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Shapes.h"

namespace host {

using physics::Shape;

namespace {
Vector3 Abs(Vector3 v) { return {Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z)}; }
}  // namespace

Bounds Collider::bounds() const {
    Vector3 lo, hi;
    WorldShape().Aabb(lo, hi);
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

Vector3 Collider::ClosestPoint(Vector3 p) const {
    Shape s = WorldShape();
    // A sphere of radius zero stands for the point. The normal runs from the collider towards p,
    // so going back along it by the distance lands on the surface.
    physics::Separation d = physics::Distance(s, Shape::Sphere(p, 0.0f));
    if (d.distance <= 0.0f) return p;
    return p - d.normal * d.distance;
}

void Collider::OnEnable() { gameObject().world().System<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* pw = gameObject().world().FindSystem<PhysicsWorld>()) pw->RemoveCollider(*this);
}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

Shape Collider::WorldShape() const {
    const Transform& tr = transform();
    return ShapeAt(tr.position(), tr.rotation(), tr.lossyScale());
}

namespace {
// Where a point given in the object's frame stands in the world (as Transform::TransformPoint).
Vector3 PlacePoint(Vector3 position, Quaternion rotation, Vector3 scale, const Vector3& local) {
    return position + rotation * Vector3::Scale(scale, local);
}
}  // namespace

Shape CapsuleCollider::ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
    Vector3 s = Abs(scale);
    // A direction outside 0 to 2 falls back to y, which keeps the indexing below in range.
    int dir = direction < 0 || direction > 2 ? 1 : direction;
    float along = s[dir];
    // The larger of the two cross scales keeps the section round; for dir 2 the axes are 0 and 1.
    float across = Mathf::Max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
    float r = Mathf::Abs(radius) * across;
    // Half the inner segment, without the ends: height 2 and radius 0.5 at scale 1 give 1 - 0.5 =
    // 0.5. A height below the diameter gives 0, a sphere.
    float half = Mathf::Max(0.0f, Mathf::Abs(height) * along * 0.5f - r);
    Vector3 axis;
    axis[dir] = 1.0f;
    Vector3 c = PlacePoint(position, rotation, scale, center);
    Vector3 a = rotation * axis * half;
    return Shape::Capsule(c - a, c + a, r);
}

Shape BoxCollider::ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
    // Extents drop the sign of a mirrored scale, while the centre below keeps it.
    Vector3 half = Vector3::Scale(Abs(size), Abs(scale)) * 0.5f;
    return Shape::Box(PlacePoint(position, rotation, scale, center), rotation, half);
}

Shape SphereCollider::ShapeAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
    Vector3 s = Abs(scale);
    // The largest scale keeps it round: (1, 2, 3) with radius 0.5 gives 1.5.
    float k = Mathf::Max(s.x, Mathf::Max(s.y, s.z));
    return Shape::Sphere(PlacePoint(position, rotation, scale, center), Mathf::Abs(radius) * k);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.inherits<Collider>();
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.inherits<Collider>();
    t.field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.inherits<Collider>();
    t.field("radius", &SphereCollider::radius);
}

}  // namespace host
