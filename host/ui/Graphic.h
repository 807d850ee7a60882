#pragma once
// Visible interface elements. A Graphic draws into its RectTransform's rectangle and, when
// `raycastTarget` is set, is what pointers hit.
#include <memory>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/TypeInfo.h"
#include "host/math/Math.h"
#include "host/ui/DrawList.h"
#include "host/ui/Rect.h"

namespace host {

class RectTransform;
class Texture;

// A picture: a region of a texture, with optional borders for nine-slice stretching.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;  // null: a plain white picture
    Rect uv{0, 0, 1, 1};               // region of the texture, in texture fractions
    Vector2 pixelSize{100, 100};       // the region's size in pixels
    // Nine-slice borders in pixels: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};

    // Pictures by name, registered by whoever loads textures (or by tests and tools).
    static std::shared_ptr<Sprite> LoadAsset(std::string_view path);
    static void Register(std::string_view path, std::shared_ptr<Sprite> sprite);
};

struct UiQuadSink;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    static void Describe(TypeBuilder<Graphic>& b);

    RectTransform* rectTransform() const;
    // Tint and fade applied on top of `color` by controls (a pressed button's tint, a
    // toggle's mark shown or hidden); authored colour stays untouched.
    Color tint = Color::white();
    float fadeAlpha = 1.0f;

    // Appends this element's quads in screen space; `alpha` is the groups' opacity.
    virtual void Emit(UiQuadSink& sink, float alpha) = 0;
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;  // OriginHorizontal, OriginVertical or Origin360 by method
    bool fillClockwise = true;

    static void Describe(TypeBuilder<Image>& b);
    void Emit(UiQuadSink& sink, float alpha) override;
};

// Collects quads with the current clip; the interface's draw pass owns one.
struct UiQuadSink {
    UiDrawList* list = nullptr;
    bool clipped = false;
    Rect clip;
    void Add(const UiQuad& q) {
        list->quads.push_back(q);
        list->quads.back().clipped = clipped;
        list->quads.back().clip = clip;
    }
};

}  // namespace host
