#pragma once
// The interface's sounds and the music (the main scene's Audio_Manager).
//
// Two volume channels carry the player's two settings: sound effects through the global
// listener volume (1 or 0), music through the music source's own volume, with the music
// source ignoring the listener volume so the two settings stay independent. The saved
// settings are applied once on creation; afterwards only the settings switches change them.
#include <string>
#include <vector>

#include "host/core/Component.h"

namespace host {
class AudioSource;
}

namespace game::sound {

class Audio_Manager : public host::Component {
public:
    host::AudioSource* MenuClick_Audio = nullptr;
    host::AudioSource* PlayerBuy_Audio = nullptr;
    host::AudioSource* PlayerCancel_Audio = nullptr;
    host::AudioSource* PlayerSelect_Audio = nullptr;
    host::AudioSource* Upgrade_Audio = nullptr;
    host::AudioSource* AddTroop_Audio = nullptr;
    host::AudioSource* RemoveTroop_Audio = nullptr;
    host::AudioSource* FailAddTroop_Audio = nullptr;
    host::AudioSource* Consumable_Audio = nullptr;
    host::AudioSource* Lose_Audio = nullptr;
    host::AudioSource* BackGroundMusic_Audio = nullptr;
    float backgroundMusicVolume = 0.5f;

    static void Describe(host::TypeBuilder<Audio_Manager>& t);
    // Builds one source per sound on this object from content/Sounds/ (the main scene made in
    // code); sounds already authored are kept. The names of missing clips go to `missing`.
    void CreateSources(std::vector<std::string>& missing);

    void Awake() override;
    void Audio_Init();
    void InitBackGroundMusic();
    void SetAudioListernerVolume(float value);
    void SetBackGroundMusicVolume(float value);

    void MenuClick() { Play(MenuClick_Audio); }
    void PlayerBuy() { Play(PlayerBuy_Audio); }
    void PlayerCancel() { Play(PlayerCancel_Audio); }
    void PlayerSelect() { Play(PlayerSelect_Audio); }
    void Upgrade() { Play(Upgrade_Audio); }
    void AddTroop() { Play(AddTroop_Audio); }
    void RemoveTroop() { Play(RemoveTroop_Audio); }
    void FailAddTroop() { Play(FailAddTroop_Audio); }
    void Consumable() { Play(Consumable_Audio); }
    void Lose() { Play(Lose_Audio); }

    // Plays so far (tests read which sounds a flow made).
    int menuClicks = 0;

private:
    void Play(host::AudioSource* s);
};

}  // namespace game::sound

namespace game {
using sound::Audio_Manager;
}
