/*
 * Holds the one audio backend of the process and decides which kind it is. The first call to
 * backend() opens the real output, while UseLoopback and UseNull replace whatever is there; if
 * opening fails, a silent backend stands in, so callers always get an object. Each replacement or
 * shutdown raises the epoch, which lets a caller notice that the backend has changed. Advance
 * matters only in loopback, where it renders sound into the captured buffer.
 */
#include "host/audio/AudioDevice.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "host/audio/AudioClip.h"
#include "host/core/Log.h"

namespace host {

namespace {
struct DeviceState {
    std::unique_ptr<AudioBackend> backend;
    bool loopback = false;
    int frequency = 22050;
    double owed = 0.0;  // fraction of a sample frame carried to the next advance
    std::vector<float> captured;
    std::vector<float> scratch;
    bool shutDown = false;
    uint64_t epoch = 1;
};
// Never destroyed: clips held by other static objects may be released after main returns.
DeviceState& State() {
    static DeviceState* s = new DeviceState();
    return *s;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class NullBackend : public AudioBackend {
public:
    const char* name() const override { return "none"; }
    // Ids still count up, so each voice gets its own number even though nothing plays.
    int CreateVoice() override { return next_++; }
    void DestroyVoice(int) override {}
    void Play(int, const AudioClip&, bool, float) override {}
    void Stop(int) override {}
    void Pause(int, bool) override {}
    void SetGain(int, float) override {}
    void SetPitch(int, float) override {}
    void SetSpatial(int, bool, Vector3, float, float) override {}
    void SetListener(Vector3, Vector3, Vector3) override {}
    void ReleaseClip(const AudioClip&) override {}
    // False tells Advance that the buffer was not filled, so nothing is added to the capture.
    bool Render(float*, int) override { return false; }

private:
    int next_ = 0;
};
}  // namespace

namespace detail {
std::unique_ptr<AudioBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

// Looks for signs of a sound card or sound server without opening a device: ALSA device nodes,
// then PulseAudio or PipeWire sockets, then a configured PulseAudio server.
bool SoundOutputLikely() {
    if (Exists("/dev/snd/pcmC0D0p") || Exists("/dev/snd/controlC0")) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (run && (Exists(std::string(run) + "/pulse/native") || Exists(std::string(run) + "/pipewire-0"))) return true;
    if (std::getenv("PULSE_SERVER")) return true;
#if defined(__APPLE__) || defined(_WIN32) || defined(__EMSCRIPTEN__)
    // The paths above are Linux ones, so on these platforms their absence proves nothing.
    return true;
#else
    return false;
#endif
}
}  // namespace detail

AudioBackend& AudioDevice::backend() {
    DeviceState& s = State();
    if (!s.backend) {
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        // Must come before the device is opened, because OpenAL Soft takes its driver choice from
        // this variable. A driver list set by the user skips the probe.
        if ((!drivers || !*drivers) && !detail::SoundOutputLikely()) setenv("ALSOFT_DRIVERS", "null", 0);
        std::string error;
        s.backend = detail::OpenOpenAL(false, 0, error);
        // Close the device before the process ends (clips released later find no output).
        static bool registered = false;
        // The static flag keeps the exit handler from being registered again when the backend is
        // reopened after a shutdown.
        if (!registered) std::atexit([] { AudioDevice::Shutdown(); });
        registered = true;
        if (!s.backend) {
            Log::Line("Audio: no output (" + error + "), playing silently");
            s.backend = detail::MakeNullBackend();
        }
        s.loopback = false;
        ++s.epoch;
    }
    return *s.backend;
}

void AudioDevice::UseLoopback(int frequency) {
    DeviceState& s = State();
    // The old backend is destroyed before the new one opens, so the two never exist together.
    s.backend.reset();
    ++s.epoch;
    std::string error;
    s.backend = detail::OpenOpenAL(true, frequency, error);
    // Stays false when opening failed, which makes Advance do nothing with the silent backend
    // installed below.
    s.loopback = static_cast<bool>(s.backend);
    s.frequency = frequency;
    s.owed = 0;
    static bool registered = false;
    if (!registered) std::atexit([] { AudioDevice::Shutdown(); });
    registered = true;
    s.captured.clear();
    if (!s.backend) {
        Log::Line("Audio: loopback device unavailable (" + error + ")");
        s.backend = detail::MakeNullBackend();
    }
}

void AudioDevice::UseNull() {
    DeviceState& s = State();
    s.backend = detail::MakeNullBackend();
    s.loopback = false;
    ++s.epoch;
}

bool AudioDevice::isLoopback() { return State().loopback; }
uint64_t AudioDevice::epoch() { return State().epoch; }
int AudioDevice::frequency() { return State().frequency; }
std::vector<float>& AudioDevice::captured() { return State().captured; }

void AudioDevice::Advance(double seconds) {
    DeviceState& s = State();
    if (!s.loopback || !s.backend || seconds <= 0) return;
    double want = seconds * s.frequency + s.owed;
    int frames = static_cast<int>(std::floor(want));
    // Carrying the remainder keeps the capture from drifting behind the time asked for. At 22050
    // Hz, a step of 1/60 s wants 367.5 frames: the first call renders 367 and owes 0.5, the second
    // renders 368.
    s.owed = want - frames;
    if (frames <= 0) return;
    // Two floats per frame, as the output is stereo.
    s.scratch.resize(static_cast<size_t>(frames) * 2);
    if (s.backend->Render(s.scratch.data(), frames)) s.captured.insert(s.captured.end(), s.scratch.begin(), s.scratch.end());
}

void AudioDevice::ClipDestroyed(const AudioClip& clip) {
    DeviceState& s = State();
    // Uses the stored pointer rather than backend(), so destroying a clip never opens a device.
    if (s.backend && !s.shutDown) s.backend->ReleaseClip(clip);
}

void AudioDevice::Shutdown() {
    DeviceState& s = State();
    // With the pointer empty, clips destroyed later skip the release, and a later call to
    // backend() would open a device again.
    s.backend.reset();
    s.loopback = false;
    ++s.epoch;
}

}  // namespace host
