#pragma once
// One placement quad of one side on the battlefield. The quad's ground object's world box,
// less a margin, is the usable area; `sides` columns and rows are spread evenly over it so the
// outermost ones lie exactly on the inset edges (column 0 at xmin, row 0 at zmax, the top).
#include "game/armies/ArmyTypes.h"
#include "host/core/Fields.h"
#include "host/math/Bounds.h"

namespace game {

struct QuadValues {
    host::GameObject* Quad = nullptr;  // ground object; its renderer's world box is the area
    QuadID quadID = QuadID::BackTop;
    float xmin = 0, xmax = 0, zmin = 0, zmax = 0;
    float xOffset = 0, zOffset = 0;

    // Computes the area from the ground object's world box. Nothing clamps a box narrower than
    // twice the margin: xmax < xmin then, and the columns run towards -x.
    void SetQuadValues(int sides, float offsetQuad);
    // The same from a given world box.
    void SetQuadValues(const host::Bounds& box, int sides, float offsetQuad);

    float ReturnPosX(int column) const { return xmin + xOffset * static_cast<float>(column); }
    float ReturnPosZ(int row) const { return zmax - zOffset * static_cast<float>(row); }
    // The cell's world position; the height is always 0.
    host::Vector3 CellPosition(int column, int row) const { return {ReturnPosX(column), 0.0f, ReturnPosZ(row)}; }

    static void Describe(host::TypeBuilder<QuadValues>& t);
};

// The world box of a ground object: what its renderer draws. False when it has nothing to draw.
bool GroundBounds(const host::GameObject& ground, host::Bounds& out);

}  // namespace game
