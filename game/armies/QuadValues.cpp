/*
 * Turns a battlefield quad's world box into an evenly spaced grid of cells. One SetQuadValues
 * measures the ground object through GroundBounds and hands the box to the other, which stores the
 * inset edges and the spacing that the position methods multiply by a column or row. One of them
 * must run first, since with all fields zero every cell lies at the origin.
 */
#include "game/armies/QuadValues.h"

#include <cmath>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/render/Renderer.h"

namespace game {

void QuadValues::SetQuadValues(int sides, float offsetQuad) {
    host::Bounds box;
    // A quad without a ground object keeps the edges and spacing it had.
    if (!Quad || !GroundBounds(*Quad, box)) {
        host::Log::Line("QuadValues: quad " + std::to_string(static_cast<int>(quadID)) +
                        " has no ground object to measure");
        return;
    }
    SetQuadValues(box, sides, offsetQuad);
}

void QuadValues::SetQuadValues(const host::Bounds& box, int sides, float offsetQuad) {
    host::Vector3 lo = box.min(), hi = box.max();
    xmin = lo.x + offsetQuad;
    xmax = hi.x - offsetQuad;
    zmin = lo.z + offsetQuad;
    zmax = hi.z - offsetQuad;
    // Eight columns have seven gaps: x from -8 to 8 with margin 1 gives edges -7 and 7, and a
    // spacing of 14 / 7 = 2.
    float steps = static_cast<float>(sides - 1);
    xOffset = (xmax - xmin) / steps;
    zOffset = (zmax - zmin) / steps;
}

void QuadValues::Describe(host::TypeBuilder<QuadValues>& t) {
    t.field("Quad", &QuadValues::Quad)
        .field("quadID", &QuadValues::quadID)
        .field("xmin", &QuadValues::xmin)
        .field("xmax", &QuadValues::xmax)
        .field("zmin", &QuadValues::zmin)
        .field("zmax", &QuadValues::zmax)
        .field("xOffset", &QuadValues::xOffset)
        .field("zOffset", &QuadValues::zOffset);
}

bool GroundBounds(const host::GameObject& ground, host::Bounds& out) {
    if (const host::Renderer* r = ground.GetComponent<host::Renderer>()) {
        out = r->bounds();
        return true;
    }
    // Without a renderer (a bare test or code-built ground) the quad is a unit square in its
    // own x-z plane, scaled and placed by its transform.
    const host::Transform& t = ground.transform();
    host::Vector3 s = t.lossyScale();
    // A mirrored ground has a negative scale, which would swap the box's minimum and maximum
    // without fabs.
    out = host::Bounds(t.position(), {std::fabs(s.x), 0.0f, std::fabs(s.z)});
    return true;
}

}  // namespace game
