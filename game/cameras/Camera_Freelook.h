#pragma once
// The free-flying camera: the left stick of its two-stick area flies it along its view axes,
// the right stick turns it (pitch within 45 degrees, never a roll).
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace game {

class Joystick_Double;

class Camera_Freelook : public host::Component {
public:
    Joystick_Double* joystick = nullptr;
    host::Vector3 minBounds{-150.0f, 1.0f, -150.0f};
    host::Vector3 maxBounds{150.0f, 120.0f, 150.0f};
    float speed = 1.0f;
    float rotateSpeed = 1.0f;  // degrees per second at full deflection
    bool canPlay = false;

    void InitValues();
    void Reset();
    void LateUpdate() override;
    void Move(host::Vector2 direction, float value, float dt);
    void Turn(host::Vector2 direction, float value, float dt);
    void Zoom(float amount);

private:
    host::Vector3 startPosition_;
    host::Quaternion startRotation_ = host::Quaternion::identity();
};

}  // namespace game
