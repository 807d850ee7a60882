// Fonts: any bytes handed to the font loader are refused with a reason or give a font whose
// every character can be measured, kerned and drawn without a read out of bounds, a runaway
// recursion or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/ui/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto font = host::Font::FromData(std::vector<uint8_t>(data, data + size), "Fuzz/Font", &error);
    if (!font) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    float a, d, g;
    font->Metrics(24, a, d, g);
    // Printable ASCII and a few Chinese characters of the game's texts, at a small and the
    // largest drawn size; kerning between neighbours.
    static const uint32_t kWide[] = {0x4e2d, 0x6587, 0x80dc, 0x5229, 0x91d1, 0x5e01, 0xff01, 0x2026};
    std::vector<uint32_t> chars;
    for (uint32_t c = 0x20; c < 0x7f; ++c) chars.push_back(c);
    for (uint32_t c : kWide) chars.push_back(c);
    uint32_t prev = 0;
    int drawn = 0;
    for (uint32_t c : chars) {
        if (!font->HasGlyph(c)) continue;
        font->GetGlyph(c, 20);
        if (drawn++ < 2) font->GetGlyph(c, 512);
        if (prev) font->Kerning(prev, c, 20);
        prev = c;
    }
    return 0;
}
