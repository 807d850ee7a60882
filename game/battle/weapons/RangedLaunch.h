#pragma once
// How a ranged weapon launches a shot: speed and pitch grow with the distance to the target
// over the weapon's distance band, and a shot leaves level unless it is told to keep its
// pitch. Plain functions of plain values, so they need no scene.
//
//   t     = (distance - minDist) / (maxDist - minDist)      raw, may lie outside [0, 1]
//   speed = minSpeed + (maxSpeed - minSpeed) * clamp01(t)   or maxSpeed without shouldChangeSpeed
//   pitch = minRot   + (maxRot   - minRot)   * clamp01(t)   only with shouldRotate
//
// Negative pitch raises the nose, so the default band (-10 near, -25 far) lobs far shots higher.
#include "host/math/Math.h"

namespace game {

struct LaunchSettings {
    float minDist = 20.0f, maxDist = 30.0f;
    bool shouldChangeSpeed = true;
    float minSpeed = 20.0f, maxSpeed = 40.0f;
    bool shouldRotate = false;
    float minRot = -10.0f, maxRot = -25.0f;
};

struct Launch {
    float t = 0.0f;          // raw interpolation parameter (only meaningful when something varies)
    float speed = 0.0f;      // world units per second
    host::Quaternion rotation;
};

// The raw band parameter. A band of zero width is a step at its distance.
float LaunchParameter(float distance, float minDist, float maxDist);
float LaunchSpeed(const LaunchSettings& s, float t);
float LaunchPitch(const LaunchSettings& s, float t);

// The launch pitch (degrees; negative raises the nose) of a shot that flies at `speed` and turns
// its nose down at `turnRate` degrees per second, so that its arc passes through the point
// `distance` ahead and `rise` higher. Such a shot flies a circle of radius speed / turnRate; the
// flatter of the two arcs through the point is taken. A point beyond every arc gets the
// steepest allowed launch (45° up); a shot that never turns is aimed straight at the point.
float ArcPitch(float distance, float rise, float speed, float turnRate);

// The whole launch from the launch point `from` towards `target`: look along the line (an aimed
// shot points straight at the target, height difference included), then replace the pitch by
// the band's pitch (shouldRotate) or by zero (fixRotationX), keeping yaw and roll.
Launch ComputeLaunch(const LaunchSettings& s, float distance, host::Vector3 from, host::Vector3 target,
                     bool fixRotationX);

}  // namespace game
