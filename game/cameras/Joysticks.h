#pragma once
// The battle screen's touch controls: thumb sticks, the two-stick area of the free camera, the
// drag surface that turns the overview camera, the hold-to-zoom buttons and the tap surface.
//
// Every control follows one pointer at a time (`dragFingerID`, -2 for none) from its press to
// its release, so several controls can be held with several fingers at once. A control that
// follows a pointer ignores every other one: a second finger neither moves nor releases it.
// Positions are screen pixels (an element's Transform position is its pivot on the screen);
// the canvas's scale s turns the stick's radius from canvas units into pixels.
#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/math/Math.h"
#include "host/ui/EventSystem.h"

namespace host {
class Transform;
}

namespace game {

class Camera_Best;
class Camera_Inputs;
class TapManager;

constexpr int kNoFinger = -2;

// A fixed thumb stick: the knob follows the finger inside the background's radius.
class Joystick_Single : public host::Component,
                        public host::IPointerDownHandler,
                        public host::IDragHandler,
                        public host::IPointerUpHandler {
public:
    host::Transform* joystick_trans = nullptr;  // the background; half its width is the radius
    host::Transform* handlerTrans = nullptr;    // the knob
    host::Transform* canvas_trans = nullptr;    // its x scale is the canvas scale
    float radius = 0.0f;                        // canvas units
    float realRadius = 0.0f;                    // screen units
    float reduction = 0.0f;                     // 1 - canvas scale
    host::Vector3 startPos;                     // the knob's rest position on the screen
    bool isDraging = false;
    int dragFingerID = kNoFinger;

    void Start() override;
    void Init();
    void Reset();
    void OnPointerDown(host::PointerEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;

    // Knob offset from rest, screen units.
    host::Vector2 GetInputDirection() const;
    // That offset over the radius, 0..1.
    float GetInputValue() const;
    // Clockwise from straight up, 0..360.
    float GetInputAngles() const;
    host::Quaternion GetToRotation() const;
    bool HasFinger() const { return dragFingerID != kNoFinger; }
    bool CheckFingerID(int fingerID) const { return fingerID == dragFingerID; }

    // Places the knob for a pointer at screen point `end`, on the rim when beyond it.
    void CalculateHandlerPosition(host::Vector3 center, host::Vector3 end);

private:
    bool started_ = false;
};

// One stick of the two-stick area: the same stick, fed by the area rather than by the interface.
class Joystick_Double_Child : public Joystick_Single {};

// The free camera's area: its left half drives the move stick, its right half the turn stick.
class Joystick_Double : public host::Component,
                        public host::IPointerDownHandler,
                        public host::IDragHandler,
                        public host::IPointerUpHandler {
public:
    Joystick_Double_Child* joystickMove = nullptr;
    Joystick_Double_Child* joystickRotate = nullptr;
    TapManager* tapManager = nullptr;
    float halfSize = 0.0f;

    void Start() override;
    void OnPointerDown(host::PointerEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
    void Reset();
    bool IsMovementFinger(float x, float /*y*/) const { return x < halfSize; }
};

// The overview camera's drag-to-look surface.
class Joystick_Single_Reposition : public host::Component,
                                   public host::IPointerDownHandler,
                                   public host::IDragHandler,
                                   public host::IPointerUpHandler {
public:
    bool isDraging = false;
    int dragFingerID = kNoFinger;
    Camera_Best* cameraBest = nullptr;
    TapManager* tapManager = nullptr;  // a press and release without a drag is a tap

    void OnPointerDown(host::PointerEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
    void Reset();
};

// A hold-to-zoom button of an orbit camera.
class InputHandler : public host::Component, public host::IPointerDownHandler, public host::IPointerUpHandler {
public:
    ZoomType zoomType = ZoomType::IN;
    Camera_Inputs* cameraMovement = nullptr;
    int dragFingerID = kNoFinger;

    void OnPointerDown(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
};

// A surface where a press and release without a drag is a tap on the battlefield.
class DetectTap : public host::Component,
                  public host::IPointerDownHandler,
                  public host::IDragHandler,
                  public host::IPointerUpHandler {
public:
    TapManager* tapManager = nullptr;
    bool isDraging = false;
    int dragFingerID = kNoFinger;

    void OnPointerDown(host::PointerEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
};

}  // namespace game
