#pragma once
// The physics layers of a battle. Unit capsules are on "Bot" (what blasts and projectiles search);
// melee weapon and bomb volumes are on "Weapon", and weapons never touch each other: two armies'
// blades crossing would otherwise be most of the physics world's work and never matter.
namespace game::battle {

constexpr int kBotLayer = 8;
constexpr int kWeaponLayer = 9;

// Names the layers and sets the weapon-weapon rule in the current world's physics.
void SetupBattleLayers();

}  // namespace game::battle
