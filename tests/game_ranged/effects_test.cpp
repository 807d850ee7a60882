// Battle effect sets: the first idle effect plays where asked; a request finding every effect
// of its set busy is dropped. And the spinning prop returning to its pose.
#include <gtest/gtest.h>

#include "game/battle/effects/Particles_Manager.h"
#include "game/battle/units/Pistol_RenderClose.h"
#include "game/battle/effects/Rotator.h"
#include "game/battle/effects/TextureAnim.h"
#include "host/render/Renderer.h"
#include "host/core/Host.h"

using namespace game;
using namespace host;

namespace {

// Each test gets a fresh world of its own, so effects left playing in one test cannot make a set
// look busy in another.
class Effects : public ::testing::Test {
protected:
    // A manager with `n` cannon-smoke effects of one second each, made as a scene would be:
    // authored first, then activated.
    Particles_Manager& MakeManager(int n) {
        GameObject& root = world.CreateObject("Particles");
        // The root stays inactive while the effects are added. Activated earlier, the manager
        // would build its sets from lists that are still empty.
        root.SetActive(false);
        auto& pm = root.AddComponent<Particles_Manager>();
        for (int i = 0; i < n; ++i) {
            GameObject& fx = world.CreateObject("Smoke" + std::to_string(i), &root.transform());
            // Effects start switched off, and playing one switches it on, as the activeSelf check
            // in the first test shows.
            fx.SetActive(false);
            auto& ps = fx.AddComponent<ParticleSystem>();
            ps.duration = 1.0f;
            ps.startLifetime = 0.5f;
            ps.burstCount = 3;
            pm.CannonParticles.push_back(&fx);
        }
        // Activation turns the CannonParticles objects into the CannonParticleValues entries that
        // the play calls search.
        root.SetActive(true);
        return pm;
    }
    World world;
};

TEST_F(Effects, FifthShotWhileFourSmokesPlayShowsNoSmokeAndIdleOnesAreReused) {
    Particles_Manager& pm = MakeManager(4);
    ASSERT_EQ(pm.CannonParticleValues.size(), 4u);
    GameObject& muzzle = world.CreateObject("muzzle");
    // No frame runs between these shots, so none of the effects can finish. Shot i therefore finds
    // effects 0 to i-1 busy and takes effect i, which ends up at x = i.
    for (int i = 0; i < 4; ++i) {
        muzzle.transform().SetPosition(Vector3(static_cast<float>(i), 0, 0));
        pm.PlayCannonParticle(muzzle.transform());
    }
    for (int i = 0; i < 4; ++i) {
        ParticlesValues& v = pm.CannonParticleValues[static_cast<size_t>(i)];
        EXPECT_TRUE(v.thisGO->activeSelf());
        EXPECT_TRUE(v.thisParticle->isPlaying());
        EXPECT_EQ(v.thisTransform->position(), Vector3(static_cast<float>(i), 0, 0)) << "effect " << i;
    }
    // None of the first four shots used (9, 9, 9), so an effect found there could only have been
    // moved by the fifth request.
    muzzle.transform().SetPosition(Vector3(9, 9, 9));
    pm.PlayCannonParticle(muzzle.transform());
    for (const ParticlesValues& v : pm.CannonParticleValues) EXPECT_NE(v.thisTransform->position(), Vector3(9, 9, 9));
    EXPECT_EQ(pm.CannonParticleValues.size(), 4u) << "a set never grows";

    // Once they are done, the first of them serves again.
    for (int i = 0; i < 100; ++i) world.Frame(0.05f);
    // The 100 frames of 0.05 s come to 5 s, well past the 1 s duration plus 0.5 s particle
    // lifetime. All four are idle again and the search starts over at the first.
    pm.PlayCannonParticle(muzzle.transform());
    EXPECT_EQ(pm.CannonParticleValues[0].thisTransform->position(), Vector3(9, 9, 9));
    EXPECT_NE(pm.CannonParticleValues[1].thisTransform->position(), Vector3(9, 9, 9));
}

TEST_F(Effects, GroundHitKeepsTheEffectsRotationAndEmptySetsDoNothing) {
    // With no effects authored, the giant set is empty as well as the cannon set.
    Particles_Manager& pm = MakeManager(0);
    pm.PlayGiantParticle(Vector3(1, 0, 1));  // no set: nothing happens
    GameObject& fx = world.CreateObject("Dust");
    // The dust is authored tipped by -90 degrees. A ground hit passes only a position, so this
    // rotation has to survive the call.
    fx.transform().SetRotation(Quaternion::Euler(-90, 0, 0));
    fx.AddComponent<ParticleSystem>();
    pm.GiantParticles.push_back(&fx);
    // Adding to GiantParticles after activation does not reach the set that is searched, so Awake
    // has to run again.
    pm.Awake();  // rebuild the sets as creation would
    pm.PlayGiantParticle(Vector3(1, 0, 1));
    EXPECT_EQ(fx.transform().position(), Vector3(1, 0, 1));
    EXPECT_EQ(fx.transform().rotation(), Quaternion::Euler(-90, 0, 0));
}

TEST(Props, RotatorSpinsAboutItsOwnXAndRestartsFromItsPoseWhenActivated) {
    World world;
    GameObject& wheel = world.CreateObject("Wheel");
    wheel.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    auto& r = wheel.AddComponent<Rotator>();
    r.speed = 90.0f;
    world.Frame(0.25f);
    world.Frame(0.25f);
    // Two frames of 0.25 s at 90 degrees per second give 45 degrees about x, on top of the 90
    // about y it was authored with.
    EXPECT_EQ(wheel.transform().localRotation(), Quaternion::Euler(45, 90, 0));
    // No frame runs between switching off and on, so the check sees the pose exactly as activation
    // leaves it, with the 45 degrees gone.
    wheel.SetActive(false);
    wheel.SetActive(true);
    EXPECT_EQ(wheel.transform().localRotation(), Quaternion::Euler(0, 90, 0));
}

TEST(Props, ScrollingTextureMovesWithGameTimeWithoutTouchingOthersSharingItsMaterial) {
    World world;
    auto shared = std::make_shared<Material>();
    GameObject& water = world.CreateObject("Water");
    auto& r = water.AddComponent<MeshRenderer>();
    r.material = shared;
    GameObject& bank = world.CreateObject("Bank");
    bank.AddComponent<MeshRenderer>().material = shared;
    water.AddComponent<TextureAnim>().scrollSpeed = Vector2(0.5f, -1.0f);
    world.Frame(0.25f);
    world.Frame(0.25f);
    // Half a second at (0.5, -1) per second gives (0.25, -0.5). The renderer's material is read
    // afresh here because it no longer is the shared one, whose offset must stay zero.
    EXPECT_EQ(r.material->GetTextureOffset("_MainTex"), Vector2(0.25f, -0.5f));
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vector2(0.0f, 0.0f));
}

TEST(Props, HiddenPartStaysHiddenWhateverSwitchesItOn) {
    World world;
    GameObject& gun = world.CreateObject("Gun");
    auto& part = gun.AddComponent<MeshRenderer>();
    gun.AddComponent<Pistol_RenderClose>().renderer = &part;
    world.Frame(0.02f);
    EXPECT_FALSE(part.enabled());
    // Switching the part on again after the first check shows that hiding is repeated while the
    // world runs, not done once at the start.
    part.SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_FALSE(part.enabled());
}

}  // namespace
