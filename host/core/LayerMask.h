#pragma once
// Layers: 32 numbered groups of objects (GameObject::layer), with names from one table, and
// masks of them (bit n = layer n) for queries that look at some layers only.
//
//     int units = host::LayerMask::GetMask({"Bot"});
//
// Layer 0 is "Default", 2 "Ignore Raycast", 5 "UI"; the rest are unnamed until the game names
// them with SetLayerName. Content writes a layer as its number or name, a mask as a number or
// a list of names.
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}  // a mask is used where its bits are
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer & 1); }

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or one out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers; names no layer has are left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string_view name);
};

}  // namespace host
