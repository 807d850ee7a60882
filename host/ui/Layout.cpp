/*
 * Writes anchors, offsets and sizes into a RectTransform so that it follows the device. Both Apply
 * methods return early when nothing has to change; only PortraitLayout remembers anything between
 * calls, namely the orientation in use and the landscape values.
 */
#include "host/ui/Layout.h"

#include "host/core/Fields.h"
#include "host/input/Input.h"
#include "host/ui/RectTransform.h"

namespace host {

bool ScreenIsPortrait() { return Screen::height() > Screen::width(); }

void SafeArea::Describe(TypeBuilder<SafeArea>&) {}

void SafeArea::Apply(RectTransform& rt) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Guards the divisions below while the screen has no size.
    if (w <= 0 || h <= 0) return;
    Rect a = Screen::safeArea();
    Vector2 min(a.xMin() / w, a.yMin() / h), max(a.xMax() / w, a.yMax() / h);
    if (rt.anchorMin == min && rt.anchorMax == max && rt.sizeDelta == Vector2(0, 0) &&
        rt.anchoredPosition == Vector2(0, 0))
        return;
    rt.anchorMin = min;
    rt.anchorMax = max;
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = {0, 0};
}

void PortraitLayout::Describe(TypeBuilder<PortraitLayout>& b) {
    b.field("anchorMin", &PortraitLayout::anchorMin)
        .field("anchorMax", &PortraitLayout::anchorMax)
        .field("anchoredPosition", &PortraitLayout::anchoredPosition)
        .field("sizeDelta", &PortraitLayout::sizeDelta)
        .field("pivot", &PortraitLayout::pivot);
}

void PortraitLayout::Apply(RectTransform& rt, bool portrait) {
    int want = portrait ? 1 : 0;
    if (state_ == want) return;
    // Saved on the first call and again each time landscape is left, so moves made by code in
    // landscape survive a rotation. In portrait the rectangle holds the portrait set, which must
    // not overwrite the saved one.
    if (state_ != 1) landscape_ = {rt.anchorMin, rt.anchorMax, rt.anchoredPosition, rt.sizeDelta, rt.pivot};
    Values v = portrait ? Values{anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot} : landscape_;
    rt.anchorMin = v.anchorMin;
    rt.anchorMax = v.anchorMax;
    rt.anchoredPosition = v.anchoredPosition;
    rt.sizeDelta = v.sizeDelta;
    rt.pivot = v.pivot;
    state_ = want;
}

}  // namespace host
