/*
 * Turns mouse, touch and key input into a yaw, a pitch and a distance, then places the camera from
 * them once a frame. Mouse events, with negative ids, act directly, while fingers are first
 * tracked in two slots whose count decides between orbiting and pinching. Wheel and pinch gather
 * in one zoom factor, applied after all events are read.
 */
#include "OrbitCamera.h"

#include <cmath>

#include "host/input/Input.h"

namespace demo {

using namespace host;

void OrbitCamera::LateUpdate() {
    float zoom = std::pow(0.9f, Input::mouseScrollDelta().y);
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (e.id < 0) {
            if (e.phase == PointerPhase::Move && (e.id == -1 || e.id == -2)) {
                yaw += e.delta.x * 0.25f;
                pitch = Mathf::Clamp(pitch - e.delta.y * 0.2f, 5.0f, 85.0f);
            }
            continue;
        }
        // Fingers: the first two count; one drags the orbit, two pinch the distance.
        int slot = fingers_[0].id == e.id ? 0 : fingers_[1].id == e.id ? 1 : -1;
        if (e.phase == PointerPhase::Down) {
            // A third finger gets no slot, so its later moves and release are ignored.
            if (slot < 0 && fingerCount_ < 2) {
                slot = fingers_[0].id < 0 ? 0 : 1;
                fingers_[slot] = {e.id, e.position};
                ++fingerCount_;
            }
            continue;
        }
        if (slot < 0) continue;
        if (e.phase == PointerPhase::Move) {
            if (fingerCount_ == 1) {
                yaw += e.delta.x * 0.25f;
                pitch = Mathf::Clamp(pitch - e.delta.y * 0.2f, 5.0f, 85.0f);
            } else {
                Vector2 other = fingers_[1 - slot].position;
                float before = (fingers_[slot].position - other).magnitude();
                float after = (e.position - other).magnitude();
                // Fingers going from 100 to 125 pixels apart multiply the distance by 0.8. Gaps of
                // a pixel or less are skipped, as they would make the ratio explode or vanish.
                if (before > 1.0f && after > 1.0f) zoom *= before / after;  // apart: closer in
            }
            // Stored even while orbiting, so a pinch that begins later measures from the finger's
            // real place.
            fingers_[slot].position = e.position;
        } else {
            fingers_[slot].id = -1;
            --fingerCount_;
        }
    }
    distance = Mathf::Clamp(distance * zoom, 6.0f, 160.0f);
    if (Input::GetKey(KeyCode::LeftArrow)) yaw += 60 * Time::unscaledDeltaTime();
    if (Input::GetKey(KeyCode::RightArrow)) yaw -= 60 * Time::unscaledDeltaTime();
    Place();
}

void OrbitCamera::Place() {
    Quaternion r = Quaternion::Euler(pitch, yaw, 0);
    transform().SetPosition(pivot - r * Vector3::forward() * distance);
    transform().SetRotation(r);
}

void QuitOnBack::Update() {
    if (Input::backKeyDown()) gameObject().world().RequestQuit();
}

}  // namespace demo
