// The global sound switches for authored buttons and the music flag's manager.
#include <gtest/gtest.h>

#include <vector>

#include "game/sound/SoundSystem.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/platform/Loop.h"
#include "host/prefs/Prefs.h"

using namespace game;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Both sources share one clip, but only the music is started. The tests can so tell a source that
// must play again when the sound returns from one that must stay silent.
class Switches : public ::testing::Test {
protected:
    void SetUp() override {
        host::Prefs::SetPath(host::Prefs::kMemoryOnly);
        world.MakeCurrent();
        // 22050 samples at 22050 a second on one channel make a tone of one second.
        auto clip = host::AudioClip::Create("tone", std::vector<int16_t>(22050, 1000), 1, 22050);
        host::GameObject& g = world.CreateObject("Sounds");
        music = &g.AddComponent<host::AudioSource>();
        music->clip = clip;
        music->loop = true;
        // Half volume, so that the 1.0 the tests expect later can only have been written by a
        // switch.
        music->volume = 0.5f;
        click = &g.AddComponent<host::AudioSource>();
        click->clip = clip;
        music->Play();
    }
    // The listener's volume is static and outlives the world. A test that stops while it is 0
    // would otherwise leave the next one muted.
    void TearDown() override { host::AudioListener::SetVolume(1); }
    void Frames(int n) { host::HeadlessLoop::Run(world, n, kDt); }

    host::World world;
    // Both belong to the Sounds object, so they are valid only as long as the world above.
    host::AudioSource* music = nullptr;
    host::AudioSource* click = nullptr;
};
}  // namespace

TEST_F(Switches, OneSoundSystemForTheRunASecondRemovesItself) {
    host::GameObject& first = world.CreateObject("SoundSystem");
    SoundSystem& a = first.AddComponent<SoundSystem>();
    host::GameObject& second = world.CreateObject("SoundSystem 2");
    second.AddComponent<SoundSystem>();
    Frames(2);
    // Compared by address: the one that stays has to be the one added first.
    EXPECT_EQ(SoundSystem::Instance(), &a);
    EXPECT_EQ(world.Find("SoundSystem 2"), nullptr);
    EXPECT_NE(world.Find("SoundSystem"), nullptr);
}

TEST_F(Switches, PerFrameControlSilencesEverySourceAndBringsThemBackWithoutRestarting) {
    SoundSystem& s = world.CreateObject("SoundSystem").AddComponent<SoundSystem>();
    // The test never fills the system's list of sounds, as the Switch_Once test does, so both
    // sources have to be reached without its help.
    s.isOpenUpdateControll = true;
    SoundSwitch& button = world.CreateObject("Button").AddComponent<SoundSwitch>();
    Frames(30);
    float playedFor = music->time();
    EXPECT_GT(playedFor, 0.0f);
    button.Switch_Update();
    Frames(1);
    // The click was never played, yet it has to be disabled and turned down like the music.
    for (host::AudioSource* src : {music, click}) {
        EXPECT_FALSE(src->enabled());
        EXPECT_EQ(src->volume, 0.0f);
        EXPECT_FALSE(src->isPlaying());
    }
    button.SoundOpen();
    Frames(30);
    EXPECT_TRUE(music->enabled() && music->isPlaying());
    // Opening writes full volume; the 0.5 from the set-up does not come back.
    EXPECT_EQ(music->volume, 1.0f);
    // A second reading half a second on shows real progress: a source started anew every frame
    // would stay near the beginning of its clip.
    float t = music->time();
    Frames(30);
    EXPECT_GT(music->time(), t) << "the music plays on, not restarted every frame";
    EXPECT_FALSE(click->isPlaying()) << "a one-shot is not set off by the switch";
}

TEST_F(Switches, SwitchOnceFlipsEverythingAndTheMusicVolume) {
    SoundSystem& s = world.CreateObject("SoundSystem").AddComponent<SoundSystem>();
    Frames(1);
    s.sounds = {music, click};
    SoundSwitch& button = world.CreateObject("Button").AddComponent<SoundSwitch>();
    button.Music = music;
    // No frame runs between this call and the checks, so the switch has to act within the call
    // itself.
    button.Switch_Once();
    EXPECT_FALSE(button.soundSwitch);
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_FALSE(music->isPlaying());
    button.Switch_Once();
    EXPECT_TRUE(button.soundSwitch);
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(Switches, TheMusicFlagIsCreatedOnAndDrivesTheListenerAndItsIcons) {
    host::GameObject& on = world.CreateObject("music_on");
    host::GameObject& off = world.CreateObject("music_off");
    MusicManager& m = world.CreateObject("MusicManager").AddComponent<MusicManager>();
    m.music_on = &on;
    m.music_off = &off;
    // The -1 is what a missing key would give, so a 1 here proves that the flag was stored, and
    // before any frame ran.
    EXPECT_EQ(host::Prefs::GetInt("music", -1), 1) << "created as 1 when absent";
    m.setMusic(0);
    EXPECT_EQ(host::AudioListener::volume(), 1.0f) << "the next frame applies it";
    Frames(1);
    EXPECT_EQ(host::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(off.activeSelf());
    // Sent while the sound is off: if 2 counted as on, the volume would go back to 1 and the icons
    // would swap.
    m.setMusic(2);
    Frames(1);
    EXPECT_EQ(host::AudioListener::volume(), 0.0f) << "any other value changes nothing";
    EXPECT_TRUE(off.activeSelf());
    m.setMusic(1);
    Frames(1);
    EXPECT_EQ(host::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(off.activeSelf());
}
