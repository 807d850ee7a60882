/*
 * Builds the battle's camera objects, a full-screen control panel for each mode, and the
 * BattleCameras and TapManager components that tie them together. BuildBattleCameras works from
 * top to bottom: the canvas, then the cameras, then the panels, because the sticks and buttons are
 * wired to cameras that must already exist. The small helpers before it each make one kind of
 * object and return it for further wiring. Only when every pointer is set does it record the start
 * poses and switch to the first mode.
 */
#include "game/cameras/BattleCameraRig.h"

#include "game/battle/GameController.h"
#include "game/cameras/BattleCameras.h"
#include "game/cameras/Camera_Best.h"
#include "game/cameras/Camera_Freelook.h"
#include "game/cameras/Camera_Head.h"
#include "game/cameras/Camera_Inputs.h"
#include "game/cameras/Joysticks.h"
#include "game/cameras/TapManager.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
using host::GameObject;
using host::Vector2;
using host::Vector3;

// `aMin` and `aMax` are fractions of the parent's size. With both equal, `size` is the rectangle's
// own size; stretched from {0, 0} to {1, 1}, a zero `size` fills the parent exactly.
GameObject& Rect(GameObject& parent, const char* name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size) {
    GameObject& g = parent.world().CreateObject(name, &parent.transform());
    auto& r = g.AddComponent<host::RectTransform>();
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return g;
}

// A full-screen surface that catches pointers but draws nothing.
GameObject& Surface(GameObject& parent, const char* name) {
    GameObject& g = Rect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The image is needed although its alpha is 0: it is what a pointer hits on this object.
    g.AddComponent<host::Image>().color = host::Color(0, 0, 0, 0);
    return g;
}

// A picture of the interface art, or null (the plain colour then) when it is missing.
std::shared_ptr<host::Sprite> Art(const char* path) { return host::Sprite::LoadAsset(path); }

// A thumb stick at `pos` from the corner `anchor`: a background 220 canvas units wide and its knob.
template <class Stick>
Stick& MakeStick(GameObject& parent, GameObject& canvas, const char* name, Vector2 anchor, Vector2 pos,
                 bool catchesPointers = true) {
    GameObject& back = Rect(parent, name, anchor, anchor, pos, {220, 220});
    auto& img = back.AddComponent<host::Image>();
    img.sprite = Art("Ui/Art/StickBack");
    // Without the picture the image is a plain block of colour, so it is drawn much fainter (alpha
    // 0.18 instead of 0.9).
    img.color = img.sprite ? host::Color(1, 1, 1, 0.9f) : host::Color(1, 1, 1, 0.18f);
    // Off for the sticks of the twin panel, so that a press on them reaches the surface that
    // handles both.
    img.raycastTarget = catchesPointers;
    GameObject& knob = Rect(back, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
    auto& k = knob.AddComponent<host::Image>();
    k.sprite = Art("Ui/Art/StickKnob");
    k.color = host::Color(1, 1, 1, k.sprite ? 0.85f : 0.55f);
    // The knob lies over the background and must not take the press meant for the stick component
    // there.
    k.raycastTarget = false;
    auto& s = back.AddComponent<Stick>();
    s.joystick_trans = &back.transform();
    s.handlerTrans = &knob.transform();
    s.canvas_trans = &canvas.transform();
    return s;
}

InputHandler& ZoomButton(GameObject& panel, const char* name, const char* label, Vector2 pos, ZoomType kind,
                         Camera_Inputs* cam) {
    // Anchored to the lower right corner, so a negative x in `pos` moves the button inwards from
    // the right edge.
    GameObject& b = Rect(panel, name, {1, 0}, {1, 0}, pos, {110, 110});
    auto& img = b.AddComponent<host::Image>();
    img.sprite = Art("Ui/Art/Round");
    img.color = img.sprite ? host::Color(1, 1, 1, 0.85f) : host::Color(0.1f, 0.14f, 0.2f, 0.6f);
    GameObject& t = Rect(b, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& text = t.AddComponent<host::Text>();
    text.text = label;
    text.fontSize = 56;
    text.alignment = host::TextAnchor::MiddleCenter;
    // The label covers the whole button; the press has to reach the InputHandler on the button
    // beneath it.
    text.raycastTarget = false;
    auto& h = b.AddComponent<InputHandler>();
    h.zoomType = kind;
    h.cameraMovement = cam;
    return h;
}

// Every battle camera gets the same tag. ChangeCamera leaves one camera object active at a time,
// so the tag then stands for the view in use.
host::Camera& AddView(GameObject& g) {
    g.SetTag("MainCamera");
    auto& c = g.AddComponent<host::Camera>();
    c.farClipPlane = 900;
    return c;
}

// The unrotated pivot is placed first, so `offset` reads along the world axes, and LookAt comes
// last because it needs the final position. An offset of {40, 30, -40} starts the camera about 64
// units from its pivot.
Camera_Inputs& OrbitCamera(host::World& world, const char* pivotName, const char* name, Vector3 pivot, Vector3 offset) {
    GameObject& p = world.CreateObject(pivotName);
    p.transform().SetPosition(pivot);
    GameObject& g = world.CreateObject(name, &p.transform());
    AddView(g);
    g.transform().SetLocalPosition(offset);
    g.transform().LookAt(pivot);
    auto& c = g.AddComponent<Camera_Inputs>();
    c.speed = 30.0f;
    c.zoomSpeed = 40.0f;
    return c;
}
}  // namespace

// All objects are created in `world`; the returned rig only holds plain pointers to them. A caller
// that passes `panelParent` should pass its root canvas too, since with a null `canvas` a new one
// is made and the sticks are given that.
BattleCameraRig BuildBattleCameras(host::World& world, GameController* gc, GameObject* canvas, GameObject* panelParent) {
    BattleCameraRig rig;
    host::RegisterUiTypes();
    if (!canvas) {
        canvas = &world.CreateObject("Battle Canvas");
        canvas->AddComponent<host::RectTransform>();
        canvas->AddComponent<host::Canvas>().sortingOrder = 5;
        auto& scaler = canvas->AddComponent<host::CanvasScaler>();
        scaler.uiScaleMode = host::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Sizes in this file are in units of this 1280 x 720 layout: on a 2560 x 1440 screen the
        // scale is 2, and a 220 unit stick covers 440 pixels.
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = 0.5f;
        canvas->AddComponent<host::GraphicRaycaster>();
    }
    rig.canvas = canvas;
    GameObject& panels = panelParent ? *panelParent : *canvas;
    GameObject& root = world.CreateObject("Battle Cameras");
    auto& cams = root.AddComponent<BattleCameras>();
    auto& tap = root.AddComponent<TapManager>();
    tap.gameController = gc;
    tap.battleCameras = &cams;
    cams.gameController = gc;
    rig.cameras = &cams;
    rig.tapManager = &tap;

    // Cameras. The overview looks down on the field from the player's side; FrameBattle moves it
    // back until every unit is in sight.
    GameObject& best = world.CreateObject("Camera_Best");
    AddView(best);
    // Each camera has its own listener, so hearing moves with the view when ChangeCamera swaps the
    // active object.
    best.AddComponent<host::AudioListener>();
    // Pitched down 36 degrees from a height of 38, the view meets the ground about 52 units ahead,
    // close to the origin. Framing a battle replaces the position but starts from this rotation.
    best.transform().SetPositionAndRotation({0, 38, -52}, host::Quaternion::Euler(36, 0, 0));
    cams.cameraBest = &best.AddComponent<Camera_Best>();
    cams.cameraBest->speed = 30.0f;
    cams.cameraBest->rotateSpeed = 0.2f;

    GameObject& free = world.CreateObject("Camera_Freelook");
    AddView(free);
    free.AddComponent<host::AudioListener>();
    free.transform().SetPositionAndRotation({-48, 10, -30}, host::Quaternion::Euler(12, 55, 0));
    cams.cameraFreelook = &free.AddComponent<Camera_Freelook>();
    cams.cameraFreelook->speed = 25.0f;
    cams.cameraFreelook->rotateSpeed = 70.0f;

    cams.cameraInputs = &OrbitCamera(world, "Pivot_Inputs", "Camera_Inputs", {0, 0, 0}, {40, 30, -40});
    cams.cameraInputs->gameObject().AddComponent<host::AudioListener>();
    cams.cameraInputs->minZoom = 20.0f;
    cams.cameraInputs->maxZoom = 110.0f;
    // The 6 units of z keep the view just off vertical; looking straight down, LookAt would have
    // no definite up direction.
    cams.cameraTopDown = &OrbitCamera(world, "Pivot_TopDown", "Camera_TopDown", {0, 0, 0}, {0, 70, -6});
    cams.cameraTopDown->gameObject().AddComponent<host::AudioListener>();
    cams.cameraTopDown->minZoom = 25.0f;
    cams.cameraTopDown->maxZoom = 140.0f;

    // No pose is given here, and InitCameras records none for this camera.
    GameObject& head = world.CreateObject("Camera_Head");
    AddView(head).nearClipPlane = 0.1f;
    head.AddComponent<host::AudioListener>();
    cams.cameraHead = &head.AddComponent<Camera_Head>();
    cams.cameraHead->rotateSpeed = 60.0f;

    // Panels: each mode's controls over the whole screen; the sticks sit in the lower corners.
    GameObject& bestPanel = Rect(panels, "CameraBestPanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Made before the stick, so the stick lies above it and takes presses in its own corner, while
    // the rest of the screen turns the view.
    auto& drag = Surface(bestPanel, "Look").AddComponent<Joystick_Single_Reposition>();
    drag.cameraBest = cams.cameraBest;
    drag.tapManager = &tap;
    cams.cameraBest_JoystickRotate = &drag;
    cams.cameraBest_JoystickMove = &MakeStick<Joystick_Single>(bestPanel, *canvas, "MoveStick", {0, 0}, {170, 170});
    cams.cameraBest->joystickMove = cams.cameraBest_JoystickMove;
    cams.cameraBestPanel = &bestPanel;

    GameObject& freePanel = Rect(panels, "CameraFreelookPanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& area = Surface(freePanel, "Sticks");
    auto& twin = area.AddComponent<Joystick_Double>();
    twin.joystickMove = &MakeStick<Joystick_Double_Child>(area, *canvas, "MoveStick", {0, 0}, {170, 170}, false);
    twin.joystickRotate = &MakeStick<Joystick_Double_Child>(area, *canvas, "TurnStick", {1, 0}, {-170, 170}, false);
    twin.tapManager = &tap;
    cams.cameraFreelook_Joystick = &twin;
    cams.cameraFreelook->joystick = &twin;
    cams.cameraFreelookPanel = &freePanel;

    // Both orbit modes have the same controls, but each gets its own panel, stick and buttons,
    // wired to its own camera.
    for (int k = 0; k < 2; ++k) {
        bool top = k == 1;
        Camera_Inputs* cam = top ? cams.cameraTopDown : cams.cameraInputs;
        GameObject& panel = Rect(panels, top ? "CameraTopDownPanel" : "CameraInputsPanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Surface(panel, "Tap").AddComponent<DetectTap>().tapManager = &tap;
        Joystick_Single& stick = MakeStick<Joystick_Single>(panel, *canvas, "MoveStick", {0, 0}, {170, 170});
        cam->joystick = &stick;
        // The buttons' positions are 130 units apart and each is 110 high, which leaves a gap of
        // 20 between them.
        ZoomButton(panel, "ZoomIn", "+", {-90, 230}, ZoomType::IN, cam);
        ZoomButton(panel, "ZoomOut", "-", {-90, 100}, ZoomType::OUT, cam);
        (top ? cams.cameraTopDown_Joystick : cams.cameraInputs_Joystick) = &stick;
        (top ? cams.cameraTopDownPanel : cams.cameraInputsPanel) = &panel;
    }

    GameObject& headPanel = Rect(panels, "CameraHeadPanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Surface(headPanel, "Tap").AddComponent<DetectTap>().tapManager = &tap;
    cams.cameraHead_Joystick = &MakeStick<Joystick_Single>(headPanel, *canvas, "LookStick", {0, 0}, {170, 170});
    cams.cameraHead->joystick = cams.cameraHead_Joystick;
    cams.cameraHeadPanel = &headPanel;

    // Behind the screen's own buttons, which must take a press before the surfaces under them.
    if (panelParent)
        for (GameObject* p : {cams.cameraHeadPanel, cams.cameraTopDownPanel, cams.cameraInputsPanel, cams.cameraFreelookPanel,
                              cams.cameraBestPanel})
            p->transform().SetAsFirstSibling();
    // Must come before ChangeCamera, which puts the cameras back at the poses recorded here, and
    // after the wiring, since null cameras and panels are silently skipped.
    cams.InitCameras();
    cams.ChangeCamera(Custom_CameraType::Best);
    return rig;
}

}  // namespace game
