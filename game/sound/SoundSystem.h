#pragma once
// Global sound switches for authored buttons: `SoundSystem` (one for the run, kept across scene
// loads) turns every audio source of the loaded scenes on or off, `SoundSwitch` is what a
// button calls to flip it, and `MusicManager` drives the listener volume from its own saved
// flag "music" and shows the matching icon of a music button.
//
// These sit beside the settings screen's two switches (Audio_Manager): where an authored scene
// places them, they override those switches for the sources they reach. The main scene places
// only the SoundSystem, without its per-frame control, so the settings stay in charge there.
#include <vector>

#include "host/core/Component.h"

namespace host {
class AudioSource;
}

namespace game::sound {

class Audio_Manager;

class SoundSystem : public host::Component {
public:
    bool SoundState = true;
    // Every frame, apply SoundState to every source of the loaded scenes.
    bool isOpenUpdateControll = false;
    std::vector<host::AudioSource*> sounds;  // the sources found last

    static SoundSystem* Instance() { return instance; }
    static void Describe(host::TypeBuilder<SoundSystem>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnecSoundOpen();
    void OnecSoundClose();

private:
    void FindSounds();
    // On: enabled at full volume, started when not already playing (a source that plays on is
    // left alone, so music and sounds do not restart every frame). Off: disabled, silent, stopped.
    static void Apply(host::AudioSource& s, bool on);
    static inline SoundSystem* instance = nullptr;
    bool applied_ = false;     // the per-frame control has applied a state once
    bool appliedState_ = true;
};

class SoundSwitch : public host::Component {
public:
    bool soundSwitch = true;
    Audio_Manager* soundManager = nullptr;
    host::AudioSource* Music = nullptr;

    static void Describe(host::TypeBuilder<SoundSwitch>& t);

    void Switch_Update();
    void SoundOpen();
    void SoundClose();
    // Switches everything once: off when `soundSwitch` is on (the music muted too), on otherwise.
    void Switch_Once();
    void OnecSoundOpen();
    void OnecSoundClose();
};

class MusicManager : public host::Component {
public:
    host::GameObject* music_on = nullptr;
    host::GameObject* music_off = nullptr;

    static void Describe(host::TypeBuilder<MusicManager>& t);
    void Awake() override;
    void Update() override;
    // Stores the flag; the next frame applies it.
    void setMusic(int num);
};

}  // namespace game::sound

namespace game {
using sound::MusicManager;
using sound::SoundSwitch;
using sound::SoundSystem;
}  // namespace game
