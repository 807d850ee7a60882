#pragma once
// Particle effects: muzzle flashes, smoke puffs, blasts, sparks.
//
// A ParticleSystem component emits particles from its object's placement and simulates them
// in a plain array it owns (world space, sized to `maxParticles` on creation and again only if
// that limit is changed, so playing and emitting never allocate). The ParticleWorld system advances every active system once per
// frame by the frame's game time, after the per-frame step and the routines; a renderer draws
// what it finds there (billboards, or copies of a small mesh), and a headless run simulates
// exactly the same timing, so what is playing and for how long does not depend on drawing.
//
// Timing of one play:
//
//   Play() ── startDelay ──> emitting for `duration` s (burst at burstTime, rateOverTime)
//                             ├─ looping: starts the next cycle
//                             └─ else: stops emitting; isPlaying() stays true until the
//                                      last particle has died (at most startLifetime later)
//
// Stop() ends emission and isPlaying() at once; particles already out live their lives unless
// the stop clears them. Deactivating the object stops and clears it: an inactive effect is
// never playing. Each system draws from its own seeded generator, so effects never disturb the
// battle's random sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/core/Random.h"
#include "host/core/World.h"
#include "host/math/Math.h"

namespace host {

enum class ParticleShape : int {
    Point = 0,   // every particle from the object's position along its forward (+z)
    Cone = 1,    // from a disc of `shapeRadius` facing forward, within `shapeAngle` of forward
    Sphere = 2,  // from inside a ball of `shapeRadius`, outward
};

enum class ParticleRenderMode : int {
    Billboard = 0,  // a camera-facing quad per particle
    Mesh = 1,       // a copy of `mesh` per particle (chips, shards, debris)
};

template <>
struct EnumNames<ParticleShape> {
    static const std::vector<std::pair<std::string, int>>* get();
};
template <>
struct EnumNames<ParticleRenderMode> {
    static const std::vector<std::pair<std::string, int>>* get();
};

// One live particle. Plain data, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float rotation = 0.0f;  // degrees about the view direction (billboards) or forward (meshes)

    float normalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // Authored.
    float duration = 1.0f;  // seconds of emission per cycle
    bool looping = false;
    bool playOnAwake = false;  // play each time the object becomes active
    float startDelay = 0.0f;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float startSizeRandom = 0.0f;  // each particle's size varies by up to this fraction, both ways
    Color startColor = Color::white();
    float sizeAtEnd = 1.0f;   // size multiplier at the end of a particle's life (linear)
    float alphaAtEnd = 1.0f;  // alpha multiplier at the end of a particle's life (linear)
    float gravityModifier = 0.0f;  // 1 = falls like a dropped stone (9.81 down)
    // The share of the emitter's own velocity each new particle keeps: 1 for a jet that flies
    // with what emits it (a flyer's breath stays a cone from its mouth, not a trail behind it).
    float inheritVelocity = 0.0f;
    int maxParticles = 100;
    float rateOverTime = 0.0f;  // particles per second while emitting
    int burstCount = 0;         // particles emitted at once, `burstTime` into each cycle
    float burstTime = 0.0f;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // degrees, cone half-angle
    float shapeRadius = 0.1f;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    std::string texture;  // content path of the billboard picture, empty for a plain quad
    std::string mesh;     // content path or primitive name of the mesh, for Mesh mode
    int randomSeed = 0;   // 0: a seed of its own, fixed by creation order

    static void Describe(TypeBuilder<ParticleSystem>& t);

    // Starts a play from the beginning; on a system already playing, nothing.
    void Play(bool withChildren);
    void Play() { Play(true); }
    // Ends emission now. With `clear` the live particles go too.
    void Stop(bool withChildren, bool clear = false);
    void Stop() { Stop(true, false); }
    // Removes every live particle; emission (if any) goes on.
    void Clear(bool withChildren);
    void Clear() { Clear(true); }
    // Emits `count` particles now, whether playing or not (as far as maxParticles allows).
    void Emit(int count);

    // From Play until Stop, or until a non-looping play has emitted and its particles are gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && count_ == 0; }
    // This system or one below it still playing or holding particles.
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }
    int particleCount() const { return count_; }
    const Particle* particles() const { return particles_.data(); }
    // Colour and size of a live particle at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Advances emission and particles by `dt` seconds (the ParticleWorld calls it every frame).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureStorage();  // sizes the particle array to maxParticles (only when it changed)
    void EmitOne();
    void PlaySelf();
    void StopSelf(bool clear);

    std::vector<Particle> particles_;  // first count_ are live
    int count_ = 0;
    RandomGenerator rng_;
    float delayLeft_ = 0.0f;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool burstDone_ = false;
    bool playing_ = false;
    Vector3 lastPosition_;      // the emitter's place at the last step, for inheritVelocity
    Vector3 emitterVelocity_;
    bool hasLastPosition_ = false;
    bool emitting_ = false;
    bool registered_ = false;
};

// The world's active particle systems, advanced once a frame (in the animation phase).
class ParticleWorld : public WorldSystem {
public:
    int order() const override { return 50; }
    void Animate(float dt) override;
    void ComponentDestroyed(Component& c) override;

    const std::vector<ParticleSystem*>& systems() const { return systems_; }
    int liveParticles() const;

    void Add(ParticleSystem& s);
    void Remove(ParticleSystem& s);
    uint32_t NextSeed() { return ++seeds_; }

private:
    std::vector<ParticleSystem*> systems_;
    uint32_t seeds_ = 0;
};

// Makes ParticleSystem known to content by name.
void RegisterParticleTypes();

}  // namespace host
