// Pictures: any bytes handed to the picture decoder give a picture within the size caps or
// nothing, never a read out of bounds or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "host/core/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto t = host::Texture::Decode(data, size, "Fuzz/Picture");
    if (t && t->pixels.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) __builtin_trap();
    return 0;
}
