/*
 * The stick does not turn the camera directly: Turn changes the anchor's local rotation, and the
 * same late update then draws the camera toward the anchor's world pose. Without a target neither
 * step does anything.
 */
#include "game/cameras/Camera_Head.h"

#include "game/cameras/CameraMath.h"
#include "game/cameras/Joysticks.h"
#include "host/core/Transform.h"

namespace game {

void Camera_Head::Init(host::Transform* anchor) {
    target = anchor;
    if (anchor) transform().SetPositionAndRotation(anchor->position(), anchor->rotation());
}

void Camera_Head::LateUpdate() {
    float dt = CameraDeltaTime();
    if (canPlay && joystick && joystick->isDraging) Turn(joystick->GetInputDirection(), joystick->GetInputValue(), dt);
    if (!target) return;
    // At the default 40 units per second, a 0.02 s frame closes at most 0.8 units.
    transform().SetPosition(host::Vector3::MoveTowards(transform().position(), target->position(), speed1 * dt));
    transform().SetRotation(host::Quaternion::RotateTowards(transform().rotation(), target->rotation(), speed2 * dt));
}

void Camera_Head::Turn(host::Vector2 direction, float value, float dt) {
    if (!target || direction.sqrMagnitude() <= 0.0f) return;
    host::Vector2 d = direction.normalized();
    host::Vector3 r(-d.y, d.x, 0.0f);
    host::Quaternion q = target->localRotation() * host::Quaternion::Euler(r * (rotateSpeed * value * dt));
    host::Vector3 e = q.eulerAngles();
    // The limits apply in the anchor's local space, so its parent can still carry the view all the
    // way round.
    target->SetLocalRotation(host::Quaternion::Euler(ClampAngle(e.x, -20.0f, 20.0f), ClampAngle(e.y, -20.0f, 20.0f), 0.0f));
}

}  // namespace game
