#pragma once
// The overview camera: a move stick flies it along its own view axes, a drag on the battlefield
// turns it (pitch held within 60 degrees, never a roll). At the start of a battle it is placed
// to frame every unit (FrameBattle), whatever the screen's shape.
#include <vector>

#include "host/core/Component.h"
#include "host/math/Math.h"

namespace game {

class Joystick_Single;

class Camera_Best : public host::Component {
public:
    Joystick_Single* joystickMove = nullptr;
    host::Vector3 minBounds{-150.0f, 2.0f, -150.0f};
    host::Vector3 maxBounds{150.0f, 150.0f, 150.0f};
    float speed = 1.0f;
    float rotateSpeed = 1.0f;  // degrees per screen unit of drag
    bool canPlay = false;

    void InitValues();
    void Reset();
    void LateUpdate() override;
    // A drag's movement in screen units.
    void Rotate(float amount_x, float amount_y);
    // Flies along the view axes: `direction` (x right, y forward) at `value` of full speed.
    void Move(host::Vector2 direction, float value, float dt);
    // Forward (positive) or back along the view, in world units.
    void Zoom(float amount);

    // Makes the start pose one that, with the current start rotation, shows every point of
    // `points` on a screen of `aspect` (width / height) with `verticalFov` degrees; then Reset.
    void FrameBattle(const std::vector<host::Vector3>& points, float aspect, float verticalFov);

    host::Vector3 startPosition() const { return startPosition_; }
    host::Quaternion startRotation() const { return startRotation_; }

private:
    host::Vector3 startPosition_;
    host::Quaternion startRotation_ = host::Quaternion::identity();
    host::Quaternion authoredRotation_ = host::Quaternion::identity();  // the framing turns from it
};

// Where a camera of `rotation` must stand to show every point, with a small margin. The camera
// looks at the points' middle from behind, along its forward axis.
host::Vector3 FramingPosition(const std::vector<host::Vector3>& points, host::Quaternion rotation, float aspect,
                              float verticalFov);

}  // namespace game
