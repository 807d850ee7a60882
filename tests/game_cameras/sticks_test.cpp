// The touch controls: sticks on a scaled canvas, one finger per control, the two-stick area's
// halves, the zoom buttons with two fingers, and taps.
#include <gtest/gtest.h>

#include "game/cameras/Camera_Inputs.h"
#include "game/cameras/Joysticks.h"
#include "game/cameras/TapManager.h"
#include "host/core/Host.h"
#include "host/ui/Ui.h"

using namespace game;
using host::GameObject;
using host::PointerEventData;
using host::Vector2;
using host::Vector3;

namespace {
// The handlers take the interface's event record by reference, as the interface hands it on.
PointerEventData& At(int id, Vector2 p, Vector2 delta = {}) {
    static PointerEventData events[8];
    static int next = 0;
    PointerEventData& e = events[next++ % 8];
    e = PointerEventData();
    e.pointerId = id;
    e.position = p;
    e.delta = delta;
    return e;
}

class Sticks : public ::testing::Test {
protected:
    // A stick whose background is `width` canvas units wide, its knob resting at `rest` on a
    // canvas of scale `scale`.
    template <class S = Joystick_Single>
    S& MakeStick(float width, float scale, Vector3 rest) {
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.transform().SetLocalScale({scale, scale, 1});
        GameObject& back = world.CreateObject("Back", &canvas.transform());
        back.AddComponent<host::RectTransform>().sizeDelta = {width, width};
        GameObject& knob = world.CreateObject("Knob");
        knob.transform().SetPosition(rest);
        auto& s = back.AddComponent<S>();
        s.joystick_trans = &back.transform();
        s.handlerTrans = &knob.transform();
        s.canvas_trans = &canvas.transform();
        s.Start();
        return s;
    }
    host::World world;
};
}  // namespace

TEST_F(Sticks, KnobStaysOnTheRimOfAScaledStick) {
    Joystick_Single& s = MakeStick(200, 0.5f, {300, 200, 0});
    EXPECT_FLOAT_EQ(s.radius, 100);
    EXPECT_FLOAT_EQ(s.realRadius, 50);
    s.OnPointerDown(At(3, {380, 200}));  // 80 screen units out
    EXPECT_TRUE(s.isDraging);
    EXPECT_NEAR(s.GetInputDirection().x, 50, 1e-4);
    EXPECT_FLOAT_EQ(s.GetInputValue(), 1);
    // Inside the rim the knob is where the finger is; no dead zone.
    s.OnDrag(At(3, {300, 205}));
    EXPECT_NEAR(s.GetInputValue(), 0.1f, 1e-5);
    // Far out along a diagonal: on the rim, in the finger's direction.
    s.OnDrag(At(3, {300 - 300, 200 - 300}));
    Vector2 d = s.GetInputDirection();
    EXPECT_NEAR(d.magnitude(), 50, 1e-3);
    EXPECT_NEAR(d.x, d.y, 1e-3);
    EXPECT_NEAR(s.GetInputAngles(), 225, 1e-3) << "clockwise from up";
    s.OnPointerUp(At(3, {0, 0}));
    EXPECT_FALSE(s.HasFinger());
    EXPECT_FLOAT_EQ(s.GetInputValue(), 0) << "the knob snaps back";
}

TEST_F(Sticks, ASecondFingerNeitherMovesNorReleasesAHeldStick) {
    Joystick_Single& s = MakeStick(200, 1, {100, 100, 0});
    s.OnPointerDown(At(1, {130, 100}));
    s.OnPointerDown(At(2, {100, 160}));
    s.OnDrag(At(2, {100, 190}));
    EXPECT_NEAR(s.GetInputDirection().x, 30, 1e-4);
    s.OnPointerUp(At(2, {100, 190}));
    EXPECT_TRUE(s.CheckFingerID(1));
    EXPECT_TRUE(s.isDraging);
}

TEST_F(Sticks, TwoStickAreaSplitsIntoMoveAndTurnHalves) {
    GameObject& area = world.CreateObject("Area");
    auto& rt = area.AddComponent<host::RectTransform>();
    rt.sizeDelta = {1280, 720};
    rt.anchoredPosition = {640, 360};
    auto& twin = area.AddComponent<Joystick_Double>();
    twin.joystickMove = &MakeStick<Joystick_Double_Child>(200, 1, {150, 150, 0});
    twin.joystickRotate = &MakeStick<Joystick_Double_Child>(200, 1, {1130, 150, 0});
    twin.Start();

    twin.OnPointerDown(At(1, {160, 150}));
    twin.OnPointerDown(At(2, {1100, 150}));
    twin.OnPointerDown(At(3, {300, 300}));  // a second finger on the left half: nothing
    EXPECT_TRUE(twin.joystickMove->CheckFingerID(1));
    EXPECT_TRUE(twin.joystickRotate->CheckFingerID(2));
    twin.OnDrag(At(1, {150, 190}));
    twin.OnDrag(At(2, {1170, 150}));
    twin.OnDrag(At(3, {600, 600}));
    EXPECT_NEAR(twin.joystickMove->GetInputDirection().y, 40, 1e-4);
    EXPECT_NEAR(twin.joystickRotate->GetInputDirection().x, 40, 1e-4);
    twin.Reset();
    EXPECT_FALSE(twin.joystickMove->HasFinger());
    EXPECT_FALSE(twin.joystickRotate->HasFinger());
}

TEST_F(Sticks, ZoomButtonsFollowTheirOwnFingers) {
    GameObject& pivot = world.CreateObject("Pivot");
    GameObject& camObj = world.CreateObject("Cam", &pivot.transform());
    auto& cam = camObj.AddComponent<Camera_Inputs>();
    auto& in = world.CreateObject("In").AddComponent<InputHandler>();
    auto& out = world.CreateObject("Out").AddComponent<InputHandler>();
    in.zoomType = ZoomType::IN;
    out.zoomType = ZoomType::OUT;
    in.cameraMovement = out.cameraMovement = &cam;

    // Hold zoom-in; press and release zoom-out with another finger: zoom-in goes on.
    in.OnPointerDown(At(1, {}));
    EXPECT_EQ(cam.current_Zoom, ZoomType::IN);
    out.OnPointerDown(At(2, {}));
    EXPECT_EQ(cam.current_Zoom, ZoomType::OUT) << "the latest press zooms";
    in.OnPointerUp(At(2, {}));
    EXPECT_EQ(in.dragFingerID, 1) << "not its finger";
    out.OnPointerUp(At(2, {}));
    EXPECT_EQ(out.dragFingerID, kNoFinger);
    EXPECT_EQ(cam.current_Zoom, ZoomType::IN);
    in.OnPointerUp(At(1, {}));
    EXPECT_EQ(cam.current_Zoom, ZoomType::NOTHING);
}

TEST_F(Sticks, OnlyAPressAndReleaseWithoutADragIsATap) {
    // A tap manager without cameras takes the tap and does nothing with it; the surfaces' own
    // state shows what they handed on.
    auto& tap = world.CreateObject("Taps").AddComponent<TapManager>();
    auto& surface = world.CreateObject("Surface").AddComponent<DetectTap>();
    surface.tapManager = &tap;
    surface.OnPointerDown(At(1, {10, 10}));
    surface.OnDrag(At(2, {20, 20}));
    EXPECT_FALSE(surface.isDraging) << "another finger's drag";
    surface.OnDrag(At(1, {20, 20}));
    EXPECT_TRUE(surface.isDraging);
    surface.OnPointerUp(At(1, {20, 20}));
    EXPECT_EQ(surface.dragFingerID, kNoFinger);
    EXPECT_FALSE(surface.isDraging);
}
