/*
 * Turns an image component into textured quads in screen space, and keeps a process-wide table of
 * sprites by name. Emit takes the element's rectangle from its RectTransform, multiplies the
 * colours and opacities, then takes one of four paths: nine-slice, plain, straight fill or radial
 * fill. Each path builds corners in local space and passes them through the element's transform
 * into the sink. The table shares ownership of its sprites, so a later load of the same path gets
 * the same object until Register replaces it.
 */
#include "host/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Texture.h"
#include "host/ui/RectTransform.h"

namespace host {

namespace {
std::unordered_map<std::string, std::shared_ptr<Sprite>>& Sprites() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> m;
    return m;
}

struct Corner {
    Vector2 local;
    Vector2 uv;
};

// The quad gets a bare pointer, so the sprite's texture must stay alive until the collected quads
// have been drawn.
UiTexture TextureOf(const Sprite* s) {
    UiTexture t;
    if (s && s->texture) {
        t.kind = UiTexture::Kind::Sprite;
        t.texture = s->texture.get();
    }
    return t;
}
}  // namespace

// A failed load is not stored, so the next call with that path tries again. On success the
// texture's own name gives way to the path, which keeps the sprite's name equal to its key.
std::shared_ptr<Sprite> Sprite::LoadAsset(std::string_view path) {
    auto it = Sprites().find(std::string(path));
    if (it != Sprites().end()) return it->second;
    std::shared_ptr<Texture> tex = Texture::LoadAsset(path);
    if (!tex) return nullptr;  // the texture loader logged it
    auto sp = FromTexture(std::move(tex));
    sp->name = std::string(path);
    Sprites()[sp->name] = sp;
    return sp;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    auto sp = std::make_shared<Sprite>();
    if (texture) {
        sp->name = texture->name;
        // The size has to be read before the texture is moved into the sprite below. Without a
        // texture, pixelSize keeps its 100 by 100 default.
        sp->pixelSize = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    }
    sp->texture = std::move(texture);
    return sp;
}

// Replaces an earlier entry, while holders of the old sprite keep it. A null sprite is stored too,
// and LoadAsset then returns null for that path without trying to load.
void Sprite::Register(std::string_view path, std::shared_ptr<Sprite> sprite) { Sprites()[std::string(path)] = std::move(sprite); }

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Graphic::Describe(TypeBuilder<Graphic>& b) {
    b.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(TypeBuilder<Image>& b) {
    // color and raycastTarget are inherited, so their member pointers belong to Graphic; the value
    // type is therefore spelled out.
    b.template field<Color>("color", &Image::color)
        .template field<bool>("raycastTarget", &Image::raycastTarget)
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise);
}

void Image::Emit(UiQuadSink& sink, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width == 0 || r.height == 0) return;
    Transform& t = transform();
    Color c = color * tint;
    // The opacities multiply: alpha 0.5 with fadeAlpha 0.5 leaves a quarter of the colour's own
    // alpha.
    c.a *= alpha * fadeAlpha;
    if (c.a <= 0.0f) return;
    const Sprite* sp = sprite.get();
    Rect uv = sp ? sp->uv : Rect{0, 0, 1, 1};
    UiTexture tex = TextureOf(sp);

    auto toScreen = [&](Vector2 l) {
        Vector3 w = t.TransformPoint({l.x, l.y, 0});
        return Vector2{w.x, w.y};
    };
    auto quad = [&](Corner a, Corner b, Corner cc, Corner d) {
        UiQuad q;
        q.pos[0] = toScreen(a.local), q.pos[1] = toScreen(b.local), q.pos[2] = toScreen(cc.local), q.pos[3] = toScreen(d.local);
        q.uv[0] = a.uv, q.uv[1] = b.uv, q.uv[2] = cc.uv, q.uv[3] = d.uv;
        q.color = c;
        q.texture = tex;
        sink.Add(q);
    };
    // Lower-left, lower-right, upper-right, upper-left of a sub-rectangle.
    auto box = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        quad({{x0, y0}, {u0, v0}}, {{x1, y0}, {u1, v0}}, {{x1, y1}, {u1, v1}}, {{x0, y1}, {u0, v1}});
    };
    // A point of the rectangle given in fractions (0..1) of it, with its texture coordinate.
    auto at = [&](float fx, float fy) {
        return Corner{{r.x + r.width * fx, r.y + r.height * fy}, {uv.x + uv.width * fx, uv.y + uv.height * fy}};
    };

    // A sliced image whose borders are all 0 falls through to the single plain quad below.
    if (type == Type::Sliced && sp && (sp->border[0] + sp->border[1] + sp->border[2] + sp->border[3]) > 0) {
        // Borders keep their pixel size (in canvas units) and shrink only when the rectangle
        // is smaller than the two borders of an axis.
        float bl = sp->border[0], bb = sp->border[1], br = sp->border[2], bt = sp->border[3];
        // With left and right borders of 30 in a width of 40, sx is 40 / 60, so each border
        // shrinks to 20 and the middle column is left with no width.
        float sx = bl + br > r.width ? r.width / (bl + br) : 1.0f;
        float sy = bb + bt > r.height ? r.height / (bb + bt) : 1.0f;
        float xs[4] = {r.x, r.x + bl * sx, r.xMax() - br * sx, r.xMax()};
        float ys[4] = {r.y, r.y + bb * sy, r.yMax() - bt * sy, r.yMax()};
        // The texture cuts ignore sx and sy, so a shrunken border still shows its whole strip of
        // the picture. A left border of 20 in a 100 pixel wide region cuts at 0.2 of that region.
        float us[4] = {uv.x, uv.x + uv.width * bl / sp->pixelSize.x, uv.xMax() - uv.width * br / sp->pixelSize.x, uv.xMax()};
        float vs[4] = {uv.y, uv.y + uv.height * bb / sp->pixelSize.y, uv.yMax() - uv.height * bt / sp->pixelSize.y, uv.yMax()};
        // Cells without area are skipped, such as the left column when the left border is 0.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j]) box(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        return;
    }
    if (type != Type::Filled) {
        box(r.x, r.y, r.xMax(), r.yMax(), uv.x, uv.y, uv.xMax(), uv.yMax());
        return;
    }

    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        bool horiz = fillMethod == FillMethod::Horizontal;
        bool fromEnd = fillOrigin == 1;  // Right or Top
        // A fill of 0.25 covers 0 to 0.25, or 0.75 to 1 from the far end. Position and texture are
        // cut at the same fractions, so the picture is uncovered rather than squeezed.
        float a0 = fromEnd ? 1.0f - f : 0.0f, a1 = fromEnd ? 1.0f : f;
        Corner lo = horiz ? at(a0, 0) : at(0, a0);
        Corner hi = horiz ? at(a1, 1) : at(1, a1);
        box(lo.local.x, lo.local.y, hi.local.x, hi.local.y, lo.uv.x, lo.uv.y, hi.uv.x, hi.uv.y);
        return;
    }

    // Radial: a fan from the centre through the rectangle's border. Angles are measured in the
    // rectangle's own unit square, so the corners sit at 45 degrees whatever its aspect.
    static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // Bottom, Right, Top, Left
    // The mask keeps the index within 0 to 3 for any stored origin; 5 reads entry 1.
    float start = kStart[fillOrigin & 3];
    float sign = fillClockwise ? -1.0f : 1.0f;
    float sweep = f * 360.0f;
    auto border = [&](float deg) {
        float rad = deg * Mathf::Deg2Rad;
        float dx = host::Mathf::Cos(rad), dy = host::Mathf::Sin(rad);
        // Dividing by the larger component pushes the direction out to the edge of the square: 45
        // degrees gives (1, 1), 0 degrees gives (1, 0.5). The larger component of a unit direction
        // is at least about 0.7, so this never divides by zero.
        float m = std::max(std::fabs(dx), std::fabs(dy));
        return at(0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m);
    };
    Corner centre = at(0.5f, 0.5f);
    // At most six slots are filled: the start, up to four corners and the end.
    float angles[8];
    int n = 0;
    angles[n++] = 0.0f;
    // Corners crossed on the way: the first one lies at the next odd multiple of 45 degrees.
    for (int k = 0; k < 4 && n < 7; ++k) {
        // Adding 720 keeps the argument of fmod positive, as the difference can be as low as -405.
        // Clockwise from the bottom (start -90), the corner at 225 gives -315 + 720 = 405, which
        // wraps to 45.
        float corner = 45.0f + 90.0f * k;
        // Distance travelled from `start` (in the sweep's direction) to that corner.
        float d = std::fmod(sign * (corner - start) + 720.0f, 360.0f);
        if (d > 0.0f && d < sweep) angles[n++] = d;
    }
    angles[n++] = sweep;
    // Corners are found in order of angle, not of distance. A clockwise half fill from the bottom
    // collects 0, 135, 45, 180, and has to run 0, 45, 135, 180.
    std::sort(angles, angles + n);
    for (int i = 0; i + 1 < n; ++i) {
        Corner a = border(start + sign * angles[i]);
        Corner b = border(start + sign * angles[i + 1]);
        // Repeating b folds the quad into a triangle. No corner lies between two neighbouring
        // angles, so the straight edge from a to b follows the rectangle's side.
        quad(centre, a, b, b);
    }
}

}  // namespace host
