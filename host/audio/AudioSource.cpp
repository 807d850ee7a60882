/*
 * Playback is computed from a start time and a pitch on the world's unscaled clock; nothing here
 * asks the output how far it has got. Play, Pause, UnPause and Stop change that state, and
 * SyncOutput compares it with flags that remember what the voice was last told, then sends what
 * differs. AudioSystem holds plain pointers to the enabled sources and syncs them after the late
 * step. Listener volume, listener pause and the listener list are globals shared by all worlds.
 */
#include "host/audio/AudioSource.h"

#include <algorithm>

#include "host/audio/AudioDevice.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/World.h"

namespace host {

namespace {
float g_listenerVolume = 1.0f;
bool g_listenerPause = false;
std::vector<AudioListener*> g_listeners;  // enabled ones, in the order they were enabled
}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
}

AudioSource::~AudioSource() {
    // A voice number means something only to the output that made it; after a change of epoch it
    // could name another source's voice, so it is dropped without a call.
    if (voice_ >= 0 && voiceEpoch_ == AudioDevice::epoch()) AudioDevice::backend().DestroyVoice(voice_);
}

void AudioSource::OnEnable() {
    World::Current().System<AudioSystem>().Add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Stop comes before Remove: it silences the voice itself, and once off the list the source is
    // no longer synced by the frame step.
    Stop();
    if (World::HasCurrent()) World::Current().System<AudioSystem>().Remove(*this);
}

double AudioSource::Now() const { return World::HasCurrent() ? World::Current().time().unscaledTime : 0.0; }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Line("AudioSource on " + gameObject().name + " is not active: cannot play");
        return;
    }
    state_ = State::Playing;
    startedAt_ = Now();
    // The pitch is fixed for the whole run and kept at 0.01 or more, since UnPause divides by it.
    playPitch_ = pitch > 0.01f ? pitch : 0.01f;
    // Makes the next SyncOutput start the voice afresh, even if it is already sounding.
    started_ = false;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    SyncOutput();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Read before the state changes: once paused, time() returns pausedAt_ itself.
    pausedAt_ = time();
    state_ = State::Paused;
    SyncOutput();
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // Moves the start so that time() goes on from the pause: paused at 2 s with pitch 0.5, the
    // start lies 4 s back, and 4 x 0.5 gives 2 again.
    startedAt_ = Now() - pausedAt_ / playPitch_;
    SyncOutput();
}

float AudioSource::time() const {
    if (!clip) return 0.0f;
    if (state_ == State::Paused) return static_cast<float>(pausedAt_);
    if (state_ != State::Playing) return 0.0f;
    double t = (Now() - startedAt_) * playPitch_;
    double len = clip->length();
    if (loop && len > 0) {
        while (t >= len) t -= len;
        return static_cast<float>(t);
    }
    return static_cast<float>(t < len ? t : len);
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing || !clip) return false;
    if (loop) return clip->length() > 0;
    // Within a hundred-thousandth of a second counts as the end, so that frame times that
    // add up to the length in floating point (15 x 0.02 s for a 0.3 s clip) end it on time.
    return (Now() - startedAt_) * playPitch_ + 1e-5 < clip->length();
}

float AudioSource::effectiveVolume() const {
    if (mute) return 0.0f;
    float v = std::clamp(volume, 0.0f, 1.0f);
    return ignoreListenerVolume ? v : v * g_listenerVolume;
}

void AudioSource::SyncOutput() {
    if (voiceEpoch_ != AudioDevice::epoch()) {
        // A new output: whatever the old one held is gone.
        voice_ = -1;
        outputOn_ = false;
        started_ = false;
        voiceEpoch_ = AudioDevice::epoch();
    }
    AudioBackend& out = AudioDevice::backend();
    // Read again because backend() may open the output on first use; a moved epoch would otherwise
    // look like a replacement on the next frame.
    voiceEpoch_ = AudioDevice::epoch();
    bool playing = isPlaying();
    // Also true when the clip was swapped during play; the voice then starts at time(), which
    // keeps it on the host's clock.
    if (playing && (!started_ || outputClip_ != clip.get())) {
        if (voice_ < 0) voice_ = out.CreateVoice();
        if (voice_ >= 0) {
            out.SetGain(voice_, effectiveVolume());
            out.SetPitch(voice_, playPitch_);
            out.Play(voice_, *clip, loop, time());
            outputOn_ = true;
            outputClip_ = clip.get();
        }
        started_ = true;
    }
    // A clip that ran out still has state_ Playing, so its end is noticed through isPlaying(). A
    // paused source reports false there too, but its voice must keep its place.
    if (outputOn_ && !playing && state_ != State::Paused) {
        out.Stop(voice_);
        outputOn_ = false;
        started_ = false;
    }
    if (!outputOn_ || voice_ < 0) return;
    out.Pause(voice_, state_ == State::Paused || g_listenerPause);
    out.SetGain(voice_, effectiveVolume());
    bool spatial = spatialBlend > 0.5f;
    out.SetSpatial(voice_, spatial, spatial ? transform().position() : Vector3{}, minDistance, maxDistance);
}

void AudioListener::Describe(TypeBuilder<AudioListener>&) {}
void AudioListener::OnEnable() { g_listeners.push_back(this); }
void AudioListener::OnDisable() { g_listeners.erase(std::remove(g_listeners.begin(), g_listeners.end(), this), g_listeners.end()); }
AudioListener* AudioListener::current() {
    if (!World::HasCurrent()) return nullptr;
    for (AudioListener* l : g_listeners)
        if (&l->gameObject().world() == &World::Current()) return l;
    return nullptr;
}
float AudioListener::volume() { return g_listenerVolume; }
void AudioListener::SetVolume(float v) { g_listenerVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return g_listenerPause; }
void AudioListener::SetPause(bool p) { g_listenerPause = p; }

// AudioSystem

void AudioSystem::Add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::Remove(AudioSource& s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), &s), sources_.end()); }

void AudioSystem::ComponentDestroyed(Component& c) {
    if (auto* s = dynamic_cast<AudioSource*>(&c)) Remove(*s);
}

void AudioSystem::AfterLateUpdate(float, float unscaledDt) {
    // The loopback output has to advance even without sources, so that silent frames are captured
    // too.
    if (sources_.empty() && !AudioDevice::isLoopback()) return;
    AudioBackend& out = AudioDevice::backend();
    // The listener and the sources are updated before Advance, so the samples mixed for this frame
    // already use this frame's places and gains.
    if (AudioListener* ear = AudioListener::current()) out.SetListener(ear->transform().position(), ear->transform().forward(), ear->transform().up());
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->SyncOutput();
    AudioDevice::Advance(unscaledDt);
}

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace host
