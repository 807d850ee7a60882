/*
 * Runs particle effects: each system emits into a fixed block of storage, ages and moves its live
 * particles, and reports their colour and size from their age. A system joins its world's
 * ParticleWorld when enabled and leaves it when disabled or destroyed, and Animate steps those
 * registered. The first `count_` entries of the storage are the live ones; code that emits or
 * removes particles keeps them packed at the front. Playing and emitting are separate states, so a
 * system whose emission has ended goes on until its last particle dies.
 */
#include "host/render/ParticleSystem.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace host {

const std::vector<std::pair<std::string, int>>* EnumNames<ParticleShape>::get() {
    static const std::vector<std::pair<std::string, int>> v = {{"Point", 0}, {"Cone", 1}, {"Sphere", 2}};
    return &v;
}
const std::vector<std::pair<std::string, int>>* EnumNames<ParticleRenderMode>::get() {
    static const std::vector<std::pair<std::string, int>> v = {{"Billboard", 0}, {"Mesh", 1}};
    return &v;
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startSizeRandom", &ParticleSystem::startSizeRandom)
        .field("startColor", &ParticleSystem::startColor)
        .field("sizeAtEnd", &ParticleSystem::sizeAtEnd)
        .field("alphaAtEnd", &ParticleSystem::alphaAtEnd)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("inheritVelocity", &ParticleSystem::inheritVelocity)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("burstTime", &ParticleSystem::burstTime)
        .field("shape", &ParticleSystem::shape)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("renderMode", &ParticleSystem::renderMode)
        .field("texture", &ParticleSystem::texture)
        .field("mesh", &ParticleSystem::mesh)
        .field("randomSeed", &ParticleSystem::randomSeed);
    // Play, Stop and Clear are overloaded, so the casts pick the versions without arguments.
    t.op("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
        .op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop))
        .op("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
}

void RegisterParticleTypes() { TypeRegistry::Register<ParticleSystem>("ParticleSystem"); }

// Brings the storage in line with `maxParticles`, which may change between calls. Shrinking drops
// the live particles past the new end, and `count_` must follow so that it never points beyond the
// storage.
void ParticleSystem::EnsureStorage() {
    if (maxParticles < 0) {
        Log::Line("ParticleSystem " + gameObject().name + ": maxParticles below 0, using 0");
        maxParticles = 0;
    }
    if (particles_.size() == static_cast<size_t>(maxParticles)) return;
    particles_.resize(static_cast<size_t>(maxParticles));
    if (count_ > maxParticles) count_ = maxParticles;
}

void ParticleSystem::Awake() {
    EnsureStorage();
    ParticleWorld& w = gameObject().world().System<ParticleWorld>();
    // A seed other than 0 makes the effect draw the same random sequence each time; 0 takes the
    // next seed from the world.
    rng_.Seed(randomSeed != 0 ? static_cast<uint64_t>(randomSeed) : w.NextSeed());
}

void ParticleSystem::OnEnable() {
    // Add does not look for duplicates, so this flag is what keeps a system from being stepped
    // twice a frame.
    if (!registered_) {
        gameObject().world().System<ParticleWorld>().Add(*this);
        registered_ = true;
    }
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    StopSelf(true);
    if (registered_) {
        // The world may no longer have a ParticleWorld, so this looks for one and does without it
        // if none is found.
        if (ParticleWorld* w = gameObject().world().FindSystem<ParticleWorld>()) w->Remove(*this);
        registered_ = false;
    }
}

void ParticleSystem::PlaySelf() {
    // A system that has stopped emitting but still has live particles counts as playing, so it
    // can't be started again until they are gone or it is stopped.
    if (playing_) return;
    if (!isActiveAndEnabled()) {
        Log::Line("ParticleSystem " + gameObject().name + ": cannot play while inactive");
        return;
    }
    EnsureStorage();
    playing_ = true;
    emitting_ = true;
    hasLastPosition_ = false;  // a fresh play: no motion measured yet (it may have been moved)
    delayLeft_ = startDelay > 0.0f ? startDelay : 0.0f;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    burstDone_ = false;
}

// Without `clear` the live particles stay and fly on, because Simulate moves them whatever the two
// flags say.
void ParticleSystem::StopSelf(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) count_ = 0;
}

namespace {
template <class F>
void ForSubtree(ParticleSystem& root, bool withChildren, F&& f) {
    if (!withChildren) {
        f(root);
        return;
    }
    // Pooled effects are played many times a frame in a big battle: the subtree's list reuses
    // one buffer (taken out while in use, so a nested call would make its own).
    static std::vector<ParticleSystem*> spare;
    std::vector<ParticleSystem*> list;
    list.swap(spare);
    root.gameObject().GetComponentsInChildren(true, list);
    for (ParticleSystem* s : list) f(*s);
    list.clear();
    spare.swap(list);
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
    ForSubtree(*this, withChildren, [](ParticleSystem& s) {
        // Inactive children are passed over here, which spares the log line PlaySelf would write
        // for each.
        if (s.isActiveAndEnabled()) s.PlaySelf();
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSubtree(*this, withChildren, [clear](ParticleSystem& s) { s.StopSelf(clear); });
}

void ParticleSystem::Clear(bool withChildren) {
    // Only the particles go; playing and emission carry on as they were.
    ForSubtree(*this, withChildren, [](ParticleSystem& s) { s.count_ = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || count_ > 0) return true;
    if (!withChildren) return false;
    for (ParticleSystem* s : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (s->playing_ || s->count_ > 0) return true;
    return false;
}

// Works without Play. A count of 0 or less does nothing, and particles that find the storage full
// are dropped silently.
void ParticleSystem::Emit(int count) {
    EnsureStorage();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (count_ >= static_cast<int>(particles_.size())) return;
    const Transform& tr = transform();
    Vector3 localPos, localDir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Cone: {
            // A point on the disc, and a direction tilted from forward by up to the cone angle.
            float a = rng_.Range(0.0f, 360.0f) * Mathf::Deg2Rad;
            // The root spreads the points evenly over the disc's area. A draw of 0.25 gives half
            // the radius, and the inner half of the radius holds just a quarter of the area.
            float r = shapeRadius * Mathf::Sqrt(rng_.Value());
            localPos = Vector3(Mathf::Cos(a) * r, Mathf::Sin(a) * r, 0.0f);
            float tilt = rng_.Range(0.0f, shapeAngle) * Mathf::Deg2Rad;
            float spin = rng_.Range(0.0f, 360.0f) * Mathf::Deg2Rad;
            localDir = Vector3(Mathf::Sin(tilt) * Mathf::Cos(spin), Mathf::Sin(tilt) * Mathf::Sin(spin), Mathf::Cos(tilt));
            break;
        }
        case ParticleShape::Sphere: {
            Vector3 d;
            // Draws from a cube until the point falls in the unit ball, which favours no
            // direction; points in the cube's corners would otherwise crowd the diagonals. A point
            // too near the centre is drawn again because it has no usable direction.
            do {
                d = Vector3(rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f));
            } while (d.sqrMagnitude() > 1.0f || d.sqrMagnitude() < 1e-6f);
            localPos = d * shapeRadius;
            localDir = d.normalized();
            break;
        }
    }
    Quaternion rot = tr.rotation();
    Particle& p = particles_[static_cast<size_t>(count_++)];
    // The emitter's scale stretches where particles start, but not how fast they leave.
    p.position = tr.position() + rot * Vector3::Scale(localPos, tr.lossyScale());
    p.velocity = rot * localDir * startSpeed + emitterVelocity_ * inheritVelocity;
    p.age = 0.0f;
    p.lifetime = startLifetime;
    // With a spread of 0.2 a start size of 2 comes out between 1.6 and 2.4. No random number is
    // drawn when the spread is 0.
    float vary = startSizeRandom > 0.0f ? rng_.Range(-startSizeRandom, startSizeRandom) : 0.0f;
    p.startSize = startSize * (1.0f + vary);
    p.rotation = rng_.Range(0.0f, 360.0f);
}

void ParticleSystem::Simulate(float dt) {
    // This also keeps the division by `dt` below from meeting zero.
    if (dt <= 0.0f) return;
    if (inheritVelocity != 0.0f) {
        Vector3 here = transform().position();
        // The first step after a play has no earlier position to compare with, so the velocity is
        // zero and a jump made before the play is not passed on to the particles.
        emitterVelocity_ = hasLastPosition_ ? (here - lastPosition_) / dt : Vector3();
        lastPosition_ = here;
        hasLastPosition_ = true;
    }
    // Particles first, so a particle emitted in this step starts at age 0.
    const Vector3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap, and `i` stays put so that this one is stepped
            // too. The order of the particles is not kept.
            p = particles_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        float left = dt;
        if (delayLeft_ > 0.0f) {
            float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        // A burst at the very start of emission goes out in the step that ends the delay,
        // even when the delay used up the whole step.
        if (delayLeft_ <= 0.0f && !burstDone_ && cycleTime_ >= burstTime) {
            burstDone_ = true;
            Emit(burstCount);
        }
        // A long frame may cross cycle ends; each crossing starts the next cycle (looping) or
        // ends emission.
        while (left > 0.0f && emitting_) {
            float cycle = duration > 0.0f ? duration : 0.0f;
            // Stops at the end of the cycle. With a duration of 1, 0.9 already gone and 0.25 left,
            // this pass takes 0.1 and the next cycle gets the other 0.15.
            float step = std::min(left, cycle - cycleTime_);
            // The remainder is negative if `duration` was lowered during play to less than the
            // time already spent.
            if (step < 0.0f) step = 0.0f;
            cycleTime_ += step;
            left -= step;
            if (!burstDone_ && cycleTime_ >= burstTime) {
                burstDone_ = true;
                Emit(burstCount);
            }
            if (rateOverTime > 0.0f) {
                // The fraction is carried over, so low rates still emit. At 10 a second and steps
                // of 0.016 each step adds 0.16; the seventh reaches 1.12, emits one and keeps
                // 0.12.
                rateCarry_ += rateOverTime * step;
                int n = static_cast<int>(rateCarry_);
                rateCarry_ -= static_cast<float>(n);
                Emit(n);
            }
            if (cycleTime_ >= cycle) {
                // A cycle of no length uses up no time, so looping on it would never leave this
                // loop; it ends emission instead.
                if (looping && cycle > 0.0f) {
                    cycleTime_ = 0.0f;
                    burstDone_ = false;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.normalizedAge());
    Color c = startColor;
    // The factor runs from 1 at birth to `alphaAtEnd` at death, on top of the start colour's own
    // alpha. With an end of 0, a quarter of the way through leaves 0.75.
    c.a *= 1.0f + (alphaAtEnd - 1.0f) * t;
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.normalizedAge());
    return p.startSize * (1.0f + (sizeAtEnd - 1.0f) * t);
}

void ParticleWorld::Animate(float dt) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Simulate(dt);
}

int ParticleWorld::liveParticles() const {
    int n = 0;
    for (ParticleSystem* s : systems_) n += s->particleCount();
    return n;
}

// The list holds plain pointers, so a destroyed system has to leave it before the next Animate.
// Other kinds of component fail the cast and are ignored.
void ParticleWorld::ComponentDestroyed(Component& c) {
    if (auto* s = dynamic_cast<ParticleSystem*>(&c)) Remove(*s);
}

void ParticleWorld::Add(ParticleSystem& s) { systems_.push_back(&s); }

// Does nothing for a system that isn't listed, so being disabled and then destroyed is fine.
// Erasing keeps the others in their order.
void ParticleWorld::Remove(ParticleSystem& s) {
    auto it = std::find(systems_.begin(), systems_.end(), &s);
    if (it != systems_.end()) systems_.erase(it);
}

}  // namespace host
