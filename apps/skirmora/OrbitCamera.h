#pragma once
// The window's camera: drag to orbit, wheel to zoom, around the battlefield's centre; the back
// key quits (the screens will own it once they exist).
#include "host/core/Host.h"

namespace demo {

class OrbitCamera : public host::Component {
public:
    float yaw = 0, pitch = 26, distance = 36;
    host::Vector3 pivot = host::Vector3(0, 1, 0);

    void LateUpdate() override;
    // Puts the camera where yaw, pitch and distance say.
    void Place();
};

class QuitOnBack : public host::Component {
public:
    void Update() override;
};

}  // namespace demo
