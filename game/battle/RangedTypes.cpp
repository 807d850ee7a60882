/*
 * Registers by name the component types that ranged combat is built from, host particle and render
 * types first. RegisterTypes calls it as its last step, but it can also be called alone. It has no
 * run-once flag, so a repeated call goes through each registration again.
 */
#include "game/battle/RangedTypes.h"

#include "game/battle/units/AnimatorSet.h"
#include "game/battle/projectiles/Arrow.h"
#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/projectiles/Bullet.h"
#include "game/battle/projectiles/Bullet_Cannon.h"
#include "game/battle/projectiles/Bullet_Explosion.h"
#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/units/Pistol_RenderClose.h"
#include "game/battle/effects/Rotator.h"
#include "game/battle/units/ShowDirection.h"
#include "game/battle/effects/TextureAnim.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"

namespace game::battle {

void RegisterRangedTypes() {
    using host::TypeRegistry;
    // RegisterTypes has already made these two calls when it gets here; they are repeated so that
    // this function also works by itself.
    host::RegisterParticleTypes();
    host::RegisterRenderTypes();
    // The string is the lookup key and is independent of the class name, so renaming a class must
    // leave it alone or content that uses the old name no longer matches.
    TypeRegistry::Register<WeaponRanged>("WeaponRanged");
    TypeRegistry::Register<Arrow>("Arrow");
    TypeRegistry::Register<Bullet>("Bullet");
    TypeRegistry::Register<Bullet_Cannon>("Bullet_Cannon");
    TypeRegistry::Register<Bullet_Explosion>("Bullet_Explosion");
    TypeRegistry::Register<BasicPoolManager>("BasicPoolManager");
    TypeRegistry::Register<Particles_Manager>("Particles_Manager");
    TypeRegistry::Register<Rotator>("Rotator");
    TypeRegistry::Register<ShowDirection>("ShowDirection");
    TypeRegistry::Register<TextureAnim>("TextureAnim");
    TypeRegistry::Register<Pistol_RenderClose>("Pistol_RenderClose");
    TypeRegistry::Register<AnimatorSet>("AnimatorSet");
}

}  // namespace game::battle
