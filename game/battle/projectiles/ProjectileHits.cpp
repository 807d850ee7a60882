#include "game/battle/projectiles/ProjectileHits.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace game::projectile {

void LogMissingKey() { host::Log::Line("KeyNotFoundException: The given key was not present in the dictionary."); }

BotInfo* LivingEnemy(const GameController* gc, const host::GameObject& other, const host::Transform* shooter,
                     bool isPlayer) {
    if (&other.transform() == shooter || !gc) return nullptr;
    BotInfo* bi = gc->bots.Find(other.name);
    if (!bi) {
        LogMissingKey();
        return nullptr;
    }
    if (!bi->playerMovement || bi->playerMovement->isDead || bi->isPlayer == isPlayer) return nullptr;
    return bi;
}

}  // namespace game::projectile
