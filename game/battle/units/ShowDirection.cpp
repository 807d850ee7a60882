/*
 * Builds a world-space segment from the object's position along its forward axis.
 */
#include "game/battle/units/ShowDirection.h"

#include "host/core/Transform.h"

namespace game {

void ShowDirection::Line(host::Vector3& from, host::Vector3& to) const {
    from = transform().position();
    to = from + transform().forward() * 100.0f;
}

}  // namespace game
