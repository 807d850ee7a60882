/*
 * Holds the interface sounds and the music, one source each, and applies the player's sound and
 * music settings to them. CreateSources fills in sources not authored; Awake then sets the volumes
 * and starts the music. Sound is switched through the global listener volume and music through its
 * own source's volume, so the two settings work independently.
 */
#include "game/sound/Audio_Manager.h"

#include "game/persistence/PlayerPrefs_Settings.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"

namespace game::sound {

void Audio_Manager::Describe(host::TypeBuilder<Audio_Manager>& t) {
    t.field("MenuClick_Audio", &Audio_Manager::MenuClick_Audio)
        .field("PlayerBuy_Audio", &Audio_Manager::PlayerBuy_Audio)
        .field("PlayerCancel_Audio", &Audio_Manager::PlayerCancel_Audio)
        .field("PlayerSelect_Audio", &Audio_Manager::PlayerSelect_Audio)
        .field("Upgrade_Audio", &Audio_Manager::Upgrade_Audio)
        .field("AddTroop_Audio", &Audio_Manager::AddTroop_Audio)
        .field("RemoveTroop_Audio", &Audio_Manager::RemoveTroop_Audio)
        .field("FailAddTroop_Audio", &Audio_Manager::FailAddTroop_Audio)
        .field("Consumable_Audio", &Audio_Manager::Consumable_Audio)
        .field("Lose_Audio", &Audio_Manager::Lose_Audio)
        .field("BackGroundMusic_Audio", &Audio_Manager::BackGroundMusic_Audio)
        .field("backgroundMusicVolume", &Audio_Manager::backgroundMusicVolume);
}

void Audio_Manager::CreateSources(std::vector<std::string>& missing) {
    // Each row holds the address of a member pointer, so the loop can both test the member and
    // store the new source in it.
    struct {
        host::AudioSource** field;
        const char* clip;
    } sounds[] = {{&MenuClick_Audio, "MenuClick"},     {&PlayerBuy_Audio, "PlayerBuy"},
                  {&PlayerCancel_Audio, "PlayerCancel"}, {&PlayerSelect_Audio, "PlayerSelect"},
                  {&Upgrade_Audio, "Upgrade"},         {&AddTroop_Audio, "AddTroop"},
                  {&RemoveTroop_Audio, "RemoveTroop"}, {&FailAddTroop_Audio, "FailAddTroop"},
                  {&Consumable_Audio, "Consumable"},   {&Lose_Audio, "Lose"},
                  {&BackGroundMusic_Audio, "BackGroundMusic"}};
    for (auto& s : sounds) {
        // An authored source is kept as it is, clip and volume included.
        if (*s.field) continue;
        std::string path = std::string("Sounds/") + s.clip;
        // Resolve looks for the file first, so an absent sound is reported in missing and its
        // member stays null.
        auto clip = host::Resources::Resolve(path, {".wav"}) ? host::AudioClip::LoadAsset(path) : nullptr;
        if (!clip) {
            missing.push_back("content/" + path + ".wav");
            continue;
        }
        auto& src = gameObject().AddComponent<host::AudioSource>();
        src.clip = clip;
        *s.field = &src;
    }
    // Applies to an authored music source as well as a made one.
    if (BackGroundMusic_Audio) BackGroundMusic_Audio->loop = true;
}

void Audio_Manager::Awake() {
    // Volumes come before the music starts, so with music switched off it begins silent. A music
    // source made after Awake would get neither this volume nor the start.
    Audio_Init();
    InitBackGroundMusic();
}

void Audio_Manager::Audio_Init() {
    SetAudioListernerVolume(persistence::PlayerPrefs_Settings::LoadSoundSetUp() ? 1.0f : 0.0f);
    SetBackGroundMusicVolume(persistence::PlayerPrefs_Settings::LoadMusicSetUp() ? backgroundMusicVolume : 0.0f);
}

void Audio_Manager::InitBackGroundMusic() {
    if (!BackGroundMusic_Audio) {
        host::Log::Line("Audio_Manager: no music source");
        return;
    }
    // Without this, switching sounds off, which sets the listener volume to 0, would silence the
    // music too.
    BackGroundMusic_Audio->ignoreListenerVolume = true;
    BackGroundMusic_Audio->Play();
}

void Audio_Manager::SetAudioListernerVolume(float value) { host::AudioListener::SetVolume(value); }

void Audio_Manager::SetBackGroundMusicVolume(float value) {
    if (BackGroundMusic_Audio) BackGroundMusic_Audio->volume = value;
}

void Audio_Manager::Play(host::AudioSource* s) {
    if (s == MenuClick_Audio) ++menuClicks;
    if (s) s->Play();
}

}  // namespace game::sound
