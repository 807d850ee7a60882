/*
 * Forwards static physics queries and layer settings to the PhysicsWorld of the current world,
 * looked up afresh on each call. The sphere queries share one search and differ in who holds the
 * results: a new vector, the caller's vector, or the world's scratch list copied into a fixed
 * array. RegisterTypes stands apart and only fills the type registry.
 */
#include "host/physics/Physics.h"

#include "host/core/TypeInfo.h"
#include "host/core/World.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

namespace {
PhysicsWorld& Current() { return World::Current().System<PhysicsWorld>(); }
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers) {
    std::vector<Collider*> out;
    Current().OverlapSphere(center, radius, layerMask, hitTriggers, out);
    return out;
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, int layerMask,
                           bool hitTriggers) {
    return Current().OverlapSphere(center, radius, layerMask, hitTriggers, out);
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity, int layerMask,
                                   bool hitTriggers) {
    PhysicsWorld& pw = Current();
    // The search clears and refills the shared queryScratch with every hit, whatever the capacity.
    int n = pw.OverlapSphere(center, radius, layerMask, hitTriggers, pw.queryScratch);
    // Hits come in id order, so a cut drops the highest ids, not the farthest colliders: 5 hits
    // with capacity 3 write the first 3. A negative capacity counts as 0.
    if (n > capacity) n = capacity < 0 ? 0 : capacity;
    for (int i = 0; i < n; ++i) results[i] = pw.queryScratch[static_cast<size_t>(i)];
    return n;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool hitTriggers) {
    return Current().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    // This form includes triggers and drops the hit's details.
    return Current().Raycast(origin, direction, maxDistance, layerMask, true, hit);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { Current().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return Current().GetIgnoreLayerCollision(a, b); }

void Physics::RegisterTypes() {
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
}

}  // namespace host
