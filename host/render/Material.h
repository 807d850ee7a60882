#pragma once
// How a surface looks: a colour multiplied with a texture (scrolled by its offset) and the
// mesh's vertex colours, lit by the scene's light unless `unlit`. Colours with alpha below 1
// are blended after the solid surfaces. A sky material (RenderSettings::skybox) uses `color`
// at the top of the sky and `horizonColor` at the horizon.
#include <memory>
#include <string>
#include <string_view>

#include "host/math/Math.h"
#include "host/render/Texture.h"

namespace host {

class Material {
public:
    std::string name;
    Color color = Color::white();
    std::shared_ptr<Texture> texture;   // null: plain colour
    Vector2 textureOffset;              // added to the texture coordinates ("_MainTex" offset)
    Vector2 textureScale = Vector2(1, 1);
    bool unlit = false;
    Color horizonColor = Color(0.85f, 0.9f, 0.95f, 1);  // sky materials only
    Color groundColor = Color(0.45f, 0.45f, 0.42f, 1);  // sky materials only: below the horizon

    Material() = default;
    explicit Material(Color c) : color(c) {}

    // The texture offset by property name; only the main texture ("_MainTex") has one.
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    bool transparent() const { return color.a < 0.999f; }

    // What an authored material field loads: "#RRGGBB" or "#RRGGBBAA" gives a plain colour,
    // "Sky:#top:#horizon" a sky gradient (the horizon colour also below it); anything else is a
    // texture path under content/ ("Textures/Stone"), optionally with "*N" repeating it N times
    // across the mesh ("Textures/Ground*24"). Unreadable values log a line -> null.
    static std::shared_ptr<Material> LoadAsset(std::string_view path);
    static bool ParseColor(std::string_view hex, Color& out);
};

}  // namespace host
