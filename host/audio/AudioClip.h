#pragma once
// A sound: 16-bit samples (interleaved when stereo) at a sample rate, loaded from a WAV file
// (8-, 16-, 24- or 32-bit integer or 32-bit float PCM, mono or stereo) or made in code.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class AudioClip {
public:
    ~AudioClip();
    // "Sounds/MenuClick" reads content/Sounds/MenuClick.wav; null (and a log line) when the
    // file is missing or not a WAV this host reads.
    static std::shared_ptr<AudioClip> LoadAsset(std::string_view path);
    // Parses a WAV file's bytes; null with `error` set when they are not one.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, std::string name, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int samples() const { return frequency_ > 0 ? static_cast<int>(data_.size() / static_cast<size_t>(channels_)) : 0; }
    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f; }
    const std::vector<int16_t>& data() const { return data_; }

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 0;
    std::vector<int16_t> data_;
};

// Writes 16-bit PCM WAV bytes (what the sound tool stores).
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int frequency);

}  // namespace host
