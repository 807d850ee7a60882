#pragma once
// The battle's short effects: fixed sets of pre-placed particle effects (pistol flash, cannon
// smoke, giant ground hit, muzzle flash, the puff of dust where a blow or a shot lands, the dust
// a falling body raises). A request plays the first idle effect of its set at
// the asked place; when every effect of the set is still playing the request is dropped, so
// the sets never grow and a battle never allocates for effects.
#include <vector>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/render/ParticleSystem.h"

namespace game {

// One effect of a set.
struct ParticlesValues {
    host::GameObject* thisGO = nullptr;
    host::Transform* thisTransform = nullptr;
    host::ParticleSystem* thisParticle = nullptr;
};

class Particles_Manager : public host::Component {
public:
    // Authored effect objects, each with a particle system on it or below it.
    std::vector<host::GameObject*> PistolParticles;
    std::vector<host::GameObject*> CannonParticles;
    std::vector<host::GameObject*> GiantParticles;
    std::vector<host::GameObject*> MuzzleParticles;
    std::vector<host::GameObject*> HitParticles;
    std::vector<host::GameObject*> FallParticles;
    // Built on creation, one per authored object, in the same order.
    std::vector<ParticlesValues> RifleParticlesValues;
    std::vector<ParticlesValues> CannonParticleValues;
    std::vector<ParticlesValues> GiantParticlesValues;
    std::vector<ParticlesValues> MuzzleParticlesValues;
    std::vector<ParticlesValues> HitParticlesValues;
    std::vector<ParticlesValues> FallParticlesValues;

    static void Describe(host::TypeBuilder<Particles_Manager>& t);

    void Awake() override;

    void PlayPistolParticle(host::Transform& pointer);
    void PlayCannonParticle(host::Transform& pointer);
    void PlayMuzzleParticle(host::Transform& pointer);
    void PlayGiantParticle(host::Vector3 position);
    // Where damage lands on a unit (a blow, a shot): a puff of dust, so hits read from afar.
    void PlayHitParticle(host::Vector3 position);
    // Where a unit falls: dust off the ground.
    void PlayFallParticle(host::Vector3 position);

private:
    static void Build(const std::vector<host::GameObject*>& from, std::vector<ParticlesValues>& to);
    // The first idle effect of the set, or none when all of them play.
    static ParticlesValues* FirstIdle(std::vector<ParticlesValues>& set);
    static void Play(std::vector<ParticlesValues>& set, host::Vector3 position, const host::Quaternion* rotation);
};

}  // namespace game
