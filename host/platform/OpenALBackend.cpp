// The OpenAL output: the only file that includes OpenAL. OpenAL Soft on the desktop; in the
// browser, emscripten's OpenAL over Web Audio.
#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
// The browser's OpenAL has no loopback device (ALC_SOFT_loopback is never present there, so
// the loopback path stops at its check): these stand-ins only let that path compile.
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
constexpr ALCint ALC_FORMAT_CHANNELS_SOFT = 0x1990, ALC_FORMAT_TYPE_SOFT = 0x1991, ALC_HRTF_SOFT = 0x1992;
constexpr ALCint ALC_STEREO_SOFT = 0x1501, ALC_FLOAT_SOFT = 0x1406;
#else
#include <AL/alext.h>
#endif

#include <string>
#include <unordered_map>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioDevice.h"
#include "host/core/Log.h"

namespace host {

namespace {
// A voice handle is an index into voices_, so slots are never removed, only marked dead and used
// again. Samples are uploaded once per clip and shared by the sources that play it. Open has to
// succeed before voices are used.
class OpenALBackend : public AudioBackend {
public:
    // Also runs after a failed Open, which may have left only a device or nothing at all, so
    // context and device are checked separately.
    ~OpenALBackend() override {
        if (context_) {
            alcMakeContextCurrent(context_);
            for (Voice& v : voices_)
                if (v.alive) alDeleteSources(1, &v.source);
            // Buffers go after the sources, because OpenAL refuses to delete a buffer that a
            // source still holds.
            for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf);
            // The context is released before it is destroyed, and the device closes last, once it
            // has no context left.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    // On failure `error` is set, and whatever was already opened stays in the members for the
    // destructor to release. `frequency` matters only for loopback; the default device keeps its
    // own rate.
    bool Open(bool loopback, int frequency, std::string& error) {
        loopback_ = loopback;
        if (loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                error = "ALC_SOFT_loopback missing";
                return false;
            }
            openLoopback_ = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openLoopback_ || !render_) {
                error = "loopback functions missing";
                return false;
            }
            device_ = openLoopback_(nullptr);
            if (!device_) {
                error = "loopback device did not open";
                return false;
            }
            // Key and value pairs ended by a zero. They fix the layout Render writes: interleaved
            // stereo floats at `frequency`.
            ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                              ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
            context_ = alcCreateContext(device_, attrs);
        } else {
            device_ = alcOpenDevice(nullptr);
            if (!device_) {
                error = "default device did not open";
                return false;
            }
            context_ = alcCreateContext(device_, nullptr);
        }
        if (!context_ || !alcMakeContextCurrent(context_)) {
            error = "no context";
            return false;
        }
        const ALCchar* dn = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        name_ = std::string(loopback ? "OpenAL Soft loopback" : "OpenAL: ") + (loopback ? "" : (dn ? dn : "?"));
        // Gain falls as reference / distance at the default rolloff, with the distance clamped
        // between the reference and the maximum: reference 1 and distance 4 give 0.25.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }

    const char* name() const override { return name_.c_str(); }

    // Returns -1 when no source is left. The other voice methods ignore that handle, so a caller
    // may pass it on unchecked.
    int CreateVoice() override {
        Current();
        ALuint s = 0;
        // Clears any older error, so the check below sees only the result of alGenSources.
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            if (!warned_) Log::Line("Audio: no more voices; further sounds are dropped");
            warned_ = true;
            return -1;
        }
        // A new voice sits on the listener, so it plays without distance loss until SetSpatial
        // places it.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        // A dead slot is filled before the list grows: with 0, 1 and 2 in use and 1 destroyed, the
        // next voice is 1 again. A caller must therefore forget a handle once it has destroyed the
        // voice.
        for (size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].alive) {
                voices_[i] = {s, nullptr, true};
                return static_cast<int>(i);
            }
        voices_.push_back({s, nullptr, true});
        return static_cast<int>(voices_.size() - 1);
    }

    void DestroyVoice(int v) override {
        Voice* vo = Get(v);
        if (!vo) return;
        Current();
        alSourceStop(vo->source);
        alDeleteSources(1, &vo->source);
        *vo = {};
    }

    // `clip` is kept by address, both in the voice and as the key of its buffer, so it must stay
    // where it is until ReleaseClip is called for it.
    void Play(int v, const AudioClip& clip, bool loop, float offset) override {
        Voice* vo = Get(v);
        if (!vo) return;
        Current();
        ALuint buf = Buffer(clip);
        // OpenAL rejects a buffer change on a playing or paused source, so the stop has to come
        // first.
        alSourceStop(vo->source);
        alSourcei(vo->source, AL_BUFFER, static_cast<ALint>(buf));
        vo->clip = &clip;
        alSourcei(vo->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // In seconds, and set before the start so that playback begins there.
        alSourcef(vo->source, AL_SEC_OFFSET, offset);
        alSourcePlay(vo->source);
    }

    void Stop(int v) override {
        if (Voice* vo = Get(v)) {
            Current();
            alSourceStop(vo->source);
        }
    }

    // Resuming goes through alSourcePlay, which continues a paused source but starts a playing or
    // stopped one from its beginning.
    void Pause(int v, bool paused) override {
        if (Voice* vo = Get(v)) {
            Current();
            if (paused)
                alSourcePause(vo->source);
            else
                alSourcePlay(vo->source);
        }
    }

    void SetGain(int v, float g) override {
        if (Voice* vo = Get(v)) {
            Current();
            alSourcef(vo->source, AL_GAIN, g);
        }
    }

    void SetPitch(int v, float p) override {
        if (Voice* vo = Get(v)) {
            Current();
            // OpenAL accepts only a positive pitch, so zero and negative values become 0.01.
            alSourcef(vo->source, AL_PITCH, p > 0.01f ? p : 0.01f);
        }
    }

    void SetSpatial(int v, bool spatial, Vector3 pos, float minD, float maxD) override {
        Voice* vo = Get(v);
        if (!vo) return;
        Current();
        alSourcei(vo->source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        // OpenAL's axes are right-handed: z points backwards.
        if (spatial)
            alSource3f(vo->source, AL_POSITION, pos.x, pos.y, -pos.z);
        else
            alSource3f(vo->source, AL_POSITION, 0, 0, 0);
        alSourcef(vo->source, AL_REFERENCE_DISTANCE, minD > 0 ? minD : 1.0f);
        // Keeps the maximum beyond a positive minimum: minD 5 with maxD 3 gives 6.
        alSourcef(vo->source, AL_MAX_DISTANCE, maxD > minD ? maxD : minD + 1.0f);
    }

    void SetListener(Vector3 pos, Vector3 fwd, Vector3 up) override {
        Current();
        alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
        // Forward and up are mirrored in z just as positions are, otherwise left and right would
        // swap. Forward (0, 0, 1) becomes (0, 0, -1).
        ALfloat ori[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
        alListenerfv(AL_ORIENTATION, ori);
    }

    void ReleaseClip(const AudioClip& clip) override {
        auto it = buffers_.find(&clip);
        if (it == buffers_.end()) return;
        Current();
        // A buffer still attached to a source cannot be deleted: detach it first.
        for (Voice& v : voices_)
            if (v.alive && v.clip == &clip) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                v.clip = nullptr;
            }
        alDeleteBuffers(1, &it->second);
        buffers_.erase(it);
    }

    // `out` needs room for two floats per frame, so 512 frames fill 1024. On a real device it
    // returns false and leaves `out` untouched.
    bool Render(float* out, int frames) override {
        if (!loopback_ || !render_) return false;
        Current();
        render_(device_, out, frames);
        return true;
    }

private:
    struct Voice {
        ALuint source = 0;
        const AudioClip* clip = nullptr;
        bool alive = false;
    };
    // Null for -1, for an index out of range and for a destroyed voice. The pointer is good only
    // until CreateVoice next grows the vector.
    Voice* Get(int v) {
        if (v < 0 || static_cast<size_t>(v) >= voices_.size() || !voices_[static_cast<size_t>(v)].alive) return nullptr;
        return &voices_[static_cast<size_t>(v)];
    }
    // The current context is shared by the whole process, so another backend may have replaced it
    // since the last call.
    void Current() {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }
    // Uploads on first use and returns the same buffer afterwards, so later changes to the clip's
    // samples are not heard until ReleaseClip drops the entry.
    ALuint Buffer(const AudioClip& clip) {
        auto it = buffers_.find(&clip);
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        const auto& d = clip.data();
        alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d.data(),
                     static_cast<ALsizei>(d.size() * sizeof(int16_t)), clip.frequency());
        buffers_[&clip] = b;
        return b;
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    bool warned_ = false;
    LPALCLOOPBACKOPENDEVICESOFT openLoopback_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, ALuint> buffers_;
    std::string name_;
};
}  // namespace

namespace detail {
// On failure the half-opened backend is destroyed on return, and the caller gets null with `error`
// filled in.
std::unique_ptr<AudioBackend> OpenOpenAL(bool loopback, int frequency, std::string& error) {
    auto b = std::make_unique<OpenALBackend>();
    if (!b->Open(loopback, frequency, error)) return nullptr;
    return b;
}
}  // namespace detail

}  // namespace host
