/*
 * Switches audio sources on and off as a group and turns a saved flag into the listener volume.
 * One persistent instance holds the wanted state, and buttons reach it through a static pointer.
 * They either change that state, which the next frame applies under per-frame control, or apply on
 * or off at once to the sources listed last. The list is rebuilt by each controlled frame, so the
 * one-time calls act on what such a frame found. The music flag works apart from this, through the
 * preferences.
 */
#include "game/sound/SoundSystem.h"

#include "game/sound/Audio_Manager.h"
#include "host/audio/AudioSource.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/World.h"
#include "host/prefs/Prefs.h"

namespace game::sound {

namespace {
constexpr const char* kMusicKey = "music";
}

void SoundSystem::Describe(host::TypeBuilder<SoundSystem>& t) {
    t.field("SoundState", &SoundSystem::SoundState)
        .field("isOpenUpdateControll", &SoundSystem::isOpenUpdateControll)
        .op("OnecSoundOpen", &SoundSystem::OnecSoundOpen)
        .op("OnecSoundClose", &SoundSystem::OnecSoundClose);
}

void SoundSystem::Awake() {
    // The static pointer stays with the first instance, so a later copy never passes the check in
    // Update and its OnDestroy leaves the pointer alone.
    if (instance && instance != this) {
        // The run already has one (from an earlier scene): this copy goes.
        gameObject().world().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().DontDestroyOnLoad();
}

void SoundSystem::Start() {
    if (instance == this) gameObject().DontDestroyOnLoad();
}

void SoundSystem::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundSystem::FindSounds() {
    sounds.clear();  // keeps its room: no allocation once the scene's sources were counted
    gameObject().world().ForEachObject([this](host::GameObject& g) {
        for (const auto& c : g.components())
            if (auto* s = dynamic_cast<host::AudioSource*>(c.get())) sounds.push_back(s);
    });
}

void SoundSystem::Apply(host::AudioSource& s, bool on) {
    if (on) {
        s.SetEnabled(true);
        s.volume = 1.0f;
        // Only looping or play-on-awake sources are started; without that test every idle one-shot
        // effect would sound as soon as the state is on.
        if (!s.isPlaying() && (s.loop || s.playOnAwake)) s.Play();
    } else {
        s.SetEnabled(false);
        s.volume = 0.0f;
        s.Stop();
    }
}

void SoundSystem::Update() {
    if (!isOpenUpdateControll || instance != this) return;
    FindSounds();
    // The log says when the state changes, not every frame.
    if (!applied_ || appliedState_ != SoundState) host::Log::Line(SoundState ? "open" : "close");
    // Without this flag the first pass would log nothing when SoundState is true, the value
    // appliedState_ starts with.
    applied_ = true;
    appliedState_ = SoundState;
    for (host::AudioSource* s : sounds) Apply(*s, SoundState);
}

void SoundSystem::OnecSoundOpen() {
    for (host::AudioSource* s : sounds) {
        host::Log::Line("open");
        Apply(*s, true);
    }
    host::Log::Line("open");
}

void SoundSystem::OnecSoundClose() {
    for (host::AudioSource* s : sounds) Apply(*s, false);
    host::Log::Line("close");
}

void SoundSwitch::Describe(host::TypeBuilder<SoundSwitch>& t) {
    t.field("soundSwitch", &SoundSwitch::soundSwitch)
        .field("soundManager", &SoundSwitch::soundManager)
        .field("Music", &SoundSwitch::Music)
        .op("Switch_Update", &SoundSwitch::Switch_Update)
        .op("SoundOpen", &SoundSwitch::SoundOpen)
        .op("SoundClose", &SoundSwitch::SoundClose)
        .op("Switch_Once", &SoundSwitch::Switch_Once)
        .op("OnecSoundOpen", &SoundSwitch::OnecSoundOpen)
        .op("OnecSoundClose", &SoundSwitch::OnecSoundClose);
}

void SoundSwitch::Switch_Update() {
    if (SoundSystem* s = SoundSystem::Instance()) s->SoundState = !s->SoundState;
}

void SoundSwitch::SoundOpen() {
    if (SoundSystem* s = SoundSystem::Instance()) s->SoundState = true;
}

void SoundSwitch::SoundClose() {
    if (SoundSystem* s = SoundSystem::Instance()) s->SoundState = false;
}

void SoundSwitch::Switch_Once() {
    // The choice rests on this component's own flag. SoundState is not touched, so under per-frame
    // control the next Update applies SoundState again.
    if (soundSwitch) OnecSoundClose();
    else OnecSoundOpen();
}

void SoundSwitch::OnecSoundOpen() {
    soundSwitch = true;
    if (SoundSystem* s = SoundSystem::Instance()) s->OnecSoundOpen();
    // Kept outside the instance check, so the music follows the switch even when no SoundSystem
    // exists.
    if (Music) Music->volume = 1.0f;
}

void SoundSwitch::OnecSoundClose() {
    soundSwitch = false;
    if (SoundSystem* s = SoundSystem::Instance()) s->OnecSoundClose();
    if (Music) Music->volume = 0.0f;
}

void MusicManager::Describe(host::TypeBuilder<MusicManager>& t) {
    t.field("music_on", &MusicManager::music_on).field("music_off", &MusicManager::music_off).op("setMusic", &MusicManager::setMusic);
}

void MusicManager::Awake() {
    // Writes the default 1 only when the key is absent, so a stored 0 is kept.
    if (!host::Prefs::HasKey(kMusicKey)) host::Prefs::SetInt(kMusicKey, 1);
}

void MusicManager::Update() {
    int v = host::Prefs::GetInt(kMusicKey);
    // Any other number leaves the volume and both icons as they were; 0 and 1 serve directly as
    // the volume.
    if (v != 0 && v != 1) return;
    host::AudioListener::SetVolume(static_cast<float>(v));
    if (music_on) music_on->SetActive(v == 1);
    if (music_off) music_off->SetActive(v == 0);
}

void MusicManager::setMusic(int num) { host::Prefs::SetInt(kMusicKey, num); }

}  // namespace game::sound
