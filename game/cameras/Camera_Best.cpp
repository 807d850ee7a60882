#include "game/cameras/Camera_Best.h"

#include <cmath>

#include "game/cameras/CameraMath.h"
#include "game/cameras/Joysticks.h"
#include "host/core/Transform.h"

namespace game {

void Camera_Best::InitValues() {
    startPosition_ = transform().position();
    startRotation_ = authoredRotation_ = transform().rotation();
}

void Camera_Best::Reset() { transform().SetPositionAndRotation(startPosition_, startRotation_); }

void Camera_Best::LateUpdate() {
    if (!canPlay || !joystickMove || !joystickMove->isDraging) return;
    Move(joystickMove->GetInputDirection(), joystickMove->GetInputValue(), CameraDeltaTime());
}

void Camera_Best::Move(host::Vector2 direction, float value, float dt) {
    FlyAlongView(transform(), direction, speed * value * dt, minBounds, maxBounds);
}

void Camera_Best::Rotate(float amount_x, float amount_y) {
    if (!canPlay) return;
    host::Vector3 r(-amount_y, amount_x, 0.0f);
    host::Quaternion q = transform().rotation() * host::Quaternion::Euler(r * rotateSpeed);
    host::Vector3 e = q.eulerAngles();
    transform().SetRotation(host::Quaternion::Euler(ClampAngle(e.x, -60.0f, 60.0f), e.y, 0.0f));
}

void Camera_Best::Zoom(float amount) { MoveForward(transform(), amount, minBounds, maxBounds); }

void Camera_Best::FrameBattle(const std::vector<host::Vector3>& points, float aspect, float verticalFov) {
    if (points.empty()) return;
    // An upright phone may rather look from behind the player's army, along the field, when the
    // armies then fill more of the narrow screen: the closer of the two places wins.
    startRotation_ = authoredRotation_;
    startPosition_ = FramingPosition(points, startRotation_, aspect, verticalFov);
    if (aspect < 1.0f) {
        host::Vector3 e = authoredRotation_.eulerAngles();
        host::Quaternion along = host::Quaternion::Euler(e.x, e.y + 90.0f, 0.0f);
        host::Vector3 p = FramingPosition(points, along, aspect, verticalFov);
        host::Vector3 lo = points.front(), hi = points.front();
        for (const host::Vector3& q : points) {
            lo = host::Vector3::Min(lo, q);
            hi = host::Vector3::Max(hi, q);
        }
        host::Vector3 centre = (lo + hi) * 0.5f;  // both places look at it, from their distance
        if (host::Vector3::Distance(p, centre) < host::Vector3::Distance(startPosition_, centre) * 0.9f) {
            startPosition_ = p;
            startRotation_ = along;
        }
    }
    // The bounds always admit the framed place, however large the armies.
    minBounds = host::Vector3::Min(minBounds, startPosition_);
    maxBounds = host::Vector3::Max(maxBounds, startPosition_);
    Reset();
}

host::Vector3 FramingPosition(const std::vector<host::Vector3>& points, host::Quaternion rotation, float aspect,
                              float verticalFov) {
    host::Vector3 lo = points.front(), hi = points.front();
    for (const host::Vector3& p : points) {
        lo = host::Vector3::Min(lo, p);
        hi = host::Vector3::Max(hi, p);
    }
    host::Vector3 centre = (lo + hi) * 0.5f;
    float tanV = host::Mathf::Tan(verticalFov * 0.5f * host::Mathf::Deg2Rad);
    float tanH = tanV * (aspect > 0.0f ? aspect : 1.0f);
    host::Quaternion inv = host::Quaternion::Inverse(rotation);
    // A camera at centre - forward * d sees a point p (c = p - centre in the camera's axes) when
    // |c.x| <= (c.z + d) tanH and |c.y| <= (c.z + d) tanV; the margin keeps units off the edge.
    const float margin = 1.15f;
    float d = 5.0f;
    for (const host::Vector3& p : points) {
        host::Vector3 c = inv * (p - centre);
        d = host::Mathf::Max(d, std::fabs(c.x) * margin / tanH - c.z);
        d = host::Mathf::Max(d, std::fabs(c.y) * margin / tanV - c.z);
    }
    return centre - rotation * host::Vector3::forward() * d;
}

}  // namespace game
