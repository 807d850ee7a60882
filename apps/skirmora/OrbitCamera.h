#pragma once
// The window's camera: drag (a mouse button or one finger) to orbit, wheel or a two-finger
// pinch to zoom, around the battlefield's centre; the back key quits (the screens will own it
// once they exist).
#include "host/core/Host.h"

namespace demo {

class OrbitCamera : public host::Component {
public:
    float yaw = 0, pitch = 26, distance = 36;
    host::Vector3 pivot = host::Vector3(0, 1, 0);

    void LateUpdate() override;
    // Puts the camera where yaw, pitch and distance say.
    void Place();

private:
    // The fingers on the screen (pointer ids from 0) and where each was last seen.
    struct Finger {
        int id;
        host::Vector2 position;
    };
    Finger fingers_[2] = {{-1, {}}, {-1, {}}};
    int fingerCount_ = 0;
};

class QuitOnBack : public host::Component {
public:
    void Update() override;
};

}  // namespace demo
