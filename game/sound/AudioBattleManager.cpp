/*
 * Plays battle sounds from per-kind queues of reusable sources. SetupPools fills each queue from
 * the authored objects, or from sources it makes itself, and must have run before Play can find a
 * free one. Play takes the record at the front, starts it and launches Return, which puts the
 * record back at the end after the clip's length. Battle records are also copied into
 * audioInfo_Battle, so stopping and muting reach sources that are out of the queue at that moment.
 * The enum value of a kind indexes the names, default counts, pools and counters alike.
 */
#include "game/sound/AudioBattleManager.h"

#include <algorithm>
#include <string>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/core/TypeInfo.h"
#include "host/core/World.h"

namespace game {

namespace {
// Must follow the enum's order: the same text picks the sound asset, names the made objects and
// names the return routine. A new kind needs its entry here, in kDefaultSources and in Authored.
const char* const kNames[kBattleSoundKinds] = {"FireArrow", "FirePistol",   "FireMusket",   "FireCannon",
                                               "Battle",    "GiantHit",     "FireCatapult", "FireBallista",
                                               "FireMage",  "MageHit",      "BomberHit",    "FireM16",
                                               "Death"};
// The return routines' names, made once.
const std::string& ResetName(BattleSoundKind k) {
    static std::string names[kBattleSoundKinds];
    std::string& n = names[static_cast<int>(k)];
    if (n.empty()) n = std::string("Reset_") + kNames[static_cast<int>(k)];
    return n;
}
}  // namespace

const char* BattleSoundName(BattleSoundKind k) {
    // The range check keeps Count, or a bad cast, from indexing past the table.
    int i = static_cast<int>(k);
    return i >= 0 && i < kBattleSoundKinds ? kNames[i] : "";
}

void AudioBattleManager::Describe(host::TypeBuilder<AudioBattleManager>& t) {
    t.field("audio_FireArrow", &AudioBattleManager::audio_FireArrow)
        .field("audio_FirePistol", &AudioBattleManager::audio_FirePistol)
        .field("audio_FireMusket", &AudioBattleManager::audio_FireMusket)
        .field("audio_FireCannon", &AudioBattleManager::audio_FireCannon)
        .field("audio_Battle", &AudioBattleManager::audio_Battle)
        .field("audio_GiantHit", &AudioBattleManager::audio_GiantHit)
        .field("audio_FireCatapult", &AudioBattleManager::audio_FireCatapult)
        .field("audio_FireBallista", &AudioBattleManager::audio_FireBallista)
        .field("audio_FireMage", &AudioBattleManager::audio_FireMage)
        .field("audio_MageHit", &AudioBattleManager::audio_MageHit)
        .field("audio_BomberHit", &AudioBattleManager::audio_BomberHit)
        .field("audio_FireM16", &AudioBattleManager::audio_FireM16)
        .field("audio_Death", &AudioBattleManager::audio_Death)
        .field("makeDefaultSources", &AudioBattleManager::makeDefaultSources)
        .field("volume", &AudioBattleManager::volume);
}

// Returns the member list itself, so SetupPools can append made sources to it. Death is reached
// through the default branch, so a new kind without its own case would share the list of falls.
std::vector<host::GameObject*>& AudioBattleManager::Authored(BattleSoundKind kind) {
    switch (kind) {
        case BattleSoundKind::FireArrow: return audio_FireArrow;
        case BattleSoundKind::FirePistol: return audio_FirePistol;
        case BattleSoundKind::FireMusket: return audio_FireMusket;
        case BattleSoundKind::FireCannon: return audio_FireCannon;
        case BattleSoundKind::Battle: return audio_Battle;
        case BattleSoundKind::GiantHit: return audio_GiantHit;
        case BattleSoundKind::FireCatapult: return audio_FireCatapult;
        case BattleSoundKind::FireBallista: return audio_FireBallista;
        case BattleSoundKind::FireMage: return audio_FireMage;
        case BattleSoundKind::MageHit: return audio_MageHit;
        case BattleSoundKind::BomberHit: return audio_BomberHit;
        case BattleSoundKind::FireM16: return audio_FireM16;
        default: return audio_Death;
    }
}

// The write position is count places after head, wrapped round: with size 4, head 3 and count 2
// the record lands in slot (3 + 2) % 4 = 1. The full check also returns early for a pool of size
// 0, before the modulo could divide by zero.
void AudioBattleManager::Pool::Push(const AudioInfo& a) {
    if (count >= size) return;  // every record of the pool is already back
    ring[static_cast<size_t>((head + count) % size)] = a;
    ++count;
}

// Needs count above zero, which Play checks first. The front record is the one that has been free
// longest.
AudioInfo AudioBattleManager::Pool::Pop() {
    AudioInfo a = ring[static_cast<size_t>(head)];
    head = (head + 1) % size;
    --count;
    return a;
}

void AudioBattleManager::Awake() {
    // Pools built by an earlier call to SetupPools are kept, so records already in use are not
    // queued twice.
    if (!built_) SetupPools();
}

void AudioBattleManager::OnDestroy() {
    // The made sources hang under this object and go with it.
    made_.clear();
}

void AudioBattleManager::SetupPools() {
    built_ = true;
    // Pending Return routines hold records of the old pools; left running, they would push them
    // into the new queues.
    StopAllRoutines();
    audioInfo_Battle.clear();
    // The pool order of the authored scene: FireArrow ... BomberHit, then FireM16, then the
    // falls (the enum's).
    for (int k = 0; k < kBattleSoundKinds; ++k) {
        BattleSoundKind kind = static_cast<BattleSoundKind>(k);
        std::vector<host::GameObject*>& list = Authored(kind);
        // Made sources are added to the authored list, so on a second build the list is no longer
        // empty and no more are made.
        if (list.empty() && makeDefaultSources && kDefaultSources[static_cast<size_t>(k)] > 0) {
            std::shared_ptr<host::AudioClip> clip = host::AudioClip::LoadAsset(std::string("Sounds/") + kNames[k]);
            if (clip) {
                for (int i = 0; i < kDefaultSources[static_cast<size_t>(k)]; ++i) {
                    host::GameObject& g =
                        gameObject().world().CreateObject(std::string("Audio_") + kNames[k], &transform());
                    auto& s = g.AddComponent<host::AudioSource>();
                    s.clip = clip;
                    s.volume = volume;
                    s.spatialBlend = 1.0f;
                    s.minDistance = minDistance;
                    s.maxDistance = maxDistance;
                    list.push_back(&g);
                    made_.push_back(&g);
                }
            }
        }
        Pool& pool = pools_[static_cast<size_t>(k)];
        pool.ring.assign(list.size(), AudioInfo{});
        pool.head = pool.count = 0;
        pool.shortest = 0.0f;
        // Starts at the full list length and drops by one for each object without a source. With 4
        // objects and one bad, size ends at 3, the good records fill slots 0 to 2, and the resize
        // below trims the ring to match, as the wrap in Push and Pop requires.
        pool.size = static_cast<int>(list.size());
        for (host::GameObject* g : list) {
            AudioInfo info;
            info.transform = g ? &g->transform() : nullptr;
            info.audioSource = g ? g->GetComponent<host::AudioSource>() : nullptr;
            info.length = info.audioSource && info.audioSource->clip ? info.audioSource->clip->length() : 0.0f;
            if (!info.audioSource) {
                host::Log::Line(std::string("AudioBattleManager: no audio source on a ") + kNames[k] + " object");
                --pool.size;
                continue;
            }
            // The first record sets the value outright; starting from the initial 0 would make the
            // minimum stay 0.
            pool.shortest = pool.count == 0 ? info.length : std::min(pool.shortest, info.length);
            pool.Push(info);
            if (kind == BattleSoundKind::Battle) audioInfo_Battle.push_back(info);
        }
        pool.ring.resize(static_cast<size_t>(pool.size));
    }
}

host::AudioSource* AudioBattleManager::Play(BattleSoundKind kind, host::Vector3 position) {
    Pool& pool = pools_[static_cast<size_t>(kind)];
    // Requests are dropped, not queued: with 2 free cannon sources, three shots in one frame start
    // two sounds, and the third raises dropped and returns null.
    if (pool.count == 0) {
        ++dropped[static_cast<size_t>(kind)];
        return nullptr;
    }
    AudioInfo info = pool.Pop();
    info.transform->SetPosition(position);
    info.audioSource->Play();
    ++started[static_cast<size_t>(kind)];
    // The record is passed by value because the routine outlives this call.
    StartRoutine(ResetName(kind), Return(kind, info));
    return info.audioSource;
}

host::Routine AudioBattleManager::Return(BattleSoundKind kind, AudioInfo info) {
    // Busy for exactly its clip's length of game time, whether stopped, muted or paused meanwhile.
    co_await host::WaitForSeconds(info.length);
    pools_[static_cast<size_t>(kind)].Push(info);
}

void AudioBattleManager::StopAudio_Battle() {
    // Only the sound ends here; a source stopped early still stays out of its queue until its
    // Return wait is over.
    for (const AudioInfo& a : audioInfo_Battle)
        if (a.audioSource) a.audioSource->Stop();
}

// Reaches the Battle sources and the dragons' flame sounds only; the other kinds keep their mute
// state. An empty dragon slot is logged and skipped so the rest are still handled.
void AudioBattleManager::SetMute(bool mute) {
    for (const AudioInfo& a : audioInfo_Battle)
        if (a.audioSource) a.audioSource->mute = mute;
    for (host::AudioSource* s : audio_FireDragon) {
        if (!s) {
            host::Log::Line("未找到FireDragon Audio组件");
            continue;
        }
        s->mute = mute;
    }
}

void AudioBattleManager::MuteAudio() { SetMute(true); }
void AudioBattleManager::UnmuteAudio() { SetMute(false); }

}  // namespace game
