#pragma once
// Queries of the current world's physics, and which layers interact. Queries see colliders
// where the last physics step left them (colliders enabled since, where they were enabled);
// results come in a fixed order, so a battle replays exactly.
#include <limits>
#include <vector>

#include "host/core/LayerMask.h"
#include "host/math/Math.h"

namespace host {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
};

struct Physics {
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Enabled colliders on the layers of `layerMask` that reach within `radius` of `center`.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                                bool hitTriggers = true);
    // The same into `out` (cleared first), every one of them; returns how many. A caller that
    // keeps `out` from query to query allocates only when a query finds more than ever before.
    static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, int layerMask = kAllLayers,
                             bool hitTriggers = true);
    // The same into `results`, at most `capacity` of them; returns how many were written.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                                     int layerMask = kAllLayers, bool hitTriggers = true);
    // The nearest collider along the ray (direction need not be unit length). A collider the
    // ray starts inside is hit at distance 0.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers, bool hitTriggers = true);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);

    // Whether colliders on layers a and b touch, trigger and push each other (all do at first).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // Makes Rigidbody and the colliders known to content by name.
    static void RegisterTypes();
};

}  // namespace host
