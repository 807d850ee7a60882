#pragma once
// The battle's camera modes and their switch (what the screen manager's camera operations
// do): one mode at a time shows its camera object and control panel and may move; switching
// releases every stick and puts every non-head camera back at its start pose.
//
// Besides the sticks, on a desktop: W A S D fly or move the pivot, the arrows turn, the wheel
// zooms, C switches the camera, Escape leaves the head camera; on a touch screen two fingers
// pinch to zoom. At each battle's start the overview camera frames every unit.
//
// When the unit carrying the head camera dies, the camera moves to the nearest living unit of
// the same side that has a head anchor; only when there is none does it go back to the mode
// that was active before.
#include <string>
#include <vector>

#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {
class GameObject;
class Text;
}  // namespace host

namespace game {

class Camera_Best;
class Camera_Freelook;
class Camera_Inputs;
class Camera_Head;
class Joystick_Single;
class Joystick_Double;
class Joystick_Single_Reposition;
class GameController;
class PlayerMovement;

class BattleCameras : public host::Component {
public:
    Camera_Best* cameraBest = nullptr;
    Camera_Freelook* cameraFreelook = nullptr;
    Camera_Inputs* cameraInputs = nullptr;
    Camera_Inputs* cameraTopDown = nullptr;
    Camera_Head* cameraHead = nullptr;
    host::GameObject* cameraBestPanel = nullptr;
    host::GameObject* cameraFreelookPanel = nullptr;
    host::GameObject* cameraInputsPanel = nullptr;
    host::GameObject* cameraTopDownPanel = nullptr;
    host::GameObject* cameraHeadPanel = nullptr;
    Joystick_Single* cameraBest_JoystickMove = nullptr;
    Joystick_Single_Reposition* cameraBest_JoystickRotate = nullptr;
    Joystick_Double* cameraFreelook_Joystick = nullptr;
    Joystick_Single* cameraInputs_Joystick = nullptr;
    Joystick_Single* cameraTopDown_Joystick = nullptr;
    Joystick_Single* cameraHead_Joystick = nullptr;
    host::Text* cameraSwitch_Txt = nullptr;  // the switch button's label: the mode shown
    GameController* gameController = nullptr;

    Custom_CameraType currentCamera = Custom_CameraType::Best;
    Custom_CameraType lastCamera = Custom_CameraType::Best;

    // Desktop and pinch input.
    bool desktopInput = true;
    // The back key leaves the head camera; off where the screen manager answers the back key
    // (it leaves the head camera, or else pauses).
    bool backLeavesHead = true;
    float keyTurnSpeed = 90.0f;   // degrees per second with an arrow held
    float wheelZoom = 6.0f;       // world units per wheel notch
    float pinchZoom = 0.12f;      // world units per pixel of change between two fingers

    void InitCameras();
    void ChangeCamera(Custom_CameraType type);
    void NextCamera();
    void ResetJoysticks();
    void ResetCameras();
    // Frames every living unit of the battle with the overview camera for the current screen,
    // makes that its start pose and switches to it.
    void FrameBattle();
    // One zoom step in the current mode: positive brings the view nearer.
    void Zoom(float amount);

    void LateUpdate() override;

    // The mode's name as the switch button shows it.
    static const char* ModeName(Custom_CameraType type);

private:
    void DesktopInput();
    void PinchInput();
    // The nearest living unit with a head anchor on the side of `from`, other than `from`.
    PlayerMovement* NearestOfSide(const PlayerMovement& from) const;

    float lastBegin_ = -2.0f;
    int pinchIds_[2] = {-100, -100};
    host::Vector2 pinchPos_[2];
    float pinchDistance_ = -1.0f;
    size_t eventsTaken_ = 0;
    uint64_t eventsFrame_ = 0;
};

}  // namespace game
