#pragma once
// The camera that rides on a unit's head anchor. Its stick turns the anchor up to 20 degrees
// from the unit's facing; late in every frame it follows the anchor, at most speed1 world
// units and speed2 degrees per second, whatever canPlay says.
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {
class Transform;
}

namespace game {

class Joystick_Single;

class Camera_Head : public host::Component {
public:
    Joystick_Single* joystick = nullptr;
    float rotateSpeed = 1.0f;
    bool canPlay = false;
    host::Transform* target = nullptr;  // the head anchor being followed
    float speed1 = 40.0f;               // follow, world units per second
    float speed2 = 360.0f;              // turn-follow, degrees per second

    // Attaches to a head anchor and snaps to it.
    void Init(host::Transform* anchor);
    void LateUpdate() override;
    // Turns the anchor like the stick does: `direction` normalised inside.
    void Turn(host::Vector2 direction, float value, float dt);
};

}  // namespace game
