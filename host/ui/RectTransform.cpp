/*
 * Computes an element's rectangle from its anchors, sizeDelta and pivot, and keeps the Transform's
 * local position in step with anchoredPosition. Sync carries changes both ways between the two.
 * The setters call it before and after their edit, and queries in screen or world space first run
 * SyncChain from the outermost element down. A root is the exception: SetRootRect gives it size,
 * scale and position, and Sync leaves it alone.
 */
#include "host/ui/RectTransform.h"

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiSystem.h"

namespace host {

void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("pivot", &RectTransform::pivot);
}

// Without a parent RectTransform the result is an empty rectangle at 0, so the anchors add nothing
// and sizeDelta alone is the size.
Rect RectTransform::parentRect() const {
    Transform* p = gameObject().transform().parent();
    if (!p) return {};
    RectTransform* pr = p->gameObject().GetComponent<RectTransform>();
    return pr ? pr->rect() : Rect{};
}

// The result is in local space with the pivot at the origin. In a parent 800 wide, anchors 0.25 to
// 0.75 and a sizeDelta of 20 give a width of 420, and a pivot of 0.5 puts x at -210.
Rect RectTransform::rect() {
    Vector2 s = sizeDelta;
    if (!isRoot_) {
        Rect pr = parentRect();
        s.x += pr.width * (anchorMax.x - anchorMin.x);
        s.y += pr.height * (anchorMax.y - anchorMin.y);
    }
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // The point the pivot is placed from: the anchors' box, taken at the pivot's fraction.
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    return {ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y};
}

void RectTransform::Sync() {
    if (isRoot_) return;
    Transform& t = transform();
    Rect pr = parentRect();
    Vector2 ref = AnchorReference(pr);
    Vector3 lp = t.localPosition();
    // A local position that differs from the last one written was moved by other code, and that
    // move wins: at 130 with a reference of 100, anchoredPosition becomes 30. On the first Sync
    // there is nothing to compare with, so anchoredPosition wins.
    if (synced_ && (lp.x != lastLocal_.x || lp.y != lastLocal_.y)) anchoredPosition = {lp.x - ref.x, lp.y - ref.y};
    Vector3 want{ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, lp.z};
    if (want.x != lp.x || want.y != lp.y) t.SetLocalPosition(want);
    // Remembering the position just written keeps the next Sync from taking it for an outside
    // move.
    lastLocal_ = want;
    synced_ = true;
}

void RectTransform::SetRootRect(Vector2 size, Vector2 screenPivotPosition, float scale) {
    isRoot_ = true;
    sizeDelta = size;
    Transform& t = transform();
    Vector3 s{scale, scale, 1.0f};
    if (t.localScale().x != s.x || t.localScale().y != s.y) t.SetLocalScale(s);
    Vector3 p{screenPivotPosition.x, screenPivotPosition.y, 0.0f};
    Vector3 cur = t.position();
    if (cur.x != p.x || cur.y != p.y) t.SetPosition(p);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Takes in a pending outside move first; otherwise the closing Sync would find it and
    // overwrite the anchoredPosition set here.
    Sync();
    Vector2 d = v - offsetMin();
    sizeDelta -= d;
    // Moves the lower-left corner and leaves the upper-right one in place. With d.x 10 and pivot
    // 0.5 the width drops by 10 and the pivot moves by 5, so the left edge moves 10 and the right
    // edge 0.
    anchoredPosition += Vector2(d.x * (1 - pivot.x), d.y * (1 - pivot.y));
    Sync();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Sync();
    Vector2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vector2(d.x * pivot.x, d.y * pivot.y);
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    // Solves the formula in rect() for sizeDelta: a size of 500 in a parent 800 wide with anchors
    // half the width apart needs 100.
    Rect pr = parentRect();
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
    Sync();
}

void RectTransform::Stretch() {
    Sync();
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
    Sync();
}

void RectTransform::SyncChain() {
    // Top-down, so each element's parent already sits where the layout puts it.
    RectTransform* chain[64];
    // The walk ends at the first ancestor without a RectTransform, or after 64 elements.
    int n = 0;
    for (Transform* t = &transform(); t && n < 64; t = t->parent()) {
        RectTransform* r = t->gameObject().GetComponent<RectTransform>();
        if (!r) break;
        chain[n++] = r;
    }
    // The last entry is the outermost element. If it is an enabled root canvas it is placed first,
    // since everything below is measured against its size.
    if (n > 0)
        if (Canvas* c = chain[n - 1]->gameObject().GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas())
            UiSystem::PlaceRoot(*c);
    while (n > 0) chain[--n]->Sync();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    SyncChain();
    Rect r = rect();
    Transform& t = transform();
    // The order is lower-left, upper-left, upper-right, lower-right.
    out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
    out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) {
    SyncChain();
    Vector3 l = transform().InverseTransformPoint({p.x, p.y, transform().position().z});
    return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) {
    Vector3 s = transform().lossyScale();
    // This must come before ScreenToLocal, because a scale of 0 cannot be inverted.
    if (s.x == 0 || s.y == 0) return false;  // collapsed (a zoom tween at scale 0)
    return rect().Contains(ScreenToLocal(p));
}

}  // namespace host
