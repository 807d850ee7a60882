/*
 * Names the two battle layers, then switches off contact between one weapon volume and another in
 * the physics.
 */
#include "game/battle/BattleLayers.h"

#include "host/core/LayerMask.h"
#include "host/physics/Physics.h"

namespace game::battle {

void SetupBattleLayers() {
    host::LayerMask::SetLayerName(kBotLayer, "Bot");
    host::LayerMask::SetLayerName(kWeaponLayer, "Weapon");
    host::Physics::IgnoreLayerCollision(kWeaponLayer, kWeaponLayer, true);
}

}  // namespace game::battle
