/*
 * Pointer events arrive here and become either state that is polled or direct calls. A thumb stick
 * stores its input as the knob's offset from rest, which the getters turn into direction, strength
 * and angle. The two-stick area shares pointers out between its two sticks, while the drag surface
 * and the zoom buttons call their camera at once. A press claims a control by storing the
 * pointer's id, and the matching release frees it, so Reset also serves to drop a finger that is
 * still down.
 */
#include "game/cameras/Joysticks.h"

#include "game/cameras/Camera_Best.h"
#include "game/cameras/Camera_Inputs.h"
#include "game/cameras/TapManager.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"

namespace game {

namespace {
// A missing element or one without a RectTransform counts as width 0, which gives a stick of
// radius 0 whose input value stays 0.
float WidthOf(host::Transform* t) {
    if (!t) return 0.0f;
    host::RectTransform* r = t->gameObject().GetComponent<host::RectTransform>();
    return r ? r->rect().width : 0.0f;
}
}  // namespace

// ---------------------------------------------------------------- thumb stick

void Joystick_Single::Start() {
    // A press may come before the first frame and runs this early; the guard keeps a later call
    // from reading a displaced knob as the rest position.
    if (started_) return;
    started_ = true;
    radius = WidthOf(joystick_trans) * 0.5f;
    Init();
}

void Joystick_Single::Init() {
    // This takes the knob's present position as its rest, so Init may only run while no finger
    // holds the knob.
    if (handlerTrans) startPos = handlerTrans->position();
    float s = canvas_trans ? canvas_trans->localScale().x : 1.0f;
    realRadius = radius * s;
    reduction = 1.0f - s;
}

void Joystick_Single::Reset() {
    // A knob never pressed stands where the layout put it (its rest position is read again at
    // the next press); only a moved knob snaps back.
    if (handlerTrans && started_ && (isDraging || dragFingerID != kNoFinger)) handlerTrans->SetPosition(startPos);
    isDraging = false;
    dragFingerID = kNoFinger;
}

void Joystick_Single::CalculateHandlerPosition(host::Vector3 center, host::Vector3 end) {
    if (!handlerTrans) return;
    // This recovers the canvas scale from reduction. A scale of zero or less falls back to 1 to
    // keep the divisions below valid.
    float s = 1.0f - reduction;
    if (s <= 0.0f) s = 1.0f;
    float canvasDistance = host::Vector3::Distance(center / s, end / s);
    // The test is in canvas units, the placement in screen units. With scale 2 and radius 50, a
    // finger 150 pixels away is 75 canvas units out, so the knob stops on the rim at 100 pixels.
    if (canvasDistance > radius) {
        host::Vector3 d = end - center;
        handlerTrans->SetPosition(center + d.normalized() * realRadius);
    } else {
        handlerTrans->SetPosition(end);
    }
}

void Joystick_Single::OnPointerDown(host::PointerEventData& e) {
    Start();
    if (dragFingerID == kNoFinger) {
        // The knob is at rest: read the layout again, which may have changed since the first
        // frame (the interface lays itself out after Start, and a phone may turn).
        radius = WidthOf(joystick_trans) * 0.5f;
        Init();
        dragFingerID = e.pointerId;
    }
    if (e.pointerId != dragFingerID) return;
    // A thumb stick counts as dragged from the press itself, so the knob jumps to the finger
    // without waiting for a move.
    isDraging = true;
    CalculateHandlerPosition(startPos, host::Vector3(e.position.x, e.position.y, startPos.z));
}

void Joystick_Single::OnDrag(host::PointerEventData& e) {
    if (e.pointerId != dragFingerID) return;
    isDraging = true;
    CalculateHandlerPosition(startPos, host::Vector3(e.position.x, e.position.y, startPos.z));
}

void Joystick_Single::OnPointerUp(host::PointerEventData& e) {
    if (e.pointerId == dragFingerID) Reset();
}

host::Vector2 Joystick_Single::GetInputDirection() const {
    if (!handlerTrans) return {};
    host::Vector3 d = handlerTrans->position() - startPos;
    return {d.x, d.y};
}

float Joystick_Single::GetInputValue() const {
    // Before Start has run, or with a zero width, there is no radius to divide by.
    if (realRadius <= 0.0f) return 0.0f;
    return host::Mathf::Clamp01(GetInputDirection().magnitude() / realRadius);
}

float Joystick_Single::GetInputAngles() const {
    host::Vector2 d = GetInputDirection();
    float a = host::Vector2::Angle(host::Vector2::up(), d);
    // Angle gives only 0..180 with no side, so a knob to the left is mirrored: straight left
    // measures 90 and becomes 270.
    return d.x < 0.0f ? 360.0f - a : a;
}

host::Quaternion Joystick_Single::GetToRotation() const {
    float yaw = 0.0f;
    // Adding the main camera's yaw makes the result relative to the view: stick right (90) with
    // the camera at yaw 30 gives 120. Without a main camera the yaw is 0.
    if (host::Camera* c = host::Camera::main()) yaw = c->transform().eulerAngles().y;
    return host::Quaternion::Euler(0.0f, GetInputAngles() + yaw, 0.0f);
}

// ---------------------------------------------------------------- two-stick area

void Joystick_Double::Start() {
    host::RectTransform* r = gameObject().GetComponent<host::RectTransform>();
    halfSize = r ? r->rect().width * 0.5f : 0.0f;
}

void Joystick_Double::OnPointerDown(host::PointerEventData& e) {
    if (!joystickMove || !joystickRotate) return;
    Start();  // the area's size as laid out now
    // The pointer's distance from the area's left edge in the area's own units, the units of
    // halfSize: a screen x compared with it would split the area in the wrong place whenever
    // the canvas is scaled.
    float x = e.position.x;
    if (host::RectTransform* r = gameObject().GetComponent<host::RectTransform>()) x = r->ScreenToLocal(e.position).x - r->rect().xMin();
    // A press on a half whose stick is already held is dropped, not passed to the other stick. The
    // id checks keep one pointer from holding both sticks.
    if (!joystickMove->HasFinger() && !joystickRotate->CheckFingerID(e.pointerId) && x < halfSize)
        joystickMove->OnPointerDown(e);
    else if (!joystickRotate->HasFinger() && !joystickMove->CheckFingerID(e.pointerId) && !(x < halfSize))
        joystickRotate->OnPointerDown(e);
}

void Joystick_Double::OnDrag(host::PointerEventData& e) {
    if (!joystickMove || !joystickRotate) return;
    if (joystickMove->CheckFingerID(e.pointerId))
        joystickMove->OnDrag(e);
    else if (joystickRotate->CheckFingerID(e.pointerId))
        joystickRotate->OnDrag(e);
}

void Joystick_Double::OnPointerUp(host::PointerEventData& e) {
    if (!joystickMove || !joystickRotate) return;
    Joystick_Single* stick = joystickMove->CheckFingerID(e.pointerId)     ? joystickMove
                             : joystickRotate->CheckFingerID(e.pointerId) ? joystickRotate
                                                                          : nullptr;
    if (!stick) return;
    // Read before the release, because the stick's Reset clears the flag.
    bool dragged = stick->isDraging;
    stick->OnPointerUp(e);
    if (!dragged && tapManager) tapManager->Tap(e);
}

void Joystick_Double::Reset() {
    if (joystickMove) joystickMove->Reset();
    if (joystickRotate) joystickRotate->Reset();
}

// ---------------------------------------------------------------- drag surface

void Joystick_Single_Reposition::OnPointerDown(host::PointerEventData& e) {
    if (dragFingerID != kNoFinger) return;
    dragFingerID = e.pointerId;
    // Dragging starts with the first move: a press and release in place is a tap.
    isDraging = false;
}

void Joystick_Single_Reposition::OnDrag(host::PointerEventData& e) {
    if (e.pointerId != dragFingerID) return;
    isDraging = true;
    if (cameraBest) cameraBest->Rotate(e.delta.x, e.delta.y);
}

void Joystick_Single_Reposition::OnPointerUp(host::PointerEventData& e) {
    if (e.pointerId != dragFingerID) return;
    // Saved first, since Reset clears it; resetting before the tap leaves the surface free by the
    // time Tap runs.
    bool dragged = isDraging;
    Reset();
    if (!dragged && tapManager) tapManager->Tap(e);
}

void Joystick_Single_Reposition::Reset() {
    dragFingerID = kNoFinger;
    isDraging = false;
}

// ---------------------------------------------------------------- zoom button

void InputHandler::OnPointerDown(host::PointerEventData& e) {
    // The first finger owns the button until it lifts, so a second finger's release cannot stop
    // the zoom.
    if (dragFingerID == kNoFinger) dragFingerID = e.pointerId;
    if (e.pointerId == dragFingerID && cameraMovement) cameraMovement->Zoom(zoomType, true);
}

void InputHandler::OnPointerUp(host::PointerEventData& e) {
    if (e.pointerId != dragFingerID) return;
    if (cameraMovement) cameraMovement->Zoom(zoomType, false);
    dragFingerID = kNoFinger;
}

// ---------------------------------------------------------------- tap surface

void DetectTap::OnPointerDown(host::PointerEventData& e) {
    if (dragFingerID == kNoFinger) dragFingerID = e.pointerId;
}

void DetectTap::OnDrag(host::PointerEventData& e) {
    // One drag event is enough to rule out a tap until this finger lifts, even if it returns to
    // where it began.
    if (e.pointerId == dragFingerID) isDraging = true;
}

void DetectTap::OnPointerUp(host::PointerEventData& e) {
    if (e.pointerId != dragFingerID) return;
    if (!isDraging && tapManager) tapManager->Tap(e);
    dragFingerID = kNoFinger;
    isDraging = false;
}

}  // namespace game
