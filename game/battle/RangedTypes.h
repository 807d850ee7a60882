#pragma once
namespace game::battle {
// Makes the ranged weapons, projectiles, pools, effect sets and battle props known to content
// loading by name (with the particle system they use). Calling it again does nothing new.
void RegisterRangedTypes();
}  // namespace game::battle
