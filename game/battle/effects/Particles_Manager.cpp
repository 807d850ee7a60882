/*
 * Plays short effects from six sets of scene objects. Awake must run first: it turns each authored
 * list into records with the pointers looked up once, and until then the sets are empty and
 * requests do nothing. Each public call picks a set and goes through Play, which takes a record
 * from FirstIdle, places it and starts it.
 */
#include "game/battle/effects/Particles_Manager.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace game {

using host::GameObject;
using host::ParticleSystem;
using host::Quaternion;
using host::Transform;
using host::Vector3;

void Particles_Manager::Describe(host::TypeBuilder<Particles_Manager>& t) {
    t.field("PistolParticles", &Particles_Manager::PistolParticles)
        .field("CannonParticles", &Particles_Manager::CannonParticles)
        .field("GiantParticles", &Particles_Manager::GiantParticles)
        .field("MuzzleParticles", &Particles_Manager::MuzzleParticles)
        .field("HitParticles", &Particles_Manager::HitParticles)
        .field("FallParticles", &Particles_Manager::FallParticles);
}

void Particles_Manager::Build(const std::vector<GameObject*>& from, std::vector<ParticlesValues>& to) {
    to.clear();
    to.reserve(from.size());
    for (GameObject* g : from) {
        ParticlesValues v;
        if (g) {
            v.thisGO = g;
            v.thisTransform = &g->transform();
            v.thisParticle = g->GetComponentInChildren<ParticleSystem>(true);
            if (!v.thisParticle) host::Log::Line("Particles_Manager: effect " + g->name + " has no particle system");
        } else {
            // The blank record is still added, which keeps both lists in step; FirstIdle skips it.
            host::Log::Line("Particles_Manager: an effect slot is empty");
        }
        to.push_back(v);
    }
}

void Particles_Manager::Awake() {
    // The pistol list fills the rifle set, the one PlayPistolParticle draws from.
    Build(PistolParticles, RifleParticlesValues);
    Build(CannonParticles, CannonParticleValues);
    Build(GiantParticles, GiantParticlesValues);
    Build(MuzzleParticles, MuzzleParticlesValues);
    Build(HitParticles, HitParticlesValues);
    Build(FallParticles, FallParticlesValues);
}

// No busy flag is kept: an effect is available again as soon as its particle system stops playing.
// A record with a particle system also has its object and transform, so Play uses all three
// unchecked.
ParticlesValues* Particles_Manager::FirstIdle(std::vector<ParticlesValues>& set) {
    for (ParticlesValues& v : set)
        if (v.thisParticle && !v.thisParticle->isPlaying()) return &v;
    return nullptr;
}

// A null `rotation` leaves the effect turned as it already is.
void Particles_Manager::Play(std::vector<ParticlesValues>& set, Vector3 position, const Quaternion* rotation) {
    ParticlesValues* v = FirstIdle(set);
    if (!v) return;  // every effect of the set is busy: this one is dropped
    // The object is switched on and moved before it plays, so the effect starts at the new place.
    // Nothing here switches it off again.
    v->thisGO->SetActive(true);
    if (rotation)
        v->thisTransform->SetPositionAndRotation(position, *rotation);
    else
        v->thisTransform->SetPosition(position);
    v->thisParticle->Play();
}

void Particles_Manager::PlayPistolParticle(Transform& pointer) {
    // Held in a local because Play takes an address, which it uses only during the call.
    Quaternion r = pointer.rotation();
    Play(RifleParticlesValues, pointer.position(), &r);
}

void Particles_Manager::PlayCannonParticle(Transform& pointer) {
    Quaternion r = pointer.rotation();
    Play(CannonParticleValues, pointer.position(), &r);
}

void Particles_Manager::PlayMuzzleParticle(Transform& pointer) {
    Quaternion r = pointer.rotation();
    Play(MuzzleParticlesValues, pointer.position(), &r);
}

void Particles_Manager::PlayGiantParticle(Vector3 position) { Play(GiantParticlesValues, position, nullptr); }

void Particles_Manager::PlayHitParticle(Vector3 position) { Play(HitParticlesValues, position, nullptr); }

void Particles_Manager::PlayFallParticle(Vector3 position) { Play(FallParticlesValues, position, nullptr); }

}  // namespace game
