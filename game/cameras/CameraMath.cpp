#include "game/cameras/CameraMath.h"

#include "host/core/Time.h"

namespace game {

float ClampAngle(float angle, float min, float max) {
    if (angle < 90.0f || angle > 270.0f) {
        if (angle > 180.0f) angle -= 360.0f;
        if (max > 180.0f) max -= 360.0f;
        if (min > 180.0f) min -= 360.0f;
    }
    float c = host::Mathf::Clamp(angle, min, max);
    return c < 0.0f ? c + 360.0f : c;
}

float CameraDeltaTime() { return host::Time::unscaledDeltaTime(); }

}  // namespace game
