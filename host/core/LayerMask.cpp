#include "host/core/LayerMask.h"

#include <array>

namespace host {
namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount>* n = [] {
        auto* a = new std::array<std::string, LayerMask::kLayerCount>();
        (*a)[0] = "Default";
        (*a)[2] = "Ignore Raycast";
        (*a)[5] = "UI";
        return a;
    }();
    return *n;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        int l = NameToLayer(name);
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) return;
    Names()[static_cast<size_t>(layer)] = std::string(name);
}

}  // namespace host
