/*
 * Each late update turns the stick readings into a flight step and then a turn of this camera's
 * transform, both scaled by the same frame time. InitValues records the pose Reset returns to, so
 * it has to run before Reset. Flight and zoom hand the bounds to shared helpers.
 */
#include "game/cameras/Camera_Freelook.h"

#include "game/cameras/CameraMath.h"
#include "game/cameras/Joysticks.h"
#include "host/core/Transform.h"

namespace game {

void Camera_Freelook::InitValues() {
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

void Camera_Freelook::Reset() { transform().SetPositionAndRotation(startPosition_, startRotation_); }

void Camera_Freelook::LateUpdate() {
    if (!canPlay || !joystick) return;
    float dt = CameraDeltaTime();
    if (joystick->joystickMove && joystick->joystickMove->isDraging)
        Move(joystick->joystickMove->GetInputDirection(), joystick->joystickMove->GetInputValue(), dt);
    if (joystick->joystickRotate && joystick->joystickRotate->isDraging)
        Turn(joystick->joystickRotate->GetInputDirection(), joystick->joystickRotate->GetInputValue(), dt);
}

void Camera_Freelook::Move(host::Vector2 direction, float value, float dt) {
    FlyAlongView(transform(), direction, speed * value * dt, minBounds, maxBounds);
}

void Camera_Freelook::Turn(host::Vector2 direction, float value, float dt) {
    // A zero direction has no heading to normalise, so the view stays as it is.
    if (direction.sqrMagnitude() <= 0.0f) return;
    host::Vector2 d = direction.normalized();
    host::Vector3 r(-d.y, d.x, 0.0f);
    host::Quaternion q = transform().rotation() * host::Quaternion::Euler(r * (rotateSpeed * value * dt));
    host::Vector3 e = q.eulerAngles();
    // Turns about the camera's own axes add up to roll; rebuilding the rotation with z at 0
    // removes it.
    transform().SetRotation(host::Quaternion::Euler(ClampAngle(e.x, -45.0f, 45.0f), e.y, 0.0f));
}

void Camera_Freelook::Zoom(float amount) { MoveForward(transform(), amount, minBounds, maxBounds); }

}  // namespace game
