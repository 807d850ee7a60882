#pragma once
// The battle's sound requests by kind (tag "AudioBattleManager"). Declared here with what the
// battle calls on it.
#include <vector>

#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {
class AudioSource;
}

namespace game {

class AudioBattleManager : public host::Component {
public:
    std::vector<host::AudioSource*> audio_FireDragon;  // one flame sound per dragon unit

    void PlayAudio_FireArrow(host::Vector3 /*position*/) {}
    void PlayAudio_FirePistol(host::Vector3 /*position*/) {}
    void PlayAudio_FireMusket(host::Vector3 /*position*/) {}
    void PlayAudio_FireCannon(host::Vector3 /*position*/) {}
    void PlayAudio_FireCatapult(host::Vector3 /*position*/) {}
    void PlayAudio_FireBallista(host::Vector3 /*position*/) {}
    void PlayAudio_FireMage(host::Vector3 /*position*/) {}
    // The source that was started, or null when none was free.
    host::AudioSource* PlayAudio_FireM16(host::Vector3 /*position*/) { return nullptr; }
    void PlayAudio_Battle(host::Vector3 /*position*/) {}
    void PlayAudio_GiantHit(host::Vector3 /*position*/) {}
    void PlayAudio_MageHit(host::Vector3 /*position*/) {}
    void PlayAudio_BomberHit(host::Vector3 /*position*/) {}
    void StopAudio_Battle() {}
    void MuteAudio() {}
    void UnmuteAudio() {}
};

}  // namespace game
