/*
 * Turns a distance and two points into a launch speed and rotation. ComputeLaunch chains the band
 * helpers: LaunchParameter gives t, then LaunchSpeed and LaunchPitch interpolate with it. ArcPitch
 * stands apart and solves the pitch for a shot whose nose keeps turning down.
 */
#include "game/battle/weapons/RangedLaunch.h"

namespace game {

using host::Mathf;
using host::Quaternion;
using host::Vector3;

float LaunchParameter(float distance, float minDist, float maxDist) {
    float width = maxDist - minDist;
    if (width == 0.0f) return distance < minDist ? 0.0f : 1.0f;
    return (distance - minDist) / width;
}

float LaunchSpeed(const LaunchSettings& s, float t) {
    if (!s.shouldChangeSpeed) return s.maxSpeed;
    return Mathf::Lerp(s.minSpeed, s.maxSpeed, t);
}

float LaunchPitch(const LaunchSettings& s, float t) { return Mathf::Lerp(s.minRot, s.maxRot, t); }

float ArcPitch(float distance, float rise, float speed, float turnRate) {
    constexpr float kSteepest = 45.0f;
    float elevation = Mathf::Atan2(rise, distance) * Mathf::Rad2Deg;
    if (!(turnRate > 0.0f) || !(speed > 0.0f)) return -elevation;
    float radius = speed / (turnRate * Mathf::Deg2Rad);
    // Half the chord over the radius is the sine of the angle between launch direction and chord.
    // With distance 30, rise 0, speed 30 and turnRate 30, radius is about 57.3, reach 0.26 and the
    // result about -15.2.
    float reach = Mathf::Sqrt(distance * distance + rise * rise) / (2.0f * radius);
    if (reach >= 1.0f) return -kSteepest;
    float up = elevation + Mathf::Asin(reach) * Mathf::Rad2Deg;
    return -Mathf::Min(up, kSteepest);
}

Launch ComputeLaunch(const LaunchSettings& s, float distance, Vector3 from, Vector3 target, bool fixRotationX) {
    Launch l;
    l.rotation = Quaternion::LookRotation(target - from, Vector3::up());
    if (s.shouldChangeSpeed || s.shouldRotate) l.t = LaunchParameter(distance, s.minDist, s.maxDist);
    l.speed = LaunchSpeed(s, l.t);
    Vector3 e = l.rotation.eulerAngles();
    if (s.shouldRotate)
        l.rotation = Quaternion::Euler(LaunchPitch(s, l.t), e.y, e.z);
    else if (fixRotationX)
        l.rotation = Quaternion::Euler(0.0f, e.y, e.z);
    return l;
}

}  // namespace game
