// The authored battle parts: every pool under its tag with its free stock, and the effect sets.
#include "RangedScene.h"
#include "game/battle/effects/RangedBattleParts.h"

namespace ranged_test {
namespace {

// The world starts with nothing but a controller, so each pool and effect set found by tag below
// can only have come from the one SpawnRangedBattleParts call.
TEST(RangedContent, BattlePartsHoldEveryPoolWithAFreeStockAndFourEffectSets) {
    game::battle::RegisterTypes();
    World world;
    world.MakeCurrent();
    GameObject& g = world.CreateObject("GameController");
    g.SetTag("GameController");
    auto& gc = g.AddComponent<GameController>();
    // This is an assert because the lookups below rest on the spawned parts being there.
    ASSERT_NE(SpawnRangedBattleParts(&gc), nullptr);
    for (int i = 0; i < WeaponRanged::kKindCount; ++i) {
        const char* tag = WeaponRanged::PoolTag(static_cast<Kind>(i));
        GameObject* p = GameObject::FindWithTag(tag);
        ASSERT_NE(p, nullptr) << tag;
        auto* pool = p->GetComponent<BasicPoolManager>();
        ASSERT_NE(pool, nullptr) << tag;
        // The stock is compared with the pool's own startNumber, so the authored number can change
        // without touching this test.
        EXPECT_EQ(pool->list.size(), static_cast<size_t>(pool->startNumber)) << tag;
        for (auto& d : pool->list) {
            EXPECT_FALSE(d.go->activeInHierarchy()) << tag << ": the stock must start free";
            // A pooled copy must carry at least one of the four projectile behaviours; with all
            // four pointers null, a shot would have nothing to drive it.
            EXPECT_TRUE(d.arrow || d.bullet || d.bulletCannon || d.bulletExplosion) << tag;
        }
    }
    EXPECT_EQ(gc.poolManager_ArrowBow, GameObject::FindWithTag("PoolManager_ArrowBow")->GetComponent<BasicPoolManager>());
    EXPECT_NE(gc.poolManager_ArrowCrossbow, nullptr);
    auto* pm = GameObject::FindWithTag("Particles_Manager")->GetComponent<Particles_Manager>();
    ASSERT_NE(pm, nullptr);
    for (auto* set : {&pm->RifleParticlesValues, &pm->CannonParticleValues, &pm->GiantParticlesValues,
                      &pm->MuzzleParticlesValues}) {
        // Four is a lower bound, so a set may be authored larger.
        EXPECT_GE(set->size(), 4u);
        for (auto& v : *set) EXPECT_NE(v.thisParticle, nullptr);
    }
}

}  // namespace
}  // namespace ranged_test
