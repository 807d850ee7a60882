#pragma once
// The battle's sounds (tag "AudioBattleManager"): every battle sound plays through a fixed pool
// of placed sources per kind. A request takes the kind's first free source, moves it to where
// the sound happens and plays it; the source comes back to the end of its kind's queue once its
// clip's length of game time has passed, stopped or not. With none free the request is dropped,
// so the number of sources of a kind is the number of its sounds heard at once, however large
// the battle. Sources are placed in the world (fully spatial), heard from the shown camera.
//
// Authored sources come in the audio_<Kind> lists; a kind left without any gets the default
// number of sources playing content/Sounds/<Kind>.wav (kDefaultSources), so every battle scene
// sounds without authoring. The queues are fixed rings built once: nothing is allocated per
// sound but its return routine.
#include <array>
#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/math/Math.h"

namespace host {
class AudioSource;
class GameObject;
class Transform;
}  // namespace host

namespace game {

// One pooled source.
struct AudioInfo {
    host::Transform* transform = nullptr;
    host::AudioSource* audioSource = nullptr;
    float length = 0.0f;  // the clip's, seconds
};

enum class BattleSoundKind : int {
    FireArrow,
    FirePistol,
    FireMusket,
    FireCannon,
    Battle,
    GiantHit,
    FireCatapult,
    FireBallista,
    FireMage,
    MageHit,
    BomberHit,
    FireM16,
    Death,  // a unit falling
    Count
};
constexpr int kBattleSoundKinds = static_cast<int>(BattleSoundKind::Count);
const char* BattleSoundName(BattleSoundKind k);

class AudioBattleManager : public host::Component {
public:
    // Authored: the objects carrying one source each, per kind.
    std::vector<host::GameObject*> audio_FireArrow, audio_FirePistol, audio_FireMusket, audio_FireCannon, audio_Battle,
        audio_GiantHit, audio_FireCatapult, audio_FireBallista, audio_FireMage, audio_MageHit, audio_BomberHit,
        audio_FireM16, audio_Death;
    std::vector<AudioInfo> audioInfo_Battle;             // every Battle record, to stop and mute
    std::vector<host::AudioSource*> audio_FireDragon;    // one flame sound per dragon unit
    // Sources made for a kind that has none authored.
    static constexpr std::array<int, kBattleSoundKinds> kDefaultSources = {4, 3, 3, 2, 6, 2, 2, 2, 2, 2, 3, 3, 4};
    bool makeDefaultSources = true;
    float volume = 0.7f;
    float minDistance = 12.0f, maxDistance = 160.0f;  // of the made sources

    // Sounds started and dropped per kind since the pools were built (what the throttle test
    // and the sound panel read).
    std::array<int64_t, kBattleSoundKinds> started{}, dropped{};

    static void Describe(host::TypeBuilder<AudioBattleManager>& t);
    void Awake() override;
    void OnDestroy() override;

    void PlayAudio_FireArrow(host::Vector3 position) { Play(BattleSoundKind::FireArrow, position); }
    void PlayAudio_FirePistol(host::Vector3 position) { Play(BattleSoundKind::FirePistol, position); }
    void PlayAudio_FireMusket(host::Vector3 position) { Play(BattleSoundKind::FireMusket, position); }
    void PlayAudio_FireCannon(host::Vector3 position) { Play(BattleSoundKind::FireCannon, position); }
    void PlayAudio_FireCatapult(host::Vector3 position) { Play(BattleSoundKind::FireCatapult, position); }
    void PlayAudio_FireBallista(host::Vector3 position) { Play(BattleSoundKind::FireBallista, position); }
    void PlayAudio_FireMage(host::Vector3 position) { Play(BattleSoundKind::FireMage, position); }
    // The source that was started, or null when none was free.
    host::AudioSource* PlayAudio_FireM16(host::Vector3 position) { return Play(BattleSoundKind::FireM16, position); }
    void PlayAudio_Battle(host::Vector3 position) { Play(BattleSoundKind::Battle, position); }
    void PlayAudio_GiantHit(host::Vector3 position) { Play(BattleSoundKind::GiantHit, position); }
    void PlayAudio_MageHit(host::Vector3 position) { Play(BattleSoundKind::MageHit, position); }
    void PlayAudio_BomberHit(host::Vector3 position) { Play(BattleSoundKind::BomberHit, position); }
    void PlayAudio_Death(host::Vector3 position) { Play(BattleSoundKind::Death, position); }
    void StopAudio_Battle();
    void MuteAudio();
    void UnmuteAudio();

    // The kind's sound at `position`; the source, or null when the request was dropped.
    host::AudioSource* Play(BattleSoundKind kind, host::Vector3 position);
    int sourceCount(BattleSoundKind kind) const { return pools_[static_cast<size_t>(kind)].size; }
    int freeCount(BattleSoundKind kind) const { return pools_[static_cast<size_t>(kind)].count; }
    // The shortest clip among the kind's sources (0 without any): how soon a source can sound again.
    float shortestClip(BattleSoundKind kind) const { return pools_[static_cast<size_t>(kind)].shortest; }
    // Builds the pools from the authored lists (again: Awake does it once).
    void SetupPools();

private:
    // A first-in first-out ring of the kind's free records, as large as the kind's pool.
    struct Pool {
        std::vector<AudioInfo> ring;
        int head = 0, count = 0, size = 0;
        float shortest = 0.0f;
        void Push(const AudioInfo& a);
        AudioInfo Pop();
    };
    host::Routine Return(BattleSoundKind kind, AudioInfo info);
    std::vector<host::GameObject*>& Authored(BattleSoundKind kind);
    void SetMute(bool mute);

    std::array<Pool, kBattleSoundKinds> pools_;
    std::vector<host::GameObject*> made_;  // default sources this manager made
    bool built_ = false;
};

}  // namespace game
