#pragma once
// What the four projectile kinds share: who a touched object is, and the nose-down turn axis.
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

}  // namespace projectile
}  // namespace game
