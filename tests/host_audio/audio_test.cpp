// Clips from WAV, how long a source plays, and what the loopback output hears.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <cmath>
#include <string>
#include <vector>

#include "host/audio/AudioDevice.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/platform/Loop.h"

using namespace host;

namespace {
// Makes a sine as 16-bit samples, with amp as a fraction of full scale. The samples carry no
// channel count: 0.3 s at 22050 Hz is 6615 values, which are mono or stereo depending on how the
// caller labels them.
std::vector<int16_t> Tone(float seconds, float hz, int rate = 22050, float amp = 0.5f) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(amp * 32767 * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / rate));
    return s;
}

// Root mean square of the captured stereo samples between two times.
float Rms(double from, double to) {
    const auto& c = AudioDevice::captured();
    // Times become frame numbers first and are then doubled for the two interleaved channels, so
    // the window starts on a whole frame: 0.02 s at 22050 Hz is frame 441, sample 882.
    size_t a = static_cast<size_t>(from * AudioDevice::frequency()) * 2, b = static_cast<size_t>(to * AudioDevice::frequency()) * 2;
    b = std::min(b, c.size());
    // A window outside the recording gives 0, the same as silence, so a test that expects silence
    // must first check that enough was captured.
    if (a >= b) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += c[i] * c[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

class Audio : public ::testing::Test {
protected:
    // The listener volume is static and outlives the world, so a test that sets it to 0 would
    // silence the ones after it.
    void TearDown() override { AudioListener::SetVolume(1); }
    AudioSource& MakeSource(const char* name, std::shared_ptr<AudioClip> clip) {
        GameObject& g = world.CreateObject(name);
        auto& s = g.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    World world;
};
}  // namespace

TEST(AudioClips, WavFilesGiveTheirSamplesAndLength) {
    auto wav = EncodeWav(Tone(1.5f, 440), 1, 22050);
    auto clip = AudioClip::FromWav(wav, "tone");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->frequency(), 22050);
    // 22050 samples labelled as stereo make 11025 frames, which last 0.25 s at 44100 Hz.
    auto stereo = AudioClip::FromWav(EncodeWav(Tone(0.5f, 440, 44100), 2, 44100), "s");
    ASSERT_TRUE(stereo);
    EXPECT_FLOAT_EQ(stereo->length(), 0.25f) << "two samples per frame";

    // 8-bit and float data read to the same scale; odd chunks are skipped.
    std::vector<uint8_t> b = EncodeWav({}, 1, 8000);
    // These edits rely on the plain 44-byte header, where byte 20 starts the format tag, byte 34
    // the bits per sample, and bytes 36 to 43 hold the "data" tag and its size.
    b[34] = 8;  // bits per sample
    b.resize(44);
    // The chunk declares 3 bytes but takes 4, since RIFF pads odd chunks to an even length. A
    // reader that forgets the pad byte would miss the "data" tag by one.
    b.insert(b.end() - 8, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});  // before "data"
    b.insert(b.end(), {255, 128, 0});
    // The buffer is now 44 + 12 + 3 = 59 bytes long, so this is byte 52, the low byte of the moved
    // data size.
    b[b.size() - 7] = 3;  // data size 3
    auto eight = AudioClip::FromWav(b, "8");
    ASSERT_TRUE(eight);
    // 8-bit WAV samples are unsigned around 128, so 255, 128 and 0 become 127, 0 and -128 before
    // they are scaled by 256.
    EXPECT_EQ(eight->data(), (std::vector<int16_t>{127 << 8, 0, -128 << 8}));

    struct Bad {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // Ends just before the "data" tag, leaving a valid format chunk and nothing to play.
    std::vector<uint8_t> noData(wav.begin(), wav.begin() + 36);
    std::vector<uint8_t> adpcm = wav;
    adpcm[20] = 2;
    // Keeps the header, which still announces the full length, and 1000 bytes of data, or 500
    // samples.
    std::vector<uint8_t> truncated(wav.begin(), wav.begin() + 44 + 1000);
    for (const Bad& c : {Bad{{}, "not a RIFF WAVE file"}, Bad{noData, "no data chunk"}, Bad{adpcm, "unsupported sample format"}}) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad", &error));
        EXPECT_EQ(error, c.why);
    }
    // Float samples that are not numbers are silence; out-of-range ones are clipped.
    std::vector<uint8_t> flt = EncodeWav({}, 1, 8000);
    flt[20] = 3;   // IEEE float
    flt[34] = 32;  // bits per sample
    const float values[] = {std::nanf(""), -std::nanf(""), INFINITY, -INFINITY, 2.0f, 0.5f};
    // Six floats take 24 bytes, which fits in the low byte of the size field.
    flt[40] = sizeof values;
    for (float v : values) {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        flt.insert(flt.end(), raw, raw + 4);
    }
    auto floats = AudioClip::FromWav(flt, "nan");
    ASSERT_TRUE(floats);
    // Both NaN signs give 0, infinities and 2.0 clip to 32767 either way, and 0.5 * 32767 =
    // 16383.5 loses its fraction.
    EXPECT_EQ(floats->data(), (std::vector<int16_t>{0, 0, 32767, -32767, 32767, 16383}));

    auto part = AudioClip::FromWav(truncated, "part");
    ASSERT_TRUE(part) << "a cut-off file keeps the samples it has";
    EXPECT_EQ(part->samples(), 500);
    EXPECT_FALSE(AudioClip::LoadAsset("Sounds/NoSuchSound"));
}

TEST_F(Audio, SourcePlaysForExactlyItsClipLength) {
    // With the null device nothing is heard, and play time is measured by the world's frames: 0.3
    // s in steps of 0.02 s is 15 frames.
    AudioDevice::UseNull();
    AudioSource& s = MakeSource("Arrow", AudioClip::Create("c", Tone(0.3f, 440), 1, 22050));
    ASSERT_FLOAT_EQ(s.clip->length(), 0.3f);
    world.Frame(0.02f);
    s.Play();
    double start = world.time().time;
    int frames = 0;
    while (s.isPlaying()) {
        world.Frame(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_NEAR(world.time().time - start, 0.3, 1e-6);

    // Played again while playing: from the start, a full length once more.
    s.Play();
    HeadlessLoop::Run(world, 10, 0.02f);
    // Restarted after 0.2 s. Had it merely gone on, it would end within 5 more frames; from the
    // start it lasts through 14 and stops on the 15th.
    s.Play();
    HeadlessLoop::Run(world, 14, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    HeadlessLoop::Run(world, 1, 0.02f);
    EXPECT_FALSE(s.isPlaying());

    s.loop = true;
    s.Play();
    HeadlessLoop::Run(world, 100, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    // At pitch 2 the 0.3 s clip takes 0.15 s: still playing after 7 frames (0.14 s), done after 8
    // (0.16 s).
    s.pitch = 2;
    s.loop = false;
    s.Play();
    HeadlessLoop::Run(world, 7, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    HeadlessLoop::Run(world, 1, 0.02f);
    EXPECT_FALSE(s.isPlaying()) << "twice as fast, half as long";
    s.Play();
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying()) << "deactivating stops it";
}

TEST_F(Audio, ListenerVolumeSilencesAllButSourcesThatIgnoreIt) {
    AudioDevice::UseLoopback(22050);
    AudioSource& effect = MakeSource("Click", AudioClip::Create("click", Tone(0.2f, 440), 1, 22050));
    AudioSource& music = MakeSource("Music", AudioClip::Create("music", Tone(0.4f, 330), 1, 22050));
    music.ignoreListenerVolume = true;
    music.loop = true;

    // 0.0-0.2: the effect alone; 0.4-0.6: both at listener volume 0; 0.8-1.0: the music muted.
    effect.Play();
    HeadlessLoop::Run(world, 20, 0.02f);
    AudioListener::SetVolume(0);
    effect.Play();
    music.Play();
    HeadlessLoop::Run(world, 10, 0.02f);
    music.Stop();
    HeadlessLoop::Run(world, 10, 0.02f);
    music.Play();
    // Muting comes after Play and affects only what is heard; the source's play position still
    // moves on.
    music.mute = true;
    effect.Play();
    HeadlessLoop::Run(world, 10, 0.02f);

    // 50 frames of 0.02 s are one second, and the sample count is halved for stereo. The windows
    // below depend on this length.
    ASSERT_NEAR(AudioDevice::captured().size() / 2.0, 1.0 * 22050, 2);
    // The window stays 0.02 s inside the clip's span at both ends, so a small shift at a start or
    // stop does not matter.
    float heardEffect = Rms(0.02, 0.18);
    EXPECT_GT(heardEffect, 0.1f);
    EXPECT_LT(Rms(0.22, 0.38), 1e-4f) << "silent once the clip has ended";
    float bothAtZero = Rms(0.42, 0.58);
    EXPECT_GT(bothAtZero, 0.1f) << "the music goes on";
    EXPECT_LT(Rms(0.62, 0.78), 1e-4f) << "the effect alone at volume 0 is silent";
    EXPECT_LT(Rms(0.82, 0.98), 1e-4f) << "a muted source is silent";
    EXPECT_TRUE(music.isPlaying()) << "muted, it keeps playing";
}

TEST_F(Audio, ManySourcesMixTogether) {
    AudioDevice::UseLoopback(22050);
    auto clip = AudioClip::Create("hit", Tone(0.1f, 200, 22050, 0.02f), 1, 22050);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i) sources.push_back(&MakeSource("Hit", clip));
    sources[0]->Play();
    // Five frames are 0.1 s, the length of the clip, so the first source has finished before all
    // 64 start.
    HeadlessLoop::Run(world, 5, 0.02f);
    for (AudioSource* s : sources) s->Play();
    HeadlessLoop::Run(world, 5, 0.02f);
    float one = Rms(0.01, 0.09), all = Rms(0.11, 0.19);
    EXPECT_GT(one, 0.005f);
    // Equal waves starting in the same frame are in step, so their amplitudes add to 64 times one.
    // Unrelated sounds would grow only with the square root, about 8 times.
    EXPECT_NEAR(all / one, 64.0f, 3.0f) << "the same clip started together adds up";
}

TEST(AudioClips, TheGameSoundsLoadFromContent) {
    for (const char* name : {"MenuClick", "AddTroop", "RemoveTroop", "FailAddTroop", "PlayerBuy", "PlayerCancel", "PlayerSelect",
                             "Upgrade", "Consumable", "Lose", "FireArrow", "FirePistol", "FireMusket", "FireCannon",
                             "FireCatapult", "FireBallista", "FireMage", "FireM16", "Battle", "GiantHit", "MageHit",
                             "BomberHit", "DragonFire", "BackGroundMusic"}) {
        auto clip = AudioClip::LoadAsset(std::string("Sounds/") + name);
        ASSERT_TRUE(clip) << name;
        // The content sounds are all expected at this one rate, so a file added at another rate
        // fails here.
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_GT(clip->length(), 0.05f) << name;
    }
    EXPECT_GE(AudioClip::LoadAsset("Sounds/BackGroundMusic")->length(), 8.0f);
}
