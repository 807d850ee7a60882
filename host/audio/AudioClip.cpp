/*
 * Converts WAV bytes to interleaved 16-bit samples and back. LoadAsset fetches the bytes and hands
 * them to FromWav, which walks the chunks, converts the samples and finishes in Create, where the
 * clip's fields are set. A clip's destructor notifies AudioDevice, so the backend can let go of
 * what it holds for that clip.
 */
#include "host/audio/AudioClip.h"

#include <cmath>
#include <cstring>

#include "host/audio/AudioDevice.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"

namespace host {

namespace {
// The top byte is widened to unsigned before the shift, since a value of 128 or more would not fit
// a signed int there.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
}  // namespace

AudioClip::~AudioClip() { AudioDevice::ClipDestroyed(*this); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels, int frequency) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    // Any count other than 2 becomes mono, so channels_ is never zero when samples() divides by
    // it.
    c->channels_ = channels == 2 ? 2 : 1;
    c->frequency_ = frequency > 0 ? frequency : 22050;
    c->data_ = std::move(samples);
    // Drops an incomplete last frame: 5 stereo samples become 4.
    c->data_.resize(c->data_.size() - c->data_.size() % static_cast<size_t>(c->channels_));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& b, std::string name, std::string* error) {
    size_t n = b.size();
    if (n < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF WAVE file");
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // The first chunk follows the 12-byte RIFF header. Chunks are taken in file order, and those
    // other than "fmt " and "data" are stepped over.
    size_t at = 12;
    while (at + 8 <= n) {
        uint32_t size = U32(&b[at + 4]);
        size_t body = at + 8;
        if (size > n - body) size = static_cast<uint32_t>(n - body);  // a truncated last chunk: take what is there
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            format = U16(&b[body]);
            channels = U16(&b[body + 2]);
            rate = U32(&b[body + 4]);
            bits = U16(&b[body + 14]);
            // The sub-format's first two bytes, at offsets 24 and 25, hold the real format code,
            // hence the minimum size of 26.
            if (format == 0xFFFE && size >= 26) format = U16(&b[body + 24]);  // extensible: the sub-format
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = &b[body];
            dataSize = size;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a body at 20 of size 5
        // puts the next header at 26.
        at = body + size + (size & 1);
    }
    if (!format) {
        Fail(error, "no fmt chunk");
        return nullptr;
    }
    if (!data) {
        Fail(error, "no data chunk");
        return nullptr;
    }
    if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
        Fail(error, "unsupported channel count or sample rate");
        return nullptr;
    }
    bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) {
        Fail(error, "unsupported sample format");
        return nullptr;
    }
    size_t bytes = static_cast<size_t>(bits / 8);
    // Whole samples only; leftover bytes at the end are ignored.
    size_t count = dataSize / bytes;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytes;
        int32_t v = 0;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            // NaN compares false both ways: it is silence, not an integer conversion of NaN.
            f = std::isnan(f) ? 0.0f : f < -1.0f ? -1.0f : f > 1.0f ? 1.0f : f;
            // Full scale maps symmetrically: 1.0 gives 32767 and -1.0 gives -32767.
            v = static_cast<int32_t>(f * 32767.0f);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and 255
            // becomes 32512.
            v = (static_cast<int32_t>(p[0]) - 128) << 8;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(p));
        } else if (bits == 24) {
            // The three bytes fill the top of a 32-bit word so that the sample's sign lands in the
            // sign bit; shifting down by 16 then keeps the upper 16 bits. Bytes 00 00 80 give
            // -32768.
            v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 16;
        } else {
            v = static_cast<int32_t>(U32(p)) >> 16;
        }
        out[i] = static_cast<int16_t>(v);
    }
    return Create(std::move(name), std::move(out), channels, static_cast<int>(rate));
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(std::string_view path) {
    // Through the content folder's reader: no climbing out of it, regular files only, capped.
    auto text = Resources::ReadFile(path, {".wav"}, "sound");
    if (!text) return nullptr;
    std::vector<uint8_t> bytes(text->begin(), text->end());
    std::string error;
    auto clip = FromWav(bytes, std::string(path), &error);
    if (!clip) Log::Line("AudioClip " + Echo(path) + ": " + error);
    return clip;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& s, int channels, int frequency) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    u32(36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(frequency));
    // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
    u32(static_cast<uint32_t>(frequency * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (int16_t v : s) u16(static_cast<uint16_t>(v));
    return b;
}

}  // namespace host
