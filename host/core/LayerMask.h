#pragma once
// Layers: every GameObject sits on one of 32 layers (`GameObject::layer`, 0..31). A layer mask
// is an int with bit n set for layer n; queries and the physics world's interaction table take
// masks. Layer names are a program-wide table that content and start-up code fill in.
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    // The layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers. An unknown name adds nothing and logs one line.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (layer 0 is "Default" until renamed). Layers outside 0..31 are a
    // programmer's mistake.
    static void SetLayerName(int layer, std::string_view name);
    // The bit of one layer.
    static constexpr int Bit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }
};

}  // namespace host
