#include "OrbitCamera.h"

#include <cmath>

#include "host/input/Input.h"

namespace demo {

using namespace host;

void OrbitCamera::LateUpdate() {
    for (const PointerEvent& e : Input::pointerEvents())
        if (e.phase == PointerPhase::Move && (e.id == -1 || e.id == -2)) {
            yaw += e.delta.x * 0.25f;
            pitch = Mathf::Clamp(pitch - e.delta.y * 0.2f, 5.0f, 85.0f);
        }
    distance = Mathf::Clamp(distance * std::pow(0.9f, Input::mouseScrollDelta().y), 6.0f, 160.0f);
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
