#pragma once
// Interface controls: buttons, toggles, sliders, text fields and scroll views.
//
// A control reacts only while interactable: its own flag and every canvas group above it
// (up to one that ignores its parents) must allow it. Its target graphic is tinted by state
// (normal, pressed, disabled); the tint is separate from the graphic's authored colour, so
// code that recolours an image keeps working with the tint.
#include <cstdint>
#include <string>

#include "host/core/Component.h"
#include "host/core/TypeInfo.h"
#include "host/math/Math.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Rect.h"
#include "host/ui/UiEvent.h"

namespace host {

class Graphic;
class RectTransform;
class Text;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class T>
    static void DescribeSelectable(TypeBuilder<T>& b) {
        b.template field<bool>("interactable", &T::interactable)
            .template field<Graphic*>("targetGraphic", &T::targetGraphic)
            .template field<Color>("normalColor", &T::normalColor)
            .template field<Color>("pressedColor", &T::pressedColor)
            .template field<Color>("disabledColor", &T::disabledColor);
    }

    bool IsInteractable() const;
    bool isPressed() const { return pressCount_ > 0; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override { pressCount_ = 0; }
    // Without an authored target graphic, the graphic on the control's own object is tinted.
    void Awake() override;
    // Brings the tint (and a control's other visuals) up to date; the draw pass calls it.
    virtual void UpdateVisuals();

private:
    int pressCount_ = 0;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    static void Describe(TypeBuilder<Button>& b);
    void OnPointerClick(PointerEventData& e) override;
    // A click from code, with the same checks as a pointer's.
    void Press();
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* graphic = nullptr;  // the mark, shown while on
    UiEvent<bool> onValueChanged;

    static void Describe(TypeBuilder<Toggle>& b);
    bool isOn() const { return isOn_; }
    // Changing the value notifies the listeners; setting the same value does not.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void UpdateVisuals() override;

private:
    bool isOn_ = true;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    static void Describe(TypeBuilder<Slider>& b);
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void UpdateVisuals() override;

private:
    float Clamp(float v) const;
    void FromPointer(Vector2 screen);
    float value_ = 0.0f;
};

// One line of text typed on the keyboard while the field is selected (pressed).
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler, public IKeyboardHandler {
public:
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    int characterLimit = 0;  // in characters; 0 = no limit
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    static void Describe(TypeBuilder<InputField>& b);
    const std::string& text() const { return text_; }
    void SetText(const std::string& s);
    void SetTextWithoutNotify(const std::string& s);
    bool isFocused() const { return focused_; }

    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(UiKey key) override;
    void OnChar(uint32_t codepoint) override;
    void UpdateVisuals() override;

private:
    std::string text_;
    bool focused_ = false;
};

// Moves its content inside its viewport by dragging or the wheel, kept inside the viewport.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 20.0f;
    UiEvent<Vector2> onValueChanged;

    static void Describe(TypeBuilder<ScrollRect>& b);
    // 0 = left/bottom end, 1 = right/top end, per axis.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 n);

    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override {}
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* View();
    // Moves the content by `delta` screen pixels, then keeps it inside the viewport.
    void MoveContent(Vector2 delta);
    // Content bounds in the viewport's units: min and max corners.
    bool Bounds(Rect& view, Rect& content);
};

}  // namespace host
