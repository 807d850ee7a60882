/*
 * Shared arithmetic for the battle cameras: clamping a pitch angle, and moving a transform while
 * holding it inside a box.
 */
#include "game/cameras/CameraMath.h"

#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace game {

float ClampAngle(float angle, float min, float max) {
    if (angle < 90.0f || angle > 270.0f) {
        if (angle > 180.0f) angle -= 360.0f;
        if (max > 180.0f) max -= 360.0f;
        if (min > 180.0f) min -= 360.0f;
    }
    float c = host::Mathf::Clamp(angle, min, max);
    // Negative results go back to the 0..360 form: with limits of -60 and 60, 350 becomes -10 and
    // returns as 350, while 300 and 290 both give 300.
    return c < 0.0f ? c + 360.0f : c;
}

float CameraDeltaTime() { return host::Time::unscaledDeltaTime(); }

namespace {
void Place(host::Transform& t, host::Vector3 p, host::Vector3 min, host::Vector3 max) {
    // Should the limits cross on an axis, `min` wins, as it is applied last.
    t.SetPosition(host::Vector3::Max(min, host::Vector3::Min(max, p)));
}
}  // namespace

void FlyAlongView(host::Transform& t, host::Vector2 direction, float distance, host::Vector3 min, host::Vector3 max) {
    if (direction.sqrMagnitude() <= 0.0f) return;
    host::Vector2 d = direction.normalized();
    Place(t, t.position() + t.TransformDirection(host::Vector3(d.x, 0.0f, d.y)) * distance, min, max);
}

void MoveForward(host::Transform& t, float amount, host::Vector3 min, host::Vector3 max) {
    Place(t, t.position() + t.forward() * amount, min, max);
}

}  // namespace game
