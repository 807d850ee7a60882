/*
 * Switches between the battle's camera modes and feeds them keyboard, wheel and pinch input. Every
 * switch goes through ChangeCamera, which updates the current and last mode, the visible objects
 * and the `canPlay` flags together; NextCamera and FrameBattle only decide what to ask of it. On
 * each shown frame LateUpdate first deals with a fallen head camera carrier, then with a newly
 * begun battle, and only then reads input, so that input acts on the mode just chosen. InitCameras
 * has to run before the first switch, because switching returns the cameras to their recorded
 * poses.
 */
#include "game/cameras/BattleCameras.h"

#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/CameraMath.h"
#include "game/cameras/Camera_Best.h"
#include "game/cameras/Camera_Freelook.h"
#include "game/cameras/Camera_Head.h"
#include "game/cameras/Camera_Inputs.h"
#include "game/cameras/Joysticks.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/core/Application.h"
#include "host/render/Camera.h"
#include "host/ui/Text.h"

namespace game {

namespace {
// Null is skipped in both overloads, so a rig that lacks some cameras or panels can still switch
// modes.
void Show(host::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
void Show(host::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

const char* BattleCameras::ModeName(Custom_CameraType type) {
    switch (type) {
        case Custom_CameraType::Freelook: return "Free";
        case Custom_CameraType::Inputs: return "Orbit";
        case Custom_CameraType::TopDown: return "Top";
        case Custom_CameraType::Head: return "Head";
        case Custom_CameraType::Best: return "Overview";
    }
    // Reached only by a value outside the cases above; the label is then blank.
    return "";
}

// Records the poses that ResetCameras returns to. Calling it later would make the overview
// camera's present place its new start pose. The head camera takes part in neither.
void BattleCameras::InitCameras() {
    if (cameraBest) cameraBest->InitValues();
    if (cameraFreelook) cameraFreelook->InitValues();
    if (cameraInputs) cameraInputs->InitValues();
    if (cameraTopDown) cameraTopDown->InitValues();
}

void BattleCameras::ResetJoysticks() {
    if (cameraBest_JoystickMove) cameraBest_JoystickMove->Reset();
    if (cameraBest_JoystickRotate) cameraBest_JoystickRotate->Reset();
    if (cameraFreelook_Joystick) cameraFreelook_Joystick->Reset();
    if (cameraInputs_Joystick) cameraInputs_Joystick->Reset();
    if (cameraTopDown_Joystick) cameraTopDown_Joystick->Reset();
    if (cameraHead_Joystick) cameraHead_Joystick->Reset();
}

void BattleCameras::ResetCameras() {
    if (cameraBest) cameraBest->Reset();
    if (cameraFreelook) cameraFreelook->Reset();
    if (cameraInputs) cameraInputs->Reset();
    if (cameraTopDown) cameraTopDown->Reset();
}

void BattleCameras::ChangeCamera(Custom_CameraType type) {
    // Head is never stored, so leaving it leads back to an ordinary mode. Going from Inputs to
    // Head and then to Head again keeps Inputs here.
    if (currentCamera != Custom_CameraType::Head) lastCamera = currentCamera;
    currentCamera = type;
    ResetJoysticks();
    ResetCameras();
    bool best = type == Custom_CameraType::Best, free = type == Custom_CameraType::Freelook,
         inputs = type == Custom_CameraType::Inputs, top = type == Custom_CameraType::TopDown,
         head = type == Custom_CameraType::Head;
    // The orbit cameras' pivots carry them: show and hide the pivot with its camera.
    Show(cameraBest, best);
    Show(cameraFreelook, free);
    // A camera whose `parent` is not set gives null, which Show skips.
    Show(cameraInputs && cameraInputs->parent ? &cameraInputs->parent->gameObject() : nullptr, inputs);
    Show(cameraInputs, inputs);
    Show(cameraTopDown && cameraTopDown->parent ? &cameraTopDown->parent->gameObject() : nullptr, top);
    Show(cameraTopDown, top);
    Show(cameraHead, head);
    Show(cameraBestPanel, best);
    Show(cameraFreelookPanel, free);
    Show(cameraInputsPanel, inputs);
    Show(cameraTopDownPanel, top);
    Show(cameraHeadPanel, head);
    // Hiding a camera is not the only guard: the overview camera's own update and the desktop keys
    // also test `canPlay` before they move anything.
    if (cameraBest) cameraBest->canPlay = best;
    if (cameraFreelook) cameraFreelook->canPlay = free;
    if (cameraInputs) cameraInputs->canPlay = inputs;
    if (cameraTopDown) cameraTopDown->canPlay = top;
    if (cameraHead) cameraHead->canPlay = head;
    // Leaving head mode drops the target, so the hidden camera keeps no pointer to it.
    if (!head && cameraHead) cameraHead->target = nullptr;
    // Runs again once the panels have changed, so the new mode starts with no stick held.
    ResetJoysticks();
    if (cameraSwitch_Txt) cameraSwitch_Txt->text = ModeName(type);
}

// Cycles Best, Freelook, Inputs, TopDown and back to Best. From Head it first tries to pass the
// camera to another unit and otherwise returns to `lastCamera`.
void BattleCameras::NextCamera() {
    if (currentCamera == Custom_CameraType::Head && gameController) {
        // A carrier that no longer holds the flag is dying (it clears the flag, then asks for the
        // next camera): ride on with the nearest of its side.
        PlayerMovement* carrier = gameController->lastBotCameraOnHead;
        // When the player asks for the next camera while the carrier lives, its flag is still set,
        // so this is passed over and head mode ends.
        if (carrier && !carrier->hasCameraOnHead && gameController->canPlay) {
            if (PlayerMovement* next = NearestOfSide(*carrier)) {
                gameController->PutCameraOnBot(next->gameObject().name);
                // The flag shows whether the hand-over took place; if it did not, the code goes on
                // to leave head mode.
                if (next->hasCameraOnHead) return;
            }
        }
        gameController->RemoveHeadCameraFromBot();
    }
    Custom_CameraType next = Custom_CameraType::Best;
    switch (currentCamera) {
        case Custom_CameraType::Freelook: next = Custom_CameraType::Inputs; break;
        case Custom_CameraType::Inputs: next = Custom_CameraType::TopDown; break;
        case Custom_CameraType::TopDown: next = Custom_CameraType::Best; break;
        case Custom_CameraType::Best: next = Custom_CameraType::Freelook; break;
        case Custom_CameraType::Head: next = lastCamera; break;
    }
    ChangeCamera(next);
}

// Scans all bots and returns null when none fits. Squared distances give the same order as real
// ones without a square root, and of two equally near units the first found stays.
// `gameController` must not be null; NextCamera checks it before calling.
PlayerMovement* BattleCameras::NearestOfSide(const PlayerMovement& from) const {
    PlayerMovement* best = nullptr;
    float bestDist = 0.0f;
    host::Vector3 at = from.transform().position();
    for (const auto& e : gameController->bots) {
        PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        // `from` has to be left out explicitly: its distance of 0 would beat every other unit.
        if (!pm || pm == &from || pm->isDead || pm->isPlayer != from.isPlayer || !pm->headCamera) continue;
        float d = host::Vector3::SqrDistance(at, pm->transform().position());
        if (!best || d < bestDist) {
            best = pm;
            bestDist = d;
        }
    }
    return best;
}

void BattleCameras::FrameBattle() {
    if (!cameraBest || !gameController) return;
    std::vector<host::Vector3> points;
    points.reserve(gameController->bots.size() * 2);
    for (const auto& e : gameController->bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm || pm->isDead || !pm->gameObject().activeInHierarchy()) continue;
        host::Vector3 p = pm->transform().position();
        points.push_back(p);
        // A second point 2 units above the unit's position keeps its upper body in the frame as
        // well.
        points.push_back(p + host::Vector3(0.0f, 2.0f, 0.0f));
    }
    // With no living, active unit the current mode and the old start pose stay as they are.
    if (points.empty()) return;
    float fov = 60.0f;
    if (host::Camera* c = cameraBest->gameObject().GetComponent<host::Camera>()) fov = c->fieldOfView;
    // The cast comes before the division, so 720 x 1280 gives 0.5625 and not 0, and Max prevents a
    // division by zero. Below 1 the overview camera also tries a view turned by 90 degrees.
    float aspect = static_cast<float>(host::Screen::width()) / static_cast<float>(host::Mathf::Max(1, host::Screen::height()));
    cameraBest->FrameBattle(points, aspect, fov);
    // Comes after the framing: the switch resets the camera to its start pose, which is now the
    // framed one.
    ChangeCamera(Custom_CameraType::Best);
}

// Each mode's camera applies its own limits to the step. Head mode ignores zooming.
void BattleCameras::Zoom(float amount) {
    switch (currentCamera) {
        case Custom_CameraType::Best:
            if (cameraBest) cameraBest->Zoom(amount);
            break;
        case Custom_CameraType::Freelook:
            if (cameraFreelook) cameraFreelook->Zoom(amount);
            break;
        case Custom_CameraType::Inputs:
            if (cameraInputs) cameraInputs->ZoomBy(amount);
            break;
        case Custom_CameraType::TopDown:
            if (cameraTopDown) cameraTopDown->ZoomBy(amount);
            break;
        case Custom_CameraType::Head: break;
    }
}

void BattleCameras::LateUpdate() {
    // Between two shown frames of a fast battle the same input must not count again.
    if (!host::Time::State().shownFrame) return;
    // A carrier that fell without telling the screen manager (made before it existed).
    if (currentCamera == Custom_CameraType::Head && gameController && gameController->lastBotCameraOnHead &&
        gameController->lastBotCameraOnHead->isDead && gameController->lastBotCameraOnHead->hasCameraOnHead) {
        // NextCamera looks for a successor only when this flag is off, so it must be cleared
        // first.
        gameController->lastBotCameraOnHead->hasCameraOnHead = false;
        NextCamera();
    }
    // A battle is framed once, when its begin time changes. Negative times are remembered but not
    // framed, so going from 12.5 to a negative value and back to 12.5 frames again.
    if (gameController && gameController->beginTime != lastBegin_) {
        lastBegin_ = gameController->beginTime;
        if (gameController->beginTime >= 0.0f) FrameBattle();
    }
    PinchInput();
    if (desktopInput) DesktopInput();
}

// Follows up to two fingers. An id of -100 marks a free slot, and a negative `pinchDistance_`
// means there is no earlier distance to compare with.
void BattleCameras::PinchInput() {
    // As the interface does: a window starts each frame with a fresh list; headless, a script
    // may feed the list across frames, so only events not taken before count.
    const std::vector<host::PointerEvent>& events = host::Input::pointerEvents();
    if (!host::Application::isHeadless() || events.size() < eventsTaken_ || host::Input::frameNumber() != eventsFrame_)
        eventsTaken_ = 0;
    eventsFrame_ = host::Input::frameNumber();
    // If 3 events were taken and the list has grown to 5 within the same headless frame, only the
    // last two are handled.
    for (size_t i = eventsTaken_; i < events.size(); ++i) {
        const host::PointerEvent& e = events[i];
        if (e.id < 0) continue;  // the mouse
        int slot = e.id == pinchIds_[0] ? 0 : e.id == pinchIds_[1] ? 1 : -1;
        if (e.phase == host::PointerPhase::Down) {
            // A third finger finds no free slot and is ignored until it is lifted and pressed
            // again with a slot free.
            if (slot < 0) slot = pinchIds_[0] == -100 ? 0 : pinchIds_[1] == -100 ? 1 : -1;
            if (slot < 0) continue;
            pinchIds_[slot] = e.id;
            pinchPos_[slot] = e.position;
            // A new finger makes the old distance meaningless; clearing it prevents a sudden zoom
            // jump.
            pinchDistance_ = -1.0f;
        } else if (slot >= 0 && e.phase == host::PointerPhase::Move) {
            pinchPos_[slot] = e.position;
        } else if (slot >= 0) {
            // Any phase other than Down and Move ends the touch and frees its slot.
            pinchIds_[slot] = -100;
            pinchDistance_ = -1.0f;
        }
    }
    eventsTaken_ = events.size();
    if (pinchIds_[0] == -100 || pinchIds_[1] == -100) return;
    float d = host::Vector2::Distance(pinchPos_[0], pinchPos_[1]);
    if (pinchDistance_ < 0.0f) {
        // Two fingers down: the drag surface lets go of the first, which now pinches.
        if (cameraBest_JoystickRotate) cameraBest_JoystickRotate->Reset();
    } else if (d != pinchDistance_) {
        // Fingers spreading from 200 to 250 pixels at the default 0.12 zoom in by 6 units, as much
        // as one default wheel notch.
        Zoom((d - pinchDistance_) * pinchZoom);
    }
    pinchDistance_ = d;
}

void BattleCameras::DesktopInput() {
    using host::Input;
    using host::KeyCode;
    if (Input::GetKeyDown(KeyCode::C)) NextCamera();
    if (backLeavesHead && currentCamera == Custom_CameraType::Head && Input::backKeyDown()) NextCamera();
    float wheel = Input::mouseScrollDelta().y;
    // A notch is a single step and not a rate, so it is not multiplied by the frame time.
    if (wheel != 0.0f) Zoom(wheel * wheelZoom);

    float dt = CameraDeltaTime();
    // Opposite keys cancel out: with D and A both held, x is 1 - 1 = 0.
    host::Vector2 move((Input::GetKey(KeyCode::D) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::A) ? 1.0f : 0.0f),
                       (Input::GetKey(KeyCode::W) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::S) ? 1.0f : 0.0f));
    host::Vector2 turn(
        (Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f),
        (Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f));
    bool moving = move.sqrMagnitude() > 0.0f, turning = turn.sqrMagnitude() > 0.0f;
    if (!moving && !turning) return;
    switch (currentCamera) {
        case Custom_CameraType::Best:
            // Move does not test `canPlay` itself, so it is tested here. For turning, Rotate
            // multiplies by `rotateSpeed`, which the division below undoes: at 90 degrees per
            // second, a 0.02 s frame and a rotateSpeed of 0.2, 1.8 / 0.2 = 9 is passed and 1.8
            // degrees result.
            if (!cameraBest || !cameraBest->canPlay) break;
            if (moving) cameraBest->Move(move, 1.0f, dt);
            // The drag surface's turn, in degrees: one screen unit per rotateSpeed degrees.
            if (turning && cameraBest->rotateSpeed > 0.0f)
                cameraBest->Rotate(turn.x * keyTurnSpeed * dt / cameraBest->rotateSpeed,
                                   turn.y * keyTurnSpeed * dt / cameraBest->rotateSpeed);
            break;
        case Custom_CameraType::Freelook:
            if (!cameraFreelook || !cameraFreelook->canPlay) break;
            if (moving) cameraFreelook->Move(move, 1.0f, dt);
            if (turning) cameraFreelook->Turn(turn, 1.0f, dt);
            break;
        case Custom_CameraType::Inputs:
        case Custom_CameraType::TopDown: {
            Camera_Inputs* c = currentCamera == Custom_CameraType::Inputs ? cameraInputs : cameraTopDown;
            if (!c || !c->canPlay) break;
            if (moving) c->MovePivot(move, 1.0f, dt);
            // Up and down zoom at a steady rate: a zoomSpeed of 40 over 0.02 s gives 0.8 units.
            // Left and right do nothing in the orbit modes.
            if (turn.y != 0.0f) c->ZoomBy(turn.y * c->zoomSpeed * dt);
            break;
        }
        case Custom_CameraType::Head:
            // The movement keys turn the head as well, but the arrows win when both are held.
            if (cameraHead && cameraHead->canPlay && (turning || moving)) cameraHead->Turn(turning ? turn : move, 1.0f, dt);
            break;
    }
}

}  // namespace game
