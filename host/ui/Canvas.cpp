/*
 * Works out a canvas's place, its scale and the opacity and input state its groups allow, by
 * walking the chain of parent transforms. Awake registers each canvas with the current world's
 * UiSystem. Scale is decided at the outermost canvas: nested ones pass the question up, and the
 * scaler found there turns the screen size into one factor. GroupStateOf makes a similar climb
 * through the canvas groups.
 */
#include "host/ui/Canvas.h"

#include <cmath>

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace host {

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    b.field("sortingOrder", &Canvas::sortingOrder).field("overrideSorting", &Canvas::overrideSorting);
}

void Canvas::Awake() {
    // The rectangle is in place before UiSystem receives the canvas.
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    World::Current().System<UiSystem>().AddCanvas(*this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = gameObject().transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

// The climb doesn't stop at the first canvas above; each one found replaces the last, so the
// outermost wins.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = gameObject().transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    // This recurses one level at most, because the outermost canvas is its own root. A scaler on a
    // nested canvas is therefore ignored.
    if (root != this) return root->scaleFactor();
    CanvasScaler* s = gameObject().GetComponent<CanvasScaler>();
    return s ? s->ScaleFor(UiSystem::ScreenSize()) : 1.0f;
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& b) {
    b.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("portraitReferenceResolution", &CanvasScaler::portraitReferenceResolution)
        .field("portraitMatchWidthOrHeight", &CanvasScaler::portraitMatchWidthOrHeight);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    bool portrait = screen.y > screen.x && portraitReferenceResolution.x > 0 && portraitReferenceResolution.y > 0;
    Vector2 ref = portrait ? portraitReferenceResolution : referenceResolution;
    // Keeps zero or negative sizes out of the division and the logarithms below.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float lw = std::log2(screen.x / ref.x);
    float lh = std::log2(screen.y / ref.y);
    float m = Mathf::Clamp01(portrait ? portraitMatchWidthOrHeight : matchWidthOrHeight);
    // With a screen of 1600x600, a reference of 800x600 and m = 0.5, lw is 1 and lh is 0, giving
    // 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

void GraphicRaycaster::Describe(TypeBuilder<GraphicRaycaster>&) {}
void RectMask2D::Describe(TypeBuilder<RectMask2D>&) {}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& b) {
    b.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Two nested groups with alpha 0.5 give 0.25; an object with no groups keeps the defaults of
// GroupState.
GroupState GroupStateOf(const GameObject& g) {
    GroupState s;
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            auto* cg = dynamic_cast<CanvasGroup*>(c.get());
            // A disabled group has no effect, and its ignoreParentGroups doesn't end the climb
            // either.
            if (!cg || !cg->enabled() || cg->gameObject().destroyed()) continue;
            s.alpha *= cg->alpha;
            s.interactable = s.interactable && cg->interactable;
            s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
            stop = stop || cg->ignoreParentGroups;
        }
        // Tested after the component loop, so the group that ignores its parents still counts, as
        // do others on the same object.
        if (stop) break;
    }
    return s;
}

}  // namespace host
