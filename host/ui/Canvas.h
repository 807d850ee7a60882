#pragma once
// Canvases and the components that shape what a canvas shows and what it lets through.
//
// A canvas is the root of a screen-space interface tree; its rectangle is the screen divided
// by its scale factor. A canvas below another canvas lays out like any element but can be
// switched off on its own (hiding its whole subtree) and needs its own raycaster to receive
// pointers. With `overrideSorting` a nested canvas is drawn by its own `sortingOrder`
// among the root canvases; otherwise it is drawn in its place in the hierarchy.
#include "host/core/Component.h"
#include "host/core/TypeInfo.h"
#include "host/math/Math.h"

namespace host {

class CanvasScaler;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

    static void Describe(TypeBuilder<Canvas>& b);
    void Awake() override;

    bool isRootCanvas() const;
    // Pixels per canvas unit (from the scaler on the root canvas; 1 without one).
    float scaleFactor() const;
    Canvas* rootCanvas();
};

// Sets the root canvas's scale factor from the screen size.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                      // ConstantPixelSize
    Vector2 referenceResolution{800, 600};        // ScaleWithScreenSize
    float matchWidthOrHeight = 0.0f;               // 0 = follow the width, 1 = the height
    // On a screen taller than wide, these replace the two above when the resolution is set
    // (a phone held upright lays out against its own reference, not a squeezed landscape one).
    Vector2 portraitReferenceResolution{0, 0};
    float portraitMatchWidthOrHeight = 0.0f;

    static void Describe(TypeBuilder<CanvasScaler>& b);
    // Width and height ratios blended in log space, so a match of 0.5 gives the geometric mean.
    float ScaleFor(Vector2 screen) const;
};

// Lets its canvas's elements receive pointer events while it is enabled.
class GraphicRaycaster : public Component {
public:
    static void Describe(TypeBuilder<GraphicRaycaster>& b);
};

// Opacity and input switches for a whole subtree. Groups multiply down the hierarchy until
// one that ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Describe(TypeBuilder<CanvasGroup>& b);
};

// Clips the elements below it to its rectangle (drawing and hit testing).
class RectMask2D : public Component {
public:
    static void Describe(TypeBuilder<RectMask2D>& b);
};

// What the groups above an object allow (for controls deciding whether they react).
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& g);

}  // namespace host
