#pragma once
// A small battle scene for shooting tests: the battle controller, one pool per projectile kind
// holding the real projectile templates, an effect manager with four effects per set, and
// units built in code (capsule, kinematic body, unit behaviour) that stand still while no
// battle runs, so shots fly at them undisturbed.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "game/battle/projectiles/Arrow.h"
#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/projectiles/Bullet.h"
#include "game/battle/projectiles/Bullet_Cannon.h"
#include "game/battle/projectiles/Bullet_Explosion.h"
#include "game/battle/GameController.h"
#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/RegisterTypes.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "host/core/Host.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/ParticleSystem.h"

namespace ranged_test {

using namespace host;
using namespace game;
using Kind = WeaponRanged::RangedWeaponType;

constexpr float kDt = 1.0f / 60.0f;

// The template each kind's pool copies.
inline std::string TemplateOf(Kind k) {
    std::string tag = WeaponRanged::PoolTag(k);
    return "Projectiles/" + tag.substr(std::string("PoolManager_").size());
}

class RangedScene : public ::testing::Test {
protected:
    void SetUp() override {
        game::battle::RegisterTypes();
        world.MakeCurrent();
        world.random().Seed(7);
        GameObject& g = world.CreateObject("GameController");
        g.SetTag("GameController");
        gc = &g.AddComponent<GameController>();
        for (int i = 0; i < WeaponRanged::kKindCount; ++i) {
            Kind k = static_cast<Kind>(i);
            GameObject& p = world.CreateObject(WeaponRanged::PoolTag(k));
            p.SetTag(WeaponRanged::PoolTag(k));
            p.SetActive(false);
            auto& pool = p.AddComponent<BasicPoolManager>();
            pool.item = Resources::Load<Template>(TemplateOf(k));
            pools[i] = &pool;
            p.SetActive(true);
        }
        gc->poolManager_ArrowBow = pools[static_cast<int>(Kind::BOW)];
        gc->poolManager_ArrowCrossbow = pools[static_cast<int>(Kind::CROSSBOW)];

        GameObject& pmObj = world.CreateObject("Particles_Manager");
        pmObj.SetTag("Particles_Manager");
        pmObj.SetActive(false);
        effects = &pmObj.AddComponent<Particles_Manager>();
        std::vector<GameObject*>* sets[] = {&effects->PistolParticles, &effects->CannonParticles,
                                            &effects->GiantParticles, &effects->MuzzleParticles};
        for (auto* set : sets)
            for (int i = 0; i < 4; ++i) {
                GameObject& fx = world.CreateObject("fx", &pmObj.transform());
                fx.SetActive(false);
                auto& ps = fx.AddComponent<ParticleSystem>();
                ps.burstCount = 4;
                ps.startLifetime = 0.3f;
                ps.duration = 0.2f;
                set->push_back(&fx);
            }
        pmObj.SetActive(true);
    }

    BasicPoolManager& Pool(Kind k) { return *pools[static_cast<int>(k)]; }

    // A unit standing at `pos` facing `yaw` degrees (0 = +z, 90 = +x).
    PlayerMovement& Unit(const std::string& name, bool isPlayer, Vector3 pos, float yaw = 0.0f, float health = 100.0f) {
        GameObject& g = Body(name, pos, yaw);
        auto& cap = *g.GetComponent<CapsuleCollider>();
        cap.radius = 0.5f;
        cap.height = 2.0f;
        auto& pm = g.AddComponent<PlayerMovement>();
        pm.health = health;
        pm.damage = 10.0f;
        Enlist(g, pm, name, isPlayer);
        return pm;
    }

    // A shooting unit with a weapon of `kind` whose launch point is 1.2 above the unit and 0.6
    // ahead, or `startLocal` when given.
    WeaponRanged& Shooter(Kind kind, const std::string& name, bool isPlayer, Vector3 pos, float yaw = 0.0f,
                          Vector3 startLocal = Vector3(0, 1.2f, 0.6f), Quaternion startRot = Quaternion::identity()) {
        GameObject& g = Body(name, pos, yaw);
        GameObject& w = world.CreateObject("Weapon", &g.transform());
        GameObject& start = world.CreateObject("Start", &w.transform());
        start.transform().SetLocalPosition(startLocal);
        start.transform().SetLocalRotation(startRot);
        auto& weapon = w.AddComponent<WeaponRanged>();
        weapon.rangedWeaponType = kind;
        weapon.projectileStartTransform = &start.transform();
        auto& pm = g.AddComponent<PlayerMovement>();
        pm.damage = 10.0f;
        pm.weaponRanged = &weapon;
        Enlist(g, pm, name, isPlayer);
        return weapon;
    }

    // An inactive unit object at `pos` facing `yaw`: tagged, with a standing capsule and a
    // kinematic body.
    GameObject& Body(const std::string& name, Vector3 pos, float yaw) {
        GameObject& g = world.CreateObject(name);
        g.SetTag("Player");
        g.SetActive(false);
        g.transform().SetPositionAndRotation(pos, Quaternion::Euler(0, yaw, 0));
        g.AddComponent<CapsuleCollider>().center = Vector3(0, 1, 0);
        g.AddComponent<Rigidbody>().isKinematic = true;
        return g;
    }

    // Activates the unit and enters it in the roster on its side.
    void Enlist(GameObject& g, PlayerMovement& pm, const std::string& name, bool isPlayer) {
        infos.emplace_back();
        BotInfo& bi = infos.back();
        g.SetActive(true);
        bi = BotInfo(g);
        bi.isPlayer = isPlayer;
        pm.isPlayer = isPlayer;
        pm.playerBotInfo = &bi;
        gc->bots.Add(name, &bi);
    }

    // A shield bearer, its shield (named like the bearer, tagged "Shield") held 1.2 in front,
    // with room for `maxArrows`.
    PlayerMovement& ShieldBearer(const std::string& name, Vector3 pos, float yaw, int maxArrows) {
        PlayerMovement& pm = Unit(name, false, pos, yaw);
        pm.specialBotType = SpecialBotType::SHIELD;
        pm.specialBot_Shield.maxArrows = maxArrows;
        GameObject& shield = world.CreateObject(name, &pm.transform());
        shield.SetTag("Shield");
        shield.transform().SetLocalPosition(Vector3(0, 1.2f, 1.2f));
        shield.AddComponent<BoxCollider>().size = Vector3(1.2f, 1.6f, 0.2f);
        pm.specialBot_Shield.shield = &shield;
        return pm;
    }

    void Run(float seconds) {
        int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) world.Frame(kDt);
    }

    // The copies of a pool now in flight (active).
    int InFlight(Kind k) {
        int n = 0;
        for (auto& d : Pool(k).list) n += d.go && d.go->activeInHierarchy() ? 1 : 0;
        return n;
    }

    World world;
    GameController* gc = nullptr;
    BasicPoolManager* pools[WeaponRanged::kKindCount] = {};
    Particles_Manager* effects = nullptr;
    std::deque<BotInfo> infos;  // stable addresses for the roster
};

}  // namespace ranged_test
