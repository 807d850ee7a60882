#include "game/battle/RangedTypes.h"

#include "game/battle/AnimatorSet.h"
#include "game/battle/Arrow.h"
#include "game/battle/BasicPoolManager.h"
#include "game/battle/Bullet.h"
#include "game/battle/Bullet_Cannon.h"
#include "game/battle/Bullet_Explosion.h"
#include "game/battle/Particles_Manager.h"
#include "game/battle/Pistol_RenderClose.h"
#include "game/battle/Rotator.h"
#include "game/battle/ShowDirection.h"
#include "game/battle/TextureAnim.h"
#include "game/battle/WeaponRanged.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"

namespace game::battle {

void RegisterRangedTypes() {
    using host::TypeRegistry;
    host::RegisterParticleTypes();
    host::RegisterRenderTypes();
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
