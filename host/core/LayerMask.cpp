/*
 * Keeps one program-wide table of 32 layer names and translates between names, numbers and bit
 * masks. Lookups are linear scans, and where two layers share a name the lowest number wins.
 */
#include "host/core/LayerMask.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/Log.h"

namespace host {

namespace {
std::string* Names() {
    static std::string names[LayerMask::kLayerCount] = {"Default"};
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    std::string* names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Line("LayerMask: no layer is named \"" + std::string(n) + "\"");
            continue;
        }
        // Shifted as unsigned so that layer 31 can use the top bit; layers 0 and 3 give 1 | 8 = 9.
        mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        std::fprintf(stderr, "LayerMask::SetLayerName: layer %d is outside 0..31\n", layer);
        std::abort();
    }
    Names()[layer] = std::string(name);
}

}  // namespace host
