#pragma once
// Sound sources and the listener.
//
// A source's playing state is kept by the host, on the host's clock: a clip played from the
// start is playing for exactly its length (divided by the pitch) of unscaled time, whatever
// the output does, so the game behaves the same with a sound card, with none, and in tests.
// Sound is not slowed by the time scale: music goes on while the game is paused. The output
// (OpenAL Soft) mirrors the state each frame.
//
// Volumes: a source is heard at `volume`, times the listener's global volume unless it
// ignores the listener volume; muted, it keeps playing silently.
#include <cstdint>
#include <memory>

#include "host/audio/AudioClip.h"
#include "host/core/Component.h"
#include "host/core/TypeInfo.h"

namespace host {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    bool ignoreListenerVolume = false;
    // 0 = heard the same everywhere; 1 = placed in the world at the object's position.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    static void Describe(TypeBuilder<AudioSource>& b);
    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;

    // From the start of the clip (again, if it is playing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // The gain the output uses now (volume, mute and listener volume applied).
    float effectiveVolume() const;
    // Brings the output in line with this source (the audio system calls it every frame).
    void SyncOutput();

private:
    enum class State : uint8_t { Stopped, Playing, Paused };
    double Now() const;
    State state_ = State::Stopped;
    double startedAt_ = 0;  // unscaled time at which playback was at position 0
    double pausedAt_ = 0;   // position while paused
    float playPitch_ = 1.0f;
    int voice_ = -1;
    uint64_t voiceEpoch_ = 0;
    bool started_ = false;   // the output was told to play this run
    bool outputOn_ = false;  // the output is playing
    const AudioClip* outputClip_ = nullptr;
};

// The ears of the scene: the first active listener's object places spatial sounds.
class AudioListener : public Component {
public:
    static void Describe(TypeBuilder<AudioListener>& b);
    void OnEnable() override;
    void OnDisable() override;
    // The first enabled listener of the current world, or null.
    static AudioListener* current();
    // The global volume of every source that does not ignore it (0 silences them).
    static float volume();
    static void SetVolume(float v);
    // Pauses every source's output (their state is kept).
    static bool pause();
    static void SetPause(bool p);
};

void RegisterAudioTypes();

}  // namespace host
