// Particle systems: play and stop timing, emission counts, limits, activation, and that the
// headless frame keeps the same timing a drawn one would.
#include <gtest/gtest.h>

#include "host/core/Host.h"
#include "host/render/ParticleSystem.h"

using namespace host;

namespace {

// Steps particle systems through whole world frames of fixed length and checks counts, flags and
// positions against values worked out by hand. Tests set a system's public fields, call Play, then
// let World::Frame advance it, since Play by itself emits nothing. The fixture's world owns the
// objects, so systems made in one test live together until destroyed or deactivated. Lifetimes are
// often set far beyond the time simulated, so that the live count equals the number emitted.
constexpr float kDt = 0.125f;  // exact in binary, so frame counts below are exact

class Particles : public ::testing::Test {
protected:
    ParticleSystem& Make(const char* name = "fx") {
        GameObject& g = world.CreateObject(name);
        return g.AddComponent<ParticleSystem>();
    }
    // Runs frames until `done` or `limit` frames; returns the frames run.
    template <class F>
    int RunUntil(F done, int limit = 1000) {
        // The condition is tested before each frame, so one that already holds costs none. Running
        // out returns the limit, which for the default of 1000 matches no expected count.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            world.Frame(kDt);
        }
        return limit;
    }
    World world;
};

TEST_F(Particles, OneShotBurstPlaysUntilItsLastParticleDies) {
    // The 9 is one frame that emits the burst plus 1.0 / 0.125 = 8 frames of ageing. The 16 is 2.0
    // / 0.125, the particles being long dead by then. The 10 fits a burst in the second frame,
    // when 0.25 seconds have passed, plus the same 8.
    struct Case {
        float duration, lifetime, delay;
        int framesPlaying;  // frames until isPlaying turns false
    };
    // Emission ends after `delay + duration`; the burst at time 0 lives `lifetime` more.
    const Case cases[] = {
        {0.5f, 1.0f, 0.0f, 9},    // particles outlive emission
        {2.0f, 0.5f, 0.0f, 16},   // emission outlives particles
        {0.5f, 1.0f, 0.25f, 10},  // the delay shifts everything
    };
    for (const Case& c : cases) {
        ParticleSystem& ps = Make();
        ps.duration = c.duration;
        ps.startLifetime = c.lifetime;
        ps.startDelay = c.delay;
        ps.burstCount = 5;
        // Kept above the burst of 5, so the limit does not cut it.
        ps.maxParticles = 10;
        ps.Play();
        EXPECT_TRUE(ps.isPlaying());
        EXPECT_EQ(ps.particleCount(), 0) << "nothing is emitted before the first step";
        world.Frame(kDt);
        // With the 0.25 delay, one frame of 0.125 is too early for the burst.
        EXPECT_EQ(ps.particleCount(), c.delay > kDt ? 0 : 5);
        // The 1 is the frame already run above.
        int frames = 1 + RunUntil([&] { return !ps.isPlaying(); });
        EXPECT_EQ(frames, c.framesPlaying) << "duration " << c.duration << " lifetime " << c.lifetime;
        EXPECT_EQ(ps.particleCount(), 0);
        EXPECT_TRUE(ps.isStopped());
        // A finished system plays again from the start.
        ps.Play();
        world.Frame(kDt);
        EXPECT_TRUE(ps.isPlaying());
        world.Destroy(ps.gameObject());
        // Gives the world a frame after Destroy without moving time on, before the next case makes
        // its system.
        world.Frame(0.0f);
    }
}

TEST_F(Particles, PlayOnAPlayingSystemDoesNotRestartIt) {
    ParticleSystem& ps = Make();
    ps.duration = 1.0f;
    ps.burstCount = 3;
    ps.Play();
    world.Frame(kDt);
    world.Frame(kDt);
    // A restart would put the time back to 0; it has to stay at 0.25.
    ps.Play();
    EXPECT_FLOAT_EQ(ps.time(), 2 * kDt);
    world.Frame(kDt);
    EXPECT_EQ(ps.particleCount(), 3) << "a second Play gave a second burst";
}

TEST_F(Particles, RateOverTimeEmitsExactlyAcrossFramesAndLongFrames) {
    ParticleSystem& ps = Make();
    ps.duration = 1.0f;
    ps.looping = true;
    ps.rateOverTime = 20.0f;  // 2.5 per frame: fractions carry over
    // Nothing dies during the test, so the live count is the total emitted.
    ps.startLifetime = 100.0f;
    ps.maxParticles = 1000;
    ps.Play();
    for (int i = 0; i < 8; ++i) world.Frame(kDt);
    // 8 frames of 2.5 make 20; dropping the fraction in each frame would give 16.
    EXPECT_EQ(ps.particleCount(), 20);
    // One long step crossing two cycle ends of a looping system keeps the rate.
    ps.Simulate(2.0f);
    // The 2-second step adds 20 * 2 = 40 to the 20 already there.
    EXPECT_EQ(ps.particleCount(), 60);
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(Particles, StopEndsPlayAtOnceAndClearingRemovesParticles) {
    ParticleSystem& ps = Make();
    ps.looping = true;
    // 1.25 particles a frame, so about 6 are alive after five frames, and the 5-second lifetime
    // outlasts the test.
    ps.rateOverTime = 10.0f;
    ps.startLifetime = 5.0f;
    ps.Play();
    for (int i = 0; i < 5; ++i) world.Frame(kDt);
    int live = ps.particleCount();
    ASSERT_GT(live, 0);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    world.Frame(kDt);
    EXPECT_EQ(ps.particleCount(), live) << "stopped without clearing: particles live their lives";
    EXPECT_TRUE(ps.IsAlive());
    // Works on a system that has already stopped: the plain Stop above left its particles, this
    // one removes them at once.
    ps.Stop(true, true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(Particles, EmissionNeverExceedsMaxParticlesNorGrowsStorage) {
    ParticleSystem& ps = Make();
    ps.maxParticles = 4;
    ps.burstCount = 10;
    ps.startLifetime = 10.0f;
    ps.Play();
    // Taken after Play and compared at the end: storage that grew by reallocating would normally
    // show a different address.
    const Particle* storage = ps.particles();
    world.Frame(kDt);
    // The burst of 10 already filled all 4 places, so this request adds nothing.
    ps.Emit(3);
    EXPECT_EQ(ps.particleCount(), 4);
    EXPECT_EQ(ps.particles(), storage);
}

TEST_F(Particles, DeactivatingStopsAndClearsAndPlayOnAwakeReplaysOnActivation) {
    GameObject& g = world.CreateObject("fx");
    g.SetActive(false);  // as a template copy: authored first, then activated
    ParticleSystem& ps = g.AddComponent<ParticleSystem>();
    ps.playOnAwake = true;
    ps.burstCount = 2;
    ps.startLifetime = 10.0f;
    g.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    world.Frame(kDt);
    EXPECT_EQ(ps.particleCount(), 2);
    ps.gameObject().SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
    // Checked without a frame in between, so clearing has to happen during SetActive itself.
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Play();  // inactive: refused
    EXPECT_FALSE(ps.isPlaying());
    world.Frame(kDt);
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    world.Frame(kDt);
    // Two and not four: the replay starts from an empty system.
    EXPECT_EQ(ps.particleCount(), 2);
}

TEST_F(Particles, PlayAndStopReachChildSystems) {
    ParticleSystem& root = Make("root");
    // Parenting to the root's transform is what lets Play and Stop on the root reach this system.
    GameObject& child = world.CreateObject("smoke", &root.transform());
    ParticleSystem& sub = child.AddComponent<ParticleSystem>();
    root.Play();
    EXPECT_TRUE(sub.isPlaying());
    root.Stop();
    EXPECT_FALSE(sub.isPlaying());
    // Passing false keeps the call to the root, so the child stays stopped.
    root.Play(false);
    EXPECT_TRUE(root.isPlaying());
    EXPECT_FALSE(sub.isPlaying());
}

TEST_F(Particles, ParticlesStartAtTheEmitterAndMoveWithGravity) {
    ParticleSystem& ps = Make();
    ps.transform().SetPosition(Vector3(1, 2, 3));
    ps.shape = ParticleShape::Point;
    // Without a starting speed, any movement comes from gravity.
    ps.startSpeed = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.burstCount = 1;
    ps.startLifetime = 10.0f;
    ps.sizeAtEnd = 0.0f;
    ps.alphaAtEnd = 0.0f;
    ps.Play();
    world.Frame(kDt);
    ASSERT_EQ(ps.particleCount(), 1);
    Particle p = ps.particles()[0];
    EXPECT_EQ(p.position, Vector3(1, 2, 3)) << "a particle emitted in a step starts there";
    // 40 frames are 5 seconds, half of the 10-second lifetime, so size and alpha on their way to 0
    // should both read 0.5. The limit on the fall is loose: at 9.8 units per second squared it
    // would be about 122 units, and 10 are asked for.
    for (int i = 0; i < 40; ++i) world.Frame(kDt);
    p = ps.particles()[0];
    EXPECT_LT(p.position.y, 2.0f - 10.0f);
    EXPECT_NEAR(ps.SizeOf(p), 0.5f, 1e-4f);
    EXPECT_NEAR(ps.ColorOf(p).a, 0.5f, 1e-4f);
}

TEST_F(Particles, NewParticlesKeepTheirShareOfTheEmittersVelocity) {
    // An emitter moving 2 units a frame (16 a second) along x, shooting along its forward (z).
    for (float inherit : {0.0f, 0.5f, 1.0f}) {
        ParticleSystem& ps = Make();
        ps.shape = ParticleShape::Point;
        ps.startSpeed = 3.0f;
        ps.startLifetime = 10.0f;
        ps.rateOverTime = 1.0f / kDt;  // one a frame
        ps.looping = true;
        ps.inheritVelocity = inherit;
        ps.Play();
        for (int i = 0; i < 4; ++i) {
            // Moved before each frame, so the system sees 2 units per 0.125 seconds; with a share
            // of 0.5 the later particles should carry 8 along x.
            ps.transform().SetPosition(Vector3(2.0f * static_cast<float>(i), 0, 0));
            world.Frame(kDt);
        }
        ASSERT_GE(ps.particleCount(), 2);
        // The first one came before any motion was seen; the later ones carry it.
        const Particle& later = ps.particles()[ps.particleCount() - 1];
        EXPECT_NEAR(later.velocity.x, 16.0f * inherit, 1e-3f) << inherit;
        EXPECT_NEAR(later.velocity.z, 3.0f, 1e-3f) << inherit;
        // Stops and clears this system, since it stays in the same world during the next pass.
        ps.gameObject().SetActive(false);
    }
}

TEST_F(Particles, EffectsNeitherDisturbTheWorldRandomSequenceNorDependOnIt) {
    auto run = [](uint64_t worldSeed, bool withEffect) {
        World w;
        w.MakeCurrent();
        w.random().Seed(worldSeed);
        // Stays at its default when no effect runs, so those runs are compared by their random
        // value alone.
        Vector3 first;
        if (withEffect) {
            auto& ps = w.CreateObject("fx").AddComponent<ParticleSystem>();
            ps.shape = ParticleShape::Sphere;
            ps.burstCount = 20;
            ps.Play();
            w.Frame(0.1f);
            first = ps.particles()[7].position;
        }
        float next = w.random().Value();
        return std::make_pair(first, next);
    };
    // Same seed with and without the effect: had the burst drawn from the world's generator, the
    // next value would differ.
    EXPECT_EQ(run(5, true).second, run(5, false).second);
    // Different world seeds must still put particle 7 in the same place, so the effect's own
    // randomness has to be repeatable.
    EXPECT_EQ(run(5, true).first, run(9, true).first);
}

TEST_F(Particles, FrozenGameTimeFreezesEffects) {
    ParticleSystem& ps = Make();
    ps.burstCount = 1;
    ps.Play();
    world.Frame(kDt);
    world.time().timeScale = 0.0f;
    // 12.5 seconds of frame time pass, yet at scale 0 the burst neither ages nor ends.
    for (int i = 0; i < 100; ++i) world.Frame(kDt);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 1);
    // This count is kept for the whole world, which holds a single system here, so it must match
    // the system's own.
    EXPECT_EQ(world.System<ParticleWorld>().liveParticles(), 1);
}

}  // namespace
