#pragma once
// The orbiting camera (used twice, for the Inputs and TopDown modes): it always looks at its
// parent, the pivot; a stick moves the pivot along the world's axes, and hold-to-zoom buttons
// (or a pinch, or the wheel) bring the camera nearer or farther, within minZoom..maxZoom.
#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {
class Transform;
}

namespace game {

class Joystick_Single;

class Camera_Inputs : public host::Component {
public:
    Joystick_Single* joystick = nullptr;
    host::Vector3 minBounds{-80.0f, 0.0f, -60.0f};  // for the pivot
    host::Vector3 maxBounds{80.0f, 0.0f, 60.0f};
    float minZoom = 40.0f;
    float maxZoom = 100.0f;
    float speed = 1.0f;
    float zoomSpeed = 1.0f;  // world units per second
    bool canPlay = false;
    ZoomType current_Zoom = ZoomType::NOTHING;
    host::Transform* parent = nullptr;  // the pivot

    void InitValues();
    void Reset();
    void LateUpdate() override;
    // A zoom button pressed (hold) or released. The latest press zooms; releasing the button
    // that zooms hands over to the other one if a finger still holds it.
    void Zoom(ZoomType zoom, bool hold);
    // Moves the pivot along the world's x and z.
    void MovePivot(host::Vector2 direction, float value, float dt);
    // Nearer (positive) or farther, in world units, kept within minZoom..maxZoom.
    void ZoomBy(float amount);
    float distance() const;

private:
    host::Vector3 startPivot_;
    host::Vector3 startCamera_;
    bool heldIn_ = false, heldOut_ = false;  // which zoom buttons a finger holds
};

}  // namespace game
