#pragma once
// The sound output the audio sources play through: one for the process.
//
// On first use it opens OpenAL Soft's default device. With no sound card that device fails to
// open, and OpenAL Soft chooses its driver once, at its first call: so before that first call,
// when no sound card or sound server is in sight and ALSOFT_DRIVERS is not set, it is set to
// the null driver. Should the device still not open, sound goes nowhere (the null backend):
// the game never fails for lack of audio. Tests switch to the loopback device, which mixes
// only when asked, into memory, one frame's worth of samples per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/math/Math.h"

namespace host {

class AudioClip;

// What a sound output does for the audio sources. Voices are small integer handles.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // -1 when the output has no voice left.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, const AudioClip& clip, bool loop, float offsetSeconds) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice, bool paused) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    // Spatial: at `pos` in the world, fading between the two distances; otherwise at the listener.
    virtual void SetSpatial(int voice, bool spatial, Vector3 pos, float minDistance, float maxDistance) = 0;
    virtual void SetListener(Vector3 pos, Vector3 forward, Vector3 up) = 0;
    virtual void ReleaseClip(const AudioClip& clip) = 0;
    // Loopback only: mixes `frames` sample frames (stereo float) into `out`.
    virtual bool Render(float* out, int frames) = 0;
};

struct AudioDevice {
    static AudioBackend& backend();
    // Tests: mix through OpenAL Soft's loopback device at this rate, into memory.
    static void UseLoopback(int frequency = 22050);
    // No output at all.
    static void UseNull();
    static bool isLoopback();
    // Changes whenever the output is replaced: voices made before belong to the old one.
    static uint64_t epoch();
    static int frequency();
    // Loopback: mixes the next `seconds` (kept to whole sample frames over time) and appends
    // them to the captured samples (stereo, interleaved).
    static void Advance(double seconds);
    static std::vector<float>& captured();
    static void ClipDestroyed(const AudioClip& clip);
    static void Shutdown();
};

namespace detail {
std::unique_ptr<AudioBackend> OpenOpenAL(bool loopback, int frequency, std::string& error);
std::unique_ptr<AudioBackend> MakeNullBackend();
// Whether a sound card or a sound server is likely present (checked before any OpenAL call).
bool SoundOutputLikely();
}  // namespace detail

}  // namespace host
