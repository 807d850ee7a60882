// Battle sound throttling: a kind's pool of sources caps how many of its sounds are heard at
// once, a source is busy for its clip's length of game time, and a big battle heard through
// OpenAL Soft's loopback output never starts more voices than the pools allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/sound/AudioBattleManager.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/platform/Loop.h"
#include "support/Content.h"
#include "support/WatchedBattle.h"

using namespace game;
using host::GameObject;

namespace {
constexpr float kDt = 1.0f / 60.0f;

std::shared_ptr<host::AudioClip> Clip(float seconds) {
    return host::AudioClip::Create("tone", std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 1000), 1, 22050);
}

class Throttle : public ::testing::Test {
protected:
    // A manager with `arrows` FireArrow sources of a 1.2 s clip, two Battle sources and one
    // FireM16 source; the other kinds have none.
    AudioBattleManager& Make(int arrows) {
        GameObject& g = world.CreateObject("AudioBattleManager");
        g.SetActive(false);
        auto& m = g.AddComponent<AudioBattleManager>();
        m.makeDefaultSources = false;
        auto add = [&](std::vector<GameObject*>& list, const char* name, float len) {
            GameObject& s = world.CreateObject(name, &g.transform());
            s.AddComponent<host::AudioSource>().clip = Clip(len);
            list.push_back(&s);
        };
        for (int i = 0; i < arrows; ++i) add(m.audio_FireArrow, "Arrow", 1.2f);
        add(m.audio_Battle, "Battle", 0.5f);
        add(m.audio_Battle, "Battle", 0.5f);
        add(m.audio_FireM16, "M16", 0.3f);
        g.SetActive(true);
        return m;
    }
    host::World world;
};
}  // namespace

TEST_F(Throttle, ASourceIsBusyForItsClipsLengthOfGameTime) {
    AudioBattleManager& m = Make(3);
    for (int i = 0; i < 4; ++i) m.PlayAudio_FireArrow({static_cast<float>(i), 0, 0});
    EXPECT_EQ(m.started[0], 3);
    EXPECT_EQ(m.dropped[0], 1);
    host::HeadlessLoop::RunSeconds(world, 1.1, kDt);
    m.PlayAudio_FireArrow({});
    EXPECT_EQ(m.started[0], 3) << "still busy at 1.1 s";
    host::HeadlessLoop::RunSeconds(world, 0.15, kDt);
    m.PlayAudio_FireArrow({});
    EXPECT_EQ(m.started[0], 4) << "free again after 1.2 s";

    // A kind without sources never sounds and raises nothing.
    m.PlayAudio_BomberHit({});
    EXPECT_EQ(m.started[static_cast<int>(BattleSoundKind::BomberHit)], 0);

    // The M16 hands back its source, or none when busy.
    host::AudioSource* first = m.PlayAudio_FireM16({});
    EXPECT_TRUE(first && first->isPlaying());
    EXPECT_EQ(m.PlayAudio_FireM16({}), nullptr);
}

TEST_F(Throttle, PauseMutesMeleeAndDragonSoundsAndStoppingFreesNothingEarly) {
    AudioBattleManager& m = Make(1);
    GameObject& dragon = world.CreateObject("Dragon");
    auto& flame = dragon.AddComponent<host::AudioSource>();
    m.audio_FireDragon.push_back(&flame);
    m.audio_FireDragon.push_back(nullptr);  // a dragon whose sound is gone: skipped
    m.PlayAudio_Battle({});
    m.MuteAudio();
    for (const AudioInfo& a : m.audioInfo_Battle) EXPECT_TRUE(a.audioSource->mute);
    EXPECT_TRUE(flame.mute);
    EXPECT_FALSE(m.audio_FireArrow[0]->GetComponent<host::AudioSource>()->mute) << "shots are not muted";
    m.UnmuteAudio();
    EXPECT_FALSE(flame.mute);

    m.StopAudio_Battle();
    EXPECT_FALSE(m.audioInfo_Battle[0].audioSource->isPlaying());
    EXPECT_EQ(m.freeCount(BattleSoundKind::Battle), 1) << "stopped, yet busy until its clip time is over";
    host::HeadlessLoop::RunSeconds(world, 0.55, kDt);
    EXPECT_EQ(m.freeCount(BattleSoundKind::Battle), 2);
}

// The whole battle heard: 2,000 units, archers and musketeers in range from the start and
// the melee lines close behind, mixed through OpenAL Soft's loopback device.
TEST(BattleSound, ABigBattleStartsNoMoreVoicesThanThePoolsAllow) {
    host::AudioDevice::UseLoopback();
    std::string army = "{\"player\": [";
    const char* kinds[] = {"Knight", "Bow", "Musketeer", "Viking", "Spear"};
    for (int side = 0; side < 2; ++side) {
        if (side == 1) army += "], \"enemy\": [";
        for (int i = 0; i < 1000; ++i) {
            int col = i / 40, row = i % 40;
            float x = (side == 0 ? -1.0f : 1.0f) * (4.0f + static_cast<float>(col) * 1.6f);
            army += std::string(i ? "," : "") + "{\"kind\":\"" + kinds[(i + col) % 5] + "\",\"x\":" + std::to_string(x) +
                    ",\"z\":" + std::to_string(-39.0f + static_cast<float>(row) * 2.0f) + "}";
        }
    }
    army += "]}";
    watch_test::WatchedBattle b;
    ASSERT_TRUE(b.Build(army.c_str()));
    auto* m = host::GameObject::FindWithTag("AudioBattleManager")->GetComponent<AudioBattleManager>();
    b.Begin();
    std::array<int64_t, kBattleSoundKinds> last = m->started;
    int maxPlaying = 0, poolTotal = 0;
    for (int k = 0; k < kBattleSoundKinds; ++k) poolTotal += m->sourceCount(static_cast<BattleSoundKind>(k));
    for (int second = 0; second < 4; ++second) {
        for (int f = 0; f < 60; ++f) {
            b.Frames(1);
            host::AudioDevice::Advance(kDt);
            int playing = 0;
            for (host::GameObject* g : m->audio_Battle) playing += g->GetComponent<host::AudioSource>()->isPlaying();
            maxPlaying = std::max(maxPlaying, playing);
        }
        for (int k = 0; k < kBattleSoundKinds; ++k) {
            BattleSoundKind kind = static_cast<BattleSoundKind>(k);
            float clip = m->shortestClip(kind);
            if (clip <= 0.0f) continue;
            // In one second a source can start at most once per clip length, and once more.
            int64_t bound = m->sourceCount(kind) * (static_cast<int64_t>(std::floor(1.0f / clip)) + 1);
            EXPECT_LE(m->started[static_cast<size_t>(k)] - last[static_cast<size_t>(k)], bound)
                << BattleSoundName(kind) << " in second " << second;
        }
        last = m->started;
    }
    EXPECT_LE(maxPlaying, m->sourceCount(BattleSoundKind::Battle));
    EXPECT_GT(poolTotal, 0);
    const int arrows = static_cast<int>(BattleSoundKind::FireArrow), melee = static_cast<int>(BattleSoundKind::Battle);
    EXPECT_GT(m->started[arrows], 0) << "the archers were heard";
    EXPECT_GT(m->dropped[arrows], m->started[arrows]) << "most shots were not";
    EXPECT_GT(m->started[melee], 0) << "the blows were heard";
    EXPECT_GT(m->started[static_cast<int>(BattleSoundKind::Death)], 0) << "and the falls";
    // Something reached the output.
    float peak = 0;
    for (float s : host::AudioDevice::captured()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.01f);
    std::string heard;
    for (int k = 0; k < kBattleSoundKinds; ++k)
        heard += std::string(" ") + BattleSoundName(static_cast<BattleSoundKind>(k)) + " " + std::to_string(m->started[static_cast<size_t>(k)]) +
                 "/" + std::to_string(m->started[static_cast<size_t>(k)] + m->dropped[static_cast<size_t>(k)]);
    std::printf("sounds started/requested over 4 s of %zu units:%s\n", b.gc->bots.size(), heard.c_str());
    host::AudioDevice::UseNull();
}

// Sound only listens: the same battle with every pool emptied ends bit for bit the same.
TEST(BattleSound, ABattleEndsTheSameWithOrWithoutItsSounds) {
    uint64_t hash[2] = {0, 0};
    for (int silent = 0; silent < 2; ++silent) {
        watch_test::WatchedBattle b;
        ASSERT_TRUE(b.Build(watch_test::ReadContent("Armies/Mixed20v20.json").c_str()));
        auto* m = host::GameObject::FindWithTag("AudioBattleManager")->GetComponent<AudioBattleManager>();
        if (silent) {
            m->makeDefaultSources = false;
            for (auto* list : {&m->audio_FireArrow, &m->audio_FirePistol, &m->audio_FireMusket, &m->audio_FireCannon,
                               &m->audio_Battle, &m->audio_GiantHit, &m->audio_FireCatapult, &m->audio_FireBallista,
                               &m->audio_FireMage, &m->audio_MageHit, &m->audio_BomberHit, &m->audio_FireM16, &m->audio_Death})
                list->clear();
            m->SetupPools();
        }
        b.Deal();
        game::BattleRecord r = b.session.RunToEnd();
        ASSERT_TRUE(r.gameOver);
        if (!silent) {
            int64_t heard = 0;
            for (int64_t n : m->started) heard += n;
            EXPECT_GT(heard, 0);
        }
        hash[silent] = r.stateHash;
    }
    EXPECT_EQ(hash[0], hash[1]);
}
