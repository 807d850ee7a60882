#pragma once
// Components that adapt a screen's layout to the device: its safe area and its orientation.
//
// Both act in the interface's layout pass, just before their object's rectangle is synced,
// so a rotated phone or a changed safe area is laid out in the same frame it is seen.
//
// SafeArea: its rectangle becomes the screen's safe area (Screen::safeArea): anchors at the
// safe area's fractions of the screen, offsets 0. It is meant for a child of a full-screen
// rectangle (a root canvas, or a screen that fills it); content that must not sit under a
// notch or a system bar goes below it, backgrounds go beside it.
//
// PortraitLayout: a second set of rectangle values, used while the screen is taller than
// wide. The values the RectTransform has when the component first lays out are kept as the
// landscape set and put back when the screen turns wide again. Code that moves the element
// later changes the set in use only until the next change of orientation.
#include "host/core/Component.h"
#include "host/core/TypeInfo.h"
#include "host/math/Math.h"

namespace host {

class RectTransform;

class SafeArea : public Component {
public:
    static void Describe(TypeBuilder<SafeArea>& b);
    void Apply(RectTransform& rt);
};

class PortraitLayout : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    static void Describe(TypeBuilder<PortraitLayout>& b);
    void Apply(RectTransform& rt, bool portrait);

private:
    struct Values {
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    };
    Values landscape_{};
    int state_ = -1;  // -1: not laid out yet; 0 landscape; 1 portrait
};

// True while the screen is taller than wide.
bool ScreenIsPortrait();

}  // namespace host
