#pragma once
// The placement of an interface element inside its parent's rectangle.
//
// A RectTransform sits next to the object's Transform, which stays the one hierarchy: parent,
// child order (= drawing order, later children in front), local scale and rotation all live
// there. The RectTransform adds the rectangle: anchors (fractions of the parent's rectangle),
// a pivot (a fraction of its own), the pivot's offset from the anchors (`anchoredPosition`)
// and the size beyond the anchors' span (`sizeDelta`). It drives the Transform's local
// position: the pivot's place relative to the parent's pivot, in the parent's units, so that
// Transform::position() of any element is its pivot in screen pixels (the canvas's scale
// turns canvas units into pixels).
//
// Either side may be written. Code that moves the Transform (SetPosition, SetLocalPosition,
// SetParent keeping the world place) is noticed at the next sync, which then derives
// `anchoredPosition` from it; writing the fields here takes effect at the next sync. Syncs
// happen on every read through this class and in the interface's layout pass each frame.
#include "host/core/Component.h"
#include "host/core/TypeInfo.h"
#include "host/math/Math.h"
#include "host/ui/Rect.h"

namespace host {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    static void Describe(TypeBuilder<RectTransform>& b);

    // The rectangle in this element's own units, relative to its pivot.
    Rect rect();
    Vector2 size() { return rect().size(); }
    // Lower-left corner relative to the anchors' lower-left point, and upper-right corner
    // relative to the anchors' upper-right point.
    Vector2 offsetMin() const { return anchoredPosition - Vector2(sizeDelta.x * pivot.x, sizeDelta.y * pivot.y); }
    Vector2 offsetMax() const {
        return anchoredPosition + Vector2(sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y));
    }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis, keeping the anchors (the size delta absorbs the change).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetAnchoredPosition(Vector2 p) { anchoredPosition = p; Sync(); }
    void SetSizeDelta(Vector2 s) { sizeDelta = s; Sync(); }
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; Sync(); }
    // Anchors, offsets 0: fills the parent.
    void Stretch();

    // World corners (screen pixels): lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 out[4]);
    // Screen point inside the rectangle (any rotation or scale, mirrored too).
    bool ContainsScreenPoint(Vector2 p);
    // Screen point to this element's local units (relative to its pivot).
    Vector2 ScreenToLocal(Vector2 p);

    // Brings the Transform in line with the rectangle (see the note above).
    void Sync();
    // Sync of this element and every rectangle above it, from the top down.
    void SyncChain();
    // The parent's rectangle in the parent's units (zero when the parent is no rectangle).
    Rect parentRect() const;

    // The root canvas sets its own rectangle to the screen.
    void SetRootRect(Vector2 size, Vector2 screenPivotPosition, float scale);

private:
    Vector2 AnchorReference(const Rect& pr) const;
    Vector3 lastLocal_;
    bool synced_ = false;
    bool isRoot_ = false;
};

}  // namespace host
