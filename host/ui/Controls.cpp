/*
 * Turns pointer, wheel and keyboard events into control values, and those values into visuals and
 * listener calls. Input handlers check that the control may react, then go through the same
 * setters that code uses. A setter stores the new value first, refreshes the visuals next and
 * notifies last, so a listener reads a control that is already up to date. The WithoutNotify
 * variants leave out the last step. ScrollRect has no stored value: its position is measured from
 * the content and view rectangles whenever it is needed.
 */
#include "host/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace host {

void PersistentCall::Describe(TypeBuilder<PersistentCall>& b) {
    b.field("target", &PersistentCall::target).field("method", &PersistentCall::method);
}

// Offers the operation to every component on the target rather than stopping at the first that
// accepts it, so several can respond to one call. The log line appears only when none did.
void PersistentCall::Invoke(const OpArg& arg) const {
    if (!target || target->destroyed()) return;
    bool any = false;
    for (const auto& c : target->components())
        if (c->CallOperation(method, arg)) any = true;
    if (!any) Log::Line("No operation " + method + " on " + target->name);
}

// Selectable

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

// Presses are counted, not flagged, so with two pointers down the control stays pressed until both
// are released.
void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) ++pressCount_;
}

void Selectable::OnPointerUp(PointerEventData&) {
    // A release can arrive without a counted press, after a refused press or after OnDisable reset
    // the count; the test keeps the count from going negative.
    if (pressCount_ > 0) --pressCount_;
}

void Selectable::UpdateVisuals() {
    if (!targetGraphic) return;
    // Disabled is tested first, so a control that loses interactability while held shows the
    // disabled colour.
    targetGraphic->tint = !IsInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor;
}

// Button

void Button::Describe(TypeBuilder<Button>& b) {
    DescribeSelectable(b);
    b.field("onClick", &Button::onClick);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// Toggle

void Toggle::Describe(TypeBuilder<Toggle>& b) {
    DescribeSelectable(b);
    b.field("isOn", &Toggle::isOn_).field("graphic", &Toggle::graphic).field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool on) {
    // Besides avoiding needless calls, this ends the loop when two toggles set each other to the
    // same value from their listeners.
    if (on == isOn_) return;
    isOn_ = on;
    UpdateVisuals();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateVisuals();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::UpdateVisuals() {
    Selectable::UpdateVisuals();
    // The mark is hidden through fadeAlpha, which leaves its object active and its tint alone.
    if (graphic) graphic->fadeAlpha = isOn_ ? 1.0f : 0.0f;
}

// Slider

void Slider::Describe(TypeBuilder<Slider>& b) {
    DescribeSelectable(b);
    b.field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged);
}

float Slider::Clamp(float v) const {
    // The limits may be given in reverse order, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // Compared after clamping, so dragging on past the end of the range doesn't notify again.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

// Also works for a reversed range: with minValue 10, maxValue 0 and a value of 7.5 it gives -2.5 /
// -10 = 0.25. Equal limits give 0 instead of a division by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

// Converts a screen point to a fraction of the area along the slider's axis, then sets the value
// through SetNormalizedValue, so clamping, rounding and notification apply as usual. In an area
// 100 wide, a point 25 from the left gives 0.25, or 0.75 for RightToLeft.
void Slider::FromPointer(Vector2 screen) {
    // The area the handle (or else the fill) moves in: its parent's rectangle.
    RectTransform* ref = handleRect ? handleRect : fillRect;
    Transform* area = ref ? ref->transform().parent() : nullptr;
    // With neither a handle nor a fill, or when that one has no parent, the slider's own rectangle
    // is the area.
    RectTransform* art = area ? area->gameObject().GetComponent<RectTransform>() : gameObject().GetComponent<RectTransform>();
    if (!art) return;
    Rect r = art->rect();
    Vector2 l = art->ScreenToLocal(screen);
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float t = vertical ? (r.height > 0 ? (l.y - r.y) / r.height : 0) : (r.width > 0 ? (l.x - r.x) / r.width : 0);
    t = Mathf::Clamp01(t);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

// The base call counts the press for the tint; the value then jumps to the pointer at once,
// without waiting for a drag.
void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

// Positions the fill and handle by their anchors, as fractions of the parent, so they follow when
// it is resized. Only the slider's axis is written. At n = 0.3 the fill spans 0 to 0.3 and the
// handle sits at 0.3; reversed, the fill spans 0.7 to 1 and the handle sits at 0.7.
void Slider::UpdateVisuals() {
    Selectable::UpdateVisuals();
    float n = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    auto set = [](Vector2& v, int ax, float x) { (ax == 0 ? v.x : v.y) = x; };
    if (fillRect) {
        Vector2 mn = fillRect->anchorMin, mx = fillRect->anchorMax;
        set(mn, axis, reverse ? 1 - n : 0);
        set(mx, axis, reverse ? 1 : n);
        fillRect->anchorMin = mn;
        fillRect->anchorMax = mx;
    }
    if (handleRect) {
        Vector2 mn = handleRect->anchorMin, mx = handleRect->anchorMax;
        float at = reverse ? 1 - n : n;
        set(mn, axis, at);
        set(mx, axis, at);
        handleRect->anchorMin = mn;
        handleRect->anchorMax = mx;
    }
}

// InputField

void InputField::Describe(TypeBuilder<InputField>& b) {
    DescribeSelectable(b);
    b.field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("text", &InputField::text_)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
}

namespace {
// Writes a lead byte that tells the sequence length, then six bits per following byte. U+00E9
// becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
void AppendUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
// Counts code points by skipping continuation bytes, those of the form 10xxxxxx; "a" followed by
// U+00E9 is three bytes but counts as 2.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void InputField::SetText(const std::string& s) {
    if (s == text_) return;
    text_ = s;
    UpdateVisuals();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& s) {
    text_ = s;
    UpdateVisuals();
}

void InputField::OnSelect() {
    if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect() {
    // Enter and Escape already end the edit and clear focused_, so a later deselect doesn't call
    // onEndEdit a second time.
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnKey(UiKey key) {
    if (!focused_) return;
    if (key == UiKey::Backspace && !text_.empty()) {
        // Steps back over continuation bytes to the lead byte, so a whole character is removed.
        // For the bytes 61 C3 A9, i goes from 2 to 1 and "a" remains.
        size_t i = text_.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
        SetText(text_.substr(0, i));
    } else if (key == UiKey::Enter || key == UiKey::Escape) {
        // Both keys keep the typed text; Escape doesn't restore the earlier one.
        focused_ = false;
        onEndEdit.Invoke(text_);
    }
}

void InputField::OnChar(uint32_t c) {
    // Control characters and DEL are not text; Backspace and Enter are handled in OnKey.
    if (!focused_ || c < 0x20 || c == 0x7F) return;
    if (characterLimit > 0 && CharCount(text_) >= static_cast<size_t>(characterLimit)) return;
    // The edit is made on a copy because SetText compares against text_; changing text_ directly
    // would look like no change and skip the refresh and the listeners.
    std::string s = text_;
    AppendUtf8(s, c);
    SetText(s);
}

void InputField::UpdateVisuals() {
    Selectable::UpdateVisuals();
    if (textComponent) {
        // Set again on each refresh, so rich text switched on elsewhere doesn't last.
        textComponent->supportRichText = false;
        textComponent->text = text_;
    }
    if (placeholder) placeholder->fadeAlpha = text_.empty() ? 1.0f : 0.0f;
}

// ScrollRect

void ScrollRect::Describe(TypeBuilder<ScrollRect>& b) {
    b.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("onValueChanged", &ScrollRect::onValueChanged);
}

RectTransform* ScrollRect::View() { return viewport ? viewport : gameObject().GetComponent<RectTransform>(); }

// Measures the content in the view's local space by taking the extremes of its four world corners,
// which also covers rotated or flipped content. Returns false, leaving both rectangles unset, when
// there is no content or view.
bool ScrollRect::Bounds(Rect& view, Rect& c) {
    RectTransform* v = View();
    if (!v || !content) return false;
    view = v->rect();
    Vector3 w[4];
    content->GetWorldCorners(w);
    Transform& vt = v->transform();
    // The box starts inside out, so the first corner replaces all four limits.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : w) {
        Vector3 l = vt.InverseTransformPoint(p);
        x0 = std::min(x0, l.x), x1 = std::max(x1, l.x), y0 = std::min(y0, l.y), y1 = std::max(y1, l.y);
    }
    c = Rect::MinMax(x0, y0, x1, y1);
    return true;
}

void ScrollRect::MoveContent(Vector2 screenDelta) {
    if (!content) return;
    Transform* parent = content->transform().parent();
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    // Pixels are divided by the parent's world scale to get units of anchoredPosition: 30 pixels
    // under a scale of 2 move it by 15. A zero scale or a locked axis gives no movement.
    Vector2 d{horizontal && ps.x != 0 ? screenDelta.x / ps.x : 0, vertical && ps.y != 0 ? screenDelta.y / ps.y : 0};
    content->SyncChain();
    content->anchoredPosition += d;
    // Must come before Bounds, which reads the content's world corners.
    content->Sync();
    // Elastic is held to the edges exactly as Clamped is.
    if (movementType != MovementType::Unrestricted) {
        Rect view, c;
        if (Bounds(view, c)) {
            // Content larger than the view must cover it; smaller content stays at the top left.
            Vector2 fix{0, 0};
            if (c.width > view.width) {
                // For a view spanning 0 to 100, content dragged to 20..320 leaves a gap on the
                // left, so fix.x is -20 and the content returns to 0..300.
                if (c.xMin() > view.xMin()) fix.x = view.xMin() - c.xMin();
                if (c.xMax() < view.xMax()) fix.x = view.xMax() - c.xMax();
            } else {
                fix.x = view.xMin() - c.xMin();
            }
            if (c.height > view.height) {
                if (c.yMax() < view.yMax()) fix.y = view.yMax() - c.yMax();
                if (c.yMin() > view.yMin()) fix.y = view.yMin() - c.yMin();
            } else {
                fix.y = view.yMax() - c.yMax();
            }
            // A locked axis keeps the offset it was given, even where the content doesn't cover
            // the view.
            if (!horizontal) fix.x = 0;
            if (!vertical) fix.y = 0;
            // The fix is in the view's units; the content's parent is normally the view.
            content->anchoredPosition += fix;
            content->Sync();
        }
    }
    // Runs for every move with content set, even when the correction cancelled the movement.
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (isActiveAndEnabled()) MoveContent(e.delta);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta * scrollSensitivity;
    // The wheel scrolls vertically unless only horizontal scrolling is on. Scrolling the wheel
    // down (negative) moves the content up, showing what lies below.
    if (!vertical && horizontal && d.x == 0) d = {d.y, 0};
    Transform* parent = content ? content->transform().parent() : nullptr;
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    // Multiplying by the parent's scale cancels the division in MoveContent, so a wheel step
    // covers the same distance in content units at any canvas scale. With a sensitivity of 20, a
    // wheel delta of -1 moves the content up by 20.
    MoveContent({d.x * ps.x, -d.y * ps.y});
}

Vector2 ScrollRect::normalizedPosition() {
    Rect view, c;
    if (!Bounds(view, c)) return {0, 0};
    auto axis = [](float vmin, float vsize, float cmin, float csize) {
        // The distance the content can travel. View 0..100 and content -200..100 give a range of
        // 200 and (0 + 200) / 200 = 1, the top end. Content that fits has no range and reports 0.
        float range = csize - vsize;
        if (range <= 0) return 0.0f;
        return Mathf::Clamp01((vmin - cmin) / range);
    };
    return {axis(view.xMin(), view.width, c.xMin(), c.width), axis(view.yMin(), view.height, c.yMin(), c.height)};
}

// Solves normalizedPosition's formula for the content's minimum edge. With a view of 0..100,
// content 300 high and n.y = 0.5, the bottom edge goes to 0 - 0.5 * 200 = -100. Nothing limits n
// here, so pass values from 0 to 1. An axis where the content fits is left where it is.
void ScrollRect::SetNormalizedPosition(Vector2 n) {
    Rect view, c;
    if (!Bounds(view, c)) return;
    Vector2 fix{0, 0};
    if (c.width > view.width) fix.x = (view.xMin() - n.x * (c.width - view.width)) - c.xMin();
    if (c.height > view.height) fix.y = (view.yMin() - n.y * (c.height - view.height)) - c.yMin();
    content->anchoredPosition += fix;
    content->Sync();
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace host
