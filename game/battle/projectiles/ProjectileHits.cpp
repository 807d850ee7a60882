/*
 * Decides whether an object touched by a shot is a living enemy, and moves a shot along its flight
 * one frame at a time.
 */
#include "game/battle/projectiles/ProjectileHits.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"

namespace game::projectile {

void LogMissingKey() { host::Log::Line("KeyNotFoundException: The given key was not present in the dictionary."); }

BotInfo* LivingEnemy(const GameController* gc, const host::GameObject& other, const host::Transform* shooter,
                     bool isPlayer) {
    // The shooter is ruled out by transform before the name lookup, so touching one's own unit
    // never logs a missing key.
    if (&other.transform() == shooter || !gc) return nullptr;
    BotInfo* bi = gc->bots.Find(other.name);
    if (!bi) {
        LogMissingKey();
        return nullptr;
    }
    if (!bi->playerMovement || bi->playerMovement->isDead || bi->isPlayer == isPlayer) return nullptr;
    return bi;
}

bool FlightStep(host::Transform& shot, float speed, host::Vector3 turnAxis, float turnRate, float dt) {
    // Height is tested before the move, so a step that ends below the ground still returns true
    // and the next call reports the landing.
    if (shot.position().y <= 0.0f) return false;
    shot.SetPosition(shot.position() + shot.forward() * (speed * dt));
    if (turnRate != 0.0f) shot.Rotate(turnAxis * (turnRate * dt), true);
    return true;
}

}  // namespace game::projectile
