/*
 * Turns an authored string into a material and keeps the offset of its main texture. A path is
 * tried as a sky, then as a plain colour, and whatever is left names a texture with an optional
 * repeat count. Each branch gives null when its part can't be read.
 */
#include "host/render/Material.h"

#include <cstdlib>
#include <string>

#include "host/core/Log.h"

namespace host {

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    if (property == "_MainTex") textureOffset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    return property == "_MainTex" ? textureOffset : Vector2();
}

// The digits gather in `v` first, so `out` keeps its old value on failure. Six digits leave the
// preset alpha of 255 in place.
bool Material::ParseColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); ++i) {
        char c = hex[i];
        int d = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        // The first digit of a pair fills the high half of the byte and the second the low half:
        // "FA" gives 15 * 16 = 240, then 240 | 10 = 250.
        v[i / 2] = static_cast<uint8_t>(i % 2 ? (v[i / 2] | d) : d * 16);
    }
    out = Color::FromBytes(v[0], v[1], v[2], v[3]);
    return true;
}

std::shared_ptr<Material> Material::LoadAsset(std::string_view path) {
    auto m = std::make_shared<Material>();
    m->name = std::string(path);
    if (path.substr(0, 4) == "Sky:") {
        std::string_view rest = path.substr(4);
        size_t colon = rest.find(':');
        if (colon == std::string_view::npos || !ParseColor(rest.substr(0, colon), m->color) ||
            !ParseColor(rest.substr(colon + 1), m->horizonColor)) {
            Log::Line("Material: unreadable sky " + std::string(path));
            return nullptr;
        }
        m->unlit = true;
        m->groundColor = m->horizonColor;  // below the horizon the sky meets the fog, not a grey band
        return m;
    }
    if (!path.empty() && path[0] == '#') {
        if (!ParseColor(path, m->color)) {
            Log::Line("Material: unreadable colour " + std::string(path));
            return nullptr;
        }
        return m;
    }
    // "Textures/Ground*24": the picture repeated 24 times across the mesh (a ground's tiling).
    std::string_view picture = path;
    size_t star = path.rfind('*');
    if (star != std::string_view::npos) {
        picture = path.substr(0, star);
        // strtof reads up to a terminating zero, which a view into the path does not promise, so
        // the count is copied out.
        std::string repeats(path.substr(star + 1));
        char* end = nullptr;
        float n = std::strtof(repeats.c_str(), &end);
        // `*end` catches trailing text such as "24x". The test is written as !(n > 0) so that NaN
        // fails it too.
        if (repeats.empty() || *end != '\0' || !(n > 0.0f) || n > 100000.0f) {
            Log::Line("Material: unreadable repeat count in " + std::string(path));
            return nullptr;
        }
        m->textureScale = Vector2(n, n);
    }
    m->texture = Texture::LoadAsset(picture);
    if (!m->texture) return nullptr;
    return m;
}

}  // namespace host
