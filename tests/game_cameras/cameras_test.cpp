// The five camera modes over a small real battle: the switch, start poses, limits, zoom,
// framing at start for any screen shape, riding a unit's head, and the desktop and pinch input.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/CameraMath.h"
#include "game/cameras/Camera_Best.h"
#include "game/cameras/Camera_Freelook.h"
#include "game/cameras/Camera_Head.h"
#include "game/cameras/Camera_Inputs.h"
#include "game/cameras/Joysticks.h"
#include "host/render/Camera.h"
#include "support/WatchedBattle.h"

using namespace game;
using host::Vector2;
using host::Vector3;
using watch_test::WatchedBattle;

namespace {
// Where a unit's middle is on the screen through the shown camera.
Vector3 OnScreen(const PlayerMovement& pm) {
    // The point is taken one unit above the unit's position, and the screen size is read at each
    // call, so the result follows the camera shown at that moment. The z of the result tells
    // whether the point lies in front of the camera, which the framing test checks first.
    host::Camera* c = host::Camera::main();
    return c->WorldToScreenPoint(pm.transform().position() + Vector3(0, 1, 0), static_cast<float>(host::Screen::width()),
                                 static_cast<float>(host::Screen::height()));
}
// Finds a unit by the start of its key in the bots map.
PlayerMovement* Unit(WatchedBattle& b, const char* prefix) {
    // Searching backwards from position 0 can match only at position 0, so this is a starts-with
    // test. With several matches the first in the map's own order wins.
    for (const auto& e : b.gc->bots)
        if (e.first.rfind(prefix, 0) == 0) return e.second->playerMovement;
    // No match gives null, so a caller has to check the result before using it.
    return nullptr;
}
}  // namespace

// The angles come as the engine reports them, from 0 to 360, while the limits are signed.
TEST(CameraAngles, ClampAngleUnwrapsNearZeroOnly) {
    struct Case {
        float angle, min, max, expected;
    };
    // With limits of -60 and 60, 350 stands for -10, which is inside, and comes back as 350 rather
    // than -10. 280 stands for -80 and stops at 300, which is -60. 200 is not unwrapped to -160:
    // it counts as above the maximum and gives 60.
    for (const Case& c : {Case{10, -60, 60, 10}, Case{350, -60, 60, 350}, Case{80, -60, 60, 60},
                          Case{280, -60, 60, 300}, Case{200, -60, 60, 60}, Case{0, -45, 45, 0}})
        EXPECT_FLOAT_EQ(ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST(Cameras, SwitchCyclesModesShowingOneCameraAndPanel) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    BattleCameras& cams = b.cams();
    std::vector<Custom_CameraType> seen;
    // The cycle has four modes, so the fifth step shows the wrap back to Freelook. Head is not
    // part of the cycle; it is reached by tapping a unit.
    for (int i = 0; i < 5; ++i) {
        cams.NextCamera();
        seen.push_back(cams.currentCamera);
    }
    EXPECT_EQ(seen, (std::vector<Custom_CameraType>{Custom_CameraType::Freelook, Custom_CameraType::Inputs,
                                                    Custom_CameraType::TopDown, Custom_CameraType::Best,
                                                    Custom_CameraType::Freelook}));
    // The main camera must be the very component on the Freelook object, not merely one that looks
    // the same way.
    EXPECT_EQ(host::Camera::main(), cams.cameraFreelook->gameObject().GetComponent<host::Camera>());
    EXPECT_TRUE(cams.cameraFreelookPanel->activeInHierarchy());
    for (host::GameObject* p : {cams.cameraBestPanel, cams.cameraInputsPanel, cams.cameraTopDownPanel, cams.cameraHeadPanel})
        EXPECT_FALSE(p->activeInHierarchy()) << p->name;
    // The flag that lets a camera act moves together with the view: the mode left behind has to
    // lose it.
    EXPECT_TRUE(cams.cameraFreelook->canPlay);
    EXPECT_FALSE(cams.cameraBest->canPlay);
}

TEST(Cameras, SwitchingReleasesSticksAndRestoresStartPoses) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    BattleCameras& cams = b.cams();
    cams.ChangeCamera(Custom_CameraType::Freelook);
    b.Frames(1);  // the panel lays itself out
    // The pose is read after the layout frame and before any input, so it is the start pose that
    // the last check compares with.
    Vector3 start = cams.cameraFreelook->transform().position();
    // Hold the move stick forward through the interface for half a second.
    Vector3 rest = cams.cameraFreelook->joystick->joystickMove->handlerTrans->position();
    // The press lands on the knob's resting place, so the stick takes finger 1 without any
    // deflection yet.
    b.Step([&] { host::Input::PointerDown(1, {rest.x, rest.y}); });
    // Thirty frames at sixty a second are the half second of holding.
    b.Step([&] { host::Input::PointerMove(1, {rest.x, rest.y + 200}); }, 30);
    Vector3 moved = cams.cameraFreelook->transform().position();
    EXPECT_GT(Vector3::Distance(start, moved), 5.0f);
    // Distance alone would also accept a move backwards; a positive dot product with the view
    // direction rules that out.
    EXPECT_GT(Vector3::Dot(moved - start, cams.cameraFreelook->transform().forward()), 0.0f) << "along its own view";
    // Finger 1 is still down here, with no PointerUp sent, so the stick can only have lost it
    // through the switch.
    cams.NextCamera();
    EXPECT_FALSE(cams.cameraFreelook->joystick->joystickMove->HasFinger());
    cams.ChangeCamera(Custom_CameraType::Freelook);
    // The comparison is exact because the start pose is put back as stored, not reached by moving.
    EXPECT_EQ(cams.cameraFreelook->transform().position(), start);
}

TEST(Cameras, OverviewPitchStaysWithinSixtyDegreesWithoutRoll) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    Camera_Best& best = *b.cams().cameraBest;
    // The first pass drives the pitch to one limit, and the second starts there and has to cross
    // the whole range to the other.
    for (float dy : {-25.0f, 25.0f}) {
        for (int i = 0; i < 200; ++i) best.Rotate(3, dy);
        Vector3 e = best.transform().eulerAngles();
        // ClampAngle returns an angle inside the limits unchanged, so equality with its own input
        // means the pitch is within sixty degrees.
        EXPECT_NEAR(ClampAngle(e.x, -60, 60), e.x, 1e-3);
        // Pitch is reported from 0 to 360, so 300 is turned into -60 before the size is compared.
        // This also shows that the limit was really reached.
        EXPECT_NEAR(std::fabs(e.x > 180 ? e.x - 360 : e.x), 60.0f, 1e-2) << dy;
        EXPECT_NEAR(e.z, 0.0f, 1e-3);
    }
}

TEST(Cameras, OrbitZoomStopsWithinAStepOfItsLimitsAndThePivotMovesAlongWorldAxes) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    BattleCameras& cams = b.cams();
    cams.ChangeCamera(Custom_CameraType::Inputs);
    Camera_Inputs& orbit = *cams.cameraInputs;
    // This is the way zoomed in one frame at sixty frames a second, and so the most by which the
    // distance may pass a limit.
    float step = orbit.zoomSpeed / 60.0f;
    orbit.Zoom(ZoomType::IN, true);
    b.Frames(240);
    // The distance ends just past the limit, not on it: zooming goes on while the distance is
    // within the limit, so the last step crosses it.
    EXPECT_LT(orbit.distance(), orbit.minZoom);
    EXPECT_GT(orbit.distance(), orbit.minZoom - step - 1e-3f);
    // The held zoom-in is released first, so that zoom-out is the one held button for the next
    // stretch.
    orbit.Zoom(ZoomType::IN, false);
    orbit.Zoom(ZoomType::OUT, true);
    b.Frames(400);
    EXPECT_GT(orbit.distance(), orbit.maxZoom);
    EXPECT_LT(orbit.distance(), orbit.maxZoom + step + 1e-3f);

    Vector3 pivot = orbit.parent->position();
    // With both last arguments at 1, a full push moves the pivot by exactly the speed value.
    orbit.MovePivot({0, 1}, 1, 1);
    EXPECT_NEAR(orbit.parent->position().z - pivot.z, orbit.speed, 1e-3);
    EXPECT_NEAR(orbit.parent->position().x, pivot.x, 1e-4) << "world z, whichever way the camera faces";
}

TEST(Cameras, OverviewFramesEveryUnitOnAnyScreenShape) {
    // A wide army: two long lines across the field.
    std::string army = "{\"player\": [";
    // The twelve units stand 7 apart, from z -38 to z 39, since -38 + 11 * 7 = 39.
    for (int i = 0; i < 12; ++i) army += std::string(i ? "," : "") + "{\"kind\":\"Knight\",\"x\":-30,\"z\":" + std::to_string(-38 + i * 7) + "}";
    army += "], \"enemy\": [";
    for (int i = 0; i < 12; ++i) army += std::string(i ? "," : "") + "{\"kind\":\"Viking\",\"x\":30,\"z\":" + std::to_string(-38 + i * 7) + "}";
    army += "]}";
    // A small fight: two short columns facing each other across the field, as in the first levels.
    std::string small = "{\"player\": [";
    for (int i = 0; i < 4; ++i) small += std::string(i ? "," : "") + "{\"kind\":\"Knight\",\"x\":-12,\"z\":" + std::to_string(-6 + i * 3) + "}";
    small += "], \"enemy\": [";
    for (int i = 0; i < 3; ++i) small += std::string(i ? "," : "") + "{\"kind\":\"Viking\",\"x\":12,\"z\":" + std::to_string(-3 + i * 3) + "}";
    small += "]}";
    // The army is held by address, so the loop can later tell the small fight from the wide one by
    // comparing pointers.
    struct Shape {
        const std::string* army;
        int w, h;
    };
    for (Shape s : {Shape{&army, 1280, 720}, Shape{&army, 720, 1280}, Shape{&army, 800, 800}, Shape{&small, 1280, 720},
                    Shape{&small, 720, 1560}}) {
        // Each shape gets a fresh battle, because the framing is worked out for the screen size
        // given at the build.
        WatchedBattle b;
        ASSERT_TRUE(b.Build(s.army->c_str(), s.w, s.h));
        b.Begin();
        EXPECT_EQ(b.cams().currentCamera, Custom_CameraType::Best);
        float nearestEdge = 1e9f;
        for (const auto& e : b.gc->bots) {
            Vector3 p = OnScreen(*e.second->playerMovement);
            // A point behind the camera can still project to coordinates within the screen, so
            // depth is checked before x and y mean anything.
            EXPECT_GT(p.z, 0) << e.first;
            EXPECT_GE(p.x, 0) << e.first << " on " << s.w << "x" << s.h;
            EXPECT_LE(p.x, s.w) << e.first << " on " << s.w << "x" << s.h;
            EXPECT_GE(p.y, 0) << e.first << " on " << s.w << "x" << s.h;
            EXPECT_LE(p.y, s.h) << e.first << " on " << s.w << "x" << s.h;
            // Keeps the smallest margin between a unit and a screen edge. On 1280x720 it must end
            // below 0.2 * 720 = 144 pixels.
            nearestEdge = std::min({nearestEdge, p.x, s.w - p.x, p.y, s.h - p.y});
        }
        // Framed, not merely far away: some unit comes near an edge, and the units of a small
        // fight stand tall enough to be told apart, on an upright phone too.
        EXPECT_LT(nearestEdge, 0.2f * std::min(s.w, s.h)) << s.w << "x" << s.h;
        if (s.army == &small) {
            host::Camera* c = host::Camera::main();
            const PlayerMovement& pm = *b.gc->bots.begin()->second->playerMovement;
            // Feet and head are two units apart in the world, so their difference in screen y is
            // the drawn height of a unit.
            Vector3 feet = c->WorldToScreenPoint(pm.transform().position(), static_cast<float>(s.w), static_cast<float>(s.h));
            Vector3 head = c->WorldToScreenPoint(pm.transform().position() + Vector3(0, 2, 0), static_cast<float>(s.w),
                                                 static_cast<float>(s.h));
            // On the 720x1560 screen this asks for more than 0.035 * 1560 = 54.6 pixels.
            EXPECT_GT(head.y - feet.y, 0.035f * static_cast<float>(s.h)) << s.w << "x" << s.h;
        }
    }
}

TEST(Cameras, TapRidesAUnitsHeadAndItsDeathMovesToTheNearestOfItsSide) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    b.Begin();
    BattleCameras& cams = b.cams();
    // Inputs is chosen first because it is the mode that the last tap has to return to.
    cams.ChangeCamera(Custom_CameraType::Inputs);
    // The shown camera needs a frame to take its place before the knight's screen position is read
    // through it.
    b.Frames(1);
    PlayerMovement* knight = Unit(b, "Knight");
    ASSERT_TRUE(knight && knight->headCamera);
    Vector3 at = OnScreen(*knight);
    // Press and release at one point with no move between make a tap rather than a drag.
    b.Step([&] {
        host::Input::PointerDown(1, {at.x, at.y});
        host::Input::PointerUp(1, {at.x, at.y});
    });
    ASSERT_EQ(cams.currentCamera, Custom_CameraType::Head);
    EXPECT_EQ(cams.cameraHead->target, knight->headCamera);
    EXPECT_TRUE(knight->hasCameraOnHead);
    b.Frames(10);
    // The ten frames before this let the camera reach the head; half a unit of difference is
    // allowed.
    EXPECT_LT(Vector3::Distance(cams.cameraHead->transform().position(), knight->headCamera->position()), 0.5f);

    // The knight falls: the camera rides on with the nearest living unit of the blue side.
    PlayerMovement* spear = Unit(b, "Spear");
    // The damage is far more than a unit's health, so a single hit kills.
    knight->ReceiveDamage(100000.0f, false, false);
    b.Frames(2);
    EXPECT_TRUE(knight->isDead);
    ASSERT_EQ(cams.currentCamera, Custom_CameraType::Head);
    EXPECT_EQ(cams.cameraHead->target, spear->headCamera);
    EXPECT_TRUE(spear->hasCameraOnHead);
    // The mark has to leave the dead unit as well as reach the new one, or two units would claim
    // the camera.
    EXPECT_FALSE(knight->hasCameraOnHead);

    // Tapping again leaves for the mode active before.
    b.Step([&] {
        host::Input::PointerDown(2, {10, 400});
        host::Input::PointerUp(2, {10, 400});
    });
    EXPECT_EQ(cams.currentCamera, Custom_CameraType::Inputs);
    EXPECT_FALSE(spear->hasCameraOnHead);
}

TEST(Cameras, WheelKeysAndPinchMoveTheShownCamera) {
    WatchedBattle b;
    ASSERT_TRUE(b.Build());
    BattleCameras& cams = b.cams();
    Camera_Best& best = *cams.cameraBest;
    Vector3 p0 = best.transform().position();
    b.Step([] { host::Input::AddScroll({0, 2}); });
    Vector3 p1 = best.transform().position();
    // Projecting the move onto the view direction measures how much nearer the camera came.
    EXPECT_NEAR(Vector3::Dot(p1 - p0, best.transform().forward()), 2 * cams.wheelZoom, 1e-3) << "two notches nearer";

    // Two fingers spread apart by 200 pixels: nearer again.
    b.Step([] {
        // Both fingers go down in a step of their own, which sets the starting gap of 200 pixels.
        // The next step widens it to 400, so the pinch is worth 200.
        host::Input::PointerDown(0, {500, 300});
        host::Input::PointerDown(1, {700, 300});
    });
    b.Step([] {
        host::Input::PointerMove(0, {400, 300});
        host::Input::PointerMove(1, {800, 300});
    });
    Vector3 p2 = best.transform().position();
    EXPECT_NEAR(Vector3::Dot(p2 - p1, best.transform().forward()), 200 * cams.pinchZoom, 1e-2);
    b.Step([] {
        // The fingers are lifted before the key part, so that no pinch mixes into the flight that
        // is measured next.
        host::Input::PointerUp(0, {400, 300});
        host::Input::PointerUp(1, {800, 300});
    });

    // W held for a third of a second flies forward at the camera's speed; C switches.
    host::Input::SetKey(host::KeyCode::W, true);
    b.Frames(20);
    host::Input::SetKey(host::KeyCode::W, false);
    // Twenty frames are a third of a second. The tolerance of 0.02 of the speed is a little more
    // than one frame's travel, which is speed / 60.
    EXPECT_NEAR(Vector3::Dot(best.transform().position() - p2, best.transform().forward()), best.speed / 3, 0.02f * best.speed);
    // The key is down for one step, which gives one switch: from Best to Freelook, the next in the
    // cycle.
    b.Step([] { host::Input::SetKey(host::KeyCode::C, true); });
    host::Input::SetKey(host::KeyCode::C, false);
    EXPECT_EQ(cams.currentCamera, Custom_CameraType::Freelook);
}
