#pragma once
// Angle helpers shared by the battle cameras.
#include "host/math/Math.h"

namespace host {
class Transform;
}

namespace game {

// Clamps an angle read back from a rotation (0..360) to min..max around 0: angles below 90 or
// above 270 are first unwrapped to -180..180, so that a pitch of 350 counts as -10. An angle
// from 90 to 270 is clamped as it stands.
float ClampAngle(float angle, float min, float max);

// Seconds of the frame for a camera: real time, so the cameras move at the same pace whatever
// the battle's speed, and still move while the battle is paused by the time controls. Zero on
// the simulated frames between two shown ones (see World::Frame).
float CameraDeltaTime();

// Moves `t` along its own view axes (`direction` x right, y forward, normalised here) by
// `distance`, then keeps it inside min..max per axis. A zero direction does nothing.
void FlyAlongView(host::Transform& t, host::Vector2 direction, float distance, host::Vector3 min, host::Vector3 max);
// Moves `t` forward (positive) or back by `amount`, inside min..max.
void MoveForward(host::Transform& t, float amount, host::Vector3 min, host::Vector3 max);

}  // namespace game
