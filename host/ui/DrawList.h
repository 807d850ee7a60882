#pragma once
// What the interface hands the renderer each frame: screen-space quads in drawing order
// (back to front), to be drawn over the 3-D scene with alpha blending and no depth test.
//
// Screen space is in pixels with the origin at the lower-left corner and y up. Each quad has
// four corners (counter-clockwise from its lower-left corner when unrotated; a quad may
// collapse to a triangle, as filled images do), a texture coordinate per corner, a colour
// that multiplies the texture (straight alpha), its texture and an optional scissor rectangle.
#include <cstdint>
#include <vector>

#include "host/math/Math.h"
#include "host/ui/Rect.h"

namespace host {

class Texture;
class FontAtlas;

struct UiTexture {
    enum class Kind : uint8_t {
        White,   // no texture: the colour alone
        Sprite,  // `texture` (a host Texture), RGBA
        Font,    // `font`: the glyph atlas, one coverage channel used as alpha
    };
    Kind kind = Kind::White;
    const Texture* texture = nullptr;
    const FontAtlas* font = nullptr;
    bool operator==(const UiTexture& o) const { return kind == o.kind && texture == o.texture && font == o.font; }
};

struct UiQuad {
    Vector2 pos[4];
    Vector2 uv[4];
    Color color;
    UiTexture texture;
    bool clipped = false;
    Rect clip;  // scissor in screen pixels when `clipped`
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    Vector2 screen;  // the screen size the list was built for
    void Clear() { quads.clear(); }
};

}  // namespace host
