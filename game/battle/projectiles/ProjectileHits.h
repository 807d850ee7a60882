#pragma once
// What the four projectile kinds share: who a touched object is, the nose-down turn axis and the
// flight step.
#include "host/math/Math.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace game {

class BotInfo;
class GameController;

namespace projectile {

// The roster record of the unit named like `other` when that unit may be hit by a shot of the
// side `isPlayer`: not the shooter, alive and an enemy. A name missing from the roster logs the
// roster's missing-key line.
BotInfo* LivingEnemy(const GameController* gc, const host::GameObject& other, const host::Transform* shooter,
                     bool isPlayer);

void LogMissingKey();

// The horizontal axis to the right of `forward`; turning about it by a positive angle lowers
// the nose. Zero for a shot straight up or down.
inline host::Vector3 NoseDownAxis(host::Vector3 forward) {
    return -host::Vector3::Cross(forward, host::Vector3::up()).normalized();
}

// One frame of a shot's flight: forward by speed × dt, then the nose turned down about `turnAxis`
// by turnRate × dt degrees (a shot that flies straight passes 0). False, with nothing moved, once
// the shot is at or below the ground: the caller lands it.
bool FlightStep(host::Transform& shot, float speed, host::Vector3 turnAxis, float turnRate, float dt);

}  // namespace projectile
}  // namespace game
