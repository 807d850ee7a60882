/*
 * Resizes and moves the placement quads so that a grid of a chosen size fits the field, then
 * rebuilds the cell lists to match. FittingSpacing gives a spacing for LayOutQuads to use.
 */
#include "game/armies/BattlefieldLayout.h"

#include <algorithm>

#include "game/armies/Level_Manager.h"
#include "host/core/GameObject.h"

namespace game {

namespace {
// Scales by wanted size over measured size, so a quad 10 wide that should be 12 gets its x scale
// times 1.2. SetQuadValues comes last, once the quad has its final size and place.
void Place(QuadValues& q, float cx, float cz, float size, int sides, float offsetQuad) {
    if (!q.Quad) return;
    host::Bounds box;
    if (!GroundBounds(*q.Quad, box)) return;
    host::Transform& t = q.Quad->transform();
    host::Vector3 s = t.localScale();
    host::Vector3 have = box.size();
    if (have.x > 0) s.x *= size / have.x;
    if (have.z > 0) s.z *= size / have.z;
    t.SetLocalScale(s);
    host::Vector3 p = t.position();
    t.SetPosition({cx, p.y, cz});
    q.SetQuadValues(sides, offsetQuad);
}
}  // namespace

void LayOutQuads(Level_Manager& lm, int sides, float spacing, float frontGap) {
    lm.sides = sides;
    float size = static_cast<float>(sides - 1) * spacing + 2.0f * lm.offsetQuad;
    float half = frontGap * 0.5f;
    for (int side = 0; side < 2; ++side) {
        std::vector<QuadValues>& quads = side == 0 ? lm.PlayerQuadsValues : lm.EnemyQuadsValues;
        float sign = side == 0 ? -1.0f : 1.0f;
        for (QuadValues& q : quads) {
            bool back = q.quadID == QuadID::BackTop || q.quadID == QuadID::BackBottom;
            bool top = q.quadID == QuadID::BackTop || q.quadID == QuadID::FrontTop;
            float cx = sign * (half + (back ? 1.5f : 0.5f) * size);
            float cz = (top ? 0.5f : -0.5f) * size;
            Place(q, cx, cz, size, sides, lm.offsetQuad);
        }
    }
    lm.ButtonsPlayerValues.clear();
    lm.ButtonsEnemyValues.clear();
    lm.EnsureGridCells();
}

// With 41 sides, offset 1, gap 12 and extents 56 by 36, width allows ((56 - 6) / 2 - 2) / 40 =
// 0.575 and depth 0.85, so 0.575 wins under a maximum of 1.5. The floor of 0.1 holds even when the
// quads then overrun the extents.
float FittingSpacing(int sides, float offsetQuad, float frontGap, float halfWidth, float halfDepth, float maxSpacing) {
    float steps = static_cast<float>(std::max(1, sides - 1));
    float byWidth = ((halfWidth - frontGap * 0.5f) / 2.0f - 2.0f * offsetQuad) / steps;
    float byDepth = (halfDepth - 2.0f * offsetQuad) / steps;
    return std::max(0.1f, std::min({maxSpacing, byWidth, byDepth}));
}

}  // namespace game
