/*
 * The camera's local position is its offset from the pivot, and its length is the zoom distance.
 * Moving the pivot therefore carries the camera along, while zooming only changes that length.
 * InitValues must find the parent before anything else here can work, and it records the two
 * positions that Reset restores.
 */
#include "game/cameras/Camera_Inputs.h"

#include "game/cameras/CameraMath.h"
#include "game/cameras/Joysticks.h"
#include "host/core/Transform.h"

namespace game {

void Camera_Inputs::InitValues() {
    parent = transform().parent();
    if (parent) startPivot_ = parent->position();
    startCamera_ = transform().position();
}

void Camera_Inputs::Reset() {
    current_Zoom = ZoomType::NOTHING;
    heldIn_ = heldOut_ = false;
    // The pivot goes first because moving it drags the camera with it; the camera's own world
    // position is then set last and holds.
    if (parent) parent->SetPosition(startPivot_);
    transform().SetPosition(startCamera_);
}

void Camera_Inputs::LateUpdate() {
    if (!canPlay || !parent) return;
    float dt = CameraDeltaTime();
    // Aiming comes before zooming, since the zoom steps run along the forward axis and must point
    // at the pivot.
    transform().LookAt(parent->position());
    if (joystick && joystick->isDraging) MovePivot(joystick->GetInputDirection(), joystick->GetInputValue(), dt);
    float dist = distance();
    float step = zoomSpeed * dt;
    // Step while still short of the limit, so a zoom ends at most one step past it.
    if (current_Zoom == ZoomType::IN && dist > minZoom)
        transform().SetPosition(transform().position() + transform().forward() * step);
    else if (current_Zoom == ZoomType::OUT && dist < maxZoom)
        transform().SetPosition(transform().position() - transform().forward() * step);
}

void Camera_Inputs::Zoom(ZoomType zoom, bool hold) {
    if (zoom != ZoomType::IN && zoom != ZoomType::OUT) return;
    bool& held = zoom == ZoomType::IN ? heldIn_ : heldOut_;
    held = hold;
    if (hold) {
        current_Zoom = zoom;
    } else if (current_Zoom == zoom) {
        // The other button may still be held by another finger: its zoom goes on.
        bool otherHeld = zoom == ZoomType::IN ? heldOut_ : heldIn_;
        // With IN held and OUT pressed later, releasing OUT resumes IN; releasing IN first leaves
        // OUT running.
        current_Zoom = otherHeld ? (zoom == ZoomType::IN ? ZoomType::OUT : ZoomType::IN) : ZoomType::NOTHING;
    }
}

void Camera_Inputs::MovePivot(host::Vector2 direction, float value, float dt) {
    if (!parent || direction.sqrMagnitude() <= 0.0f) return;
    host::Vector2 d = direction.normalized();
    host::Vector3 p = parent->position() + host::Vector3(d.x, 0.0f, d.y) * (speed * value * dt);
    // The default bounds both have y at 0, which pins the pivot to that height.
    parent->SetPosition(host::Vector3::Max(minBounds, host::Vector3::Min(maxBounds, p)));
}

void Camera_Inputs::ZoomBy(float amount) {
    if (!parent) return;
    host::Vector3 local = transform().localPosition();
    float dist = local.magnitude();
    if (dist <= 0.0f) return;
    float target = host::Mathf::Clamp(dist - amount, minZoom, maxZoom);
    // Scaling the offset keeps its direction: at distance 50 an amount of 20 asks for 30, is
    // clamped to 40, and scales the offset by 0.8.
    transform().SetLocalPosition(local * (target / dist));
}

float Camera_Inputs::distance() const { return transform().localPosition().magnitude(); }

}  // namespace game
