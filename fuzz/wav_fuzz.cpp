// Sounds: any bytes read as a WAV file give a clip or an error, never undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/audio/AudioClip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto clip = host::AudioClip::FromWav(bytes, "Fuzz/Sound", &error);
    if (!clip && error.empty()) __builtin_trap();
    return 0;
}
