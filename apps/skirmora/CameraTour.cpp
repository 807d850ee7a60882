/*
 * Plays a fixed script against a live battle by feeding pointer and wheel events to the input
 * system and stepping the world frame by frame, so the cameras react as they would to a player.
 * Controls are looked up by name and touched at their current screen position. The steps form a
 * chain: each tap on the switch button starts from the camera the step before left active, and a
 * picture follows each camera's moves. The first step that fails ends the tour with an error, and
 * pictures already written stay on disk.
 */
#include "CameraTour.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/BattleCameras.h"
#include "game/watch/BattleWatch.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/platform/ScriptDriver.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/Ui.h"

namespace demo {

namespace {
constexpr float kDt = 1.0f / 60.0f;

struct Tour {
    host::World& world;
    int width, height;

    // One frame with fresh input; `feed` gives it its events.
    template <class F>
    void Frame(F feed) {
        // The order matters: the input frame is opened, then filled, then the world steps and sees
        // those events in the same frame.
        host::Input::BeginFrame();
        feed();
        world.Frame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame([] {});
    }
    // The middle of a named control on the screen.
    bool Centre(const char* name, host::Vector2& at) {
        host::GameObject* g = host::FindShownObject(world, name);
        host::RectTransform* r = g ? g->GetComponent<host::RectTransform>() : nullptr;
        // A missing object, one without a rectangle and a hidden one all count as absent, and the
        // output point is left untouched.
        if (!r || !g->activeInHierarchy()) return false;
        host::Vector3 c[4];
        r->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their average is the centre: (100, 40) and
        // (180, 100) give (140, 70).
        at = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
        return true;
    }
    void Tap(host::Vector2 at) {
        Frame([&] {
            host::Input::PointerDown(0, at);
            host::Input::PointerUp(0, at);
        });
    }
    // Holds a finger `id` at `from`, moves it by `by` and keeps it there for `frames`.
    void Hold(int id, host::Vector2 from, host::Vector2 by, int frames) {
        // Press, move and release each get their own frame, so a stick sees the finger land before
        // it is dragged. A hold therefore lasts `frames` + 3 world frames: 23 for a hold of 20.
        Frame([&] { host::Input::PointerDown(id, from); });
        Frame([&] { host::Input::PointerMove(id, from + by); });
        Frames(frames);
        Frame([&] { host::Input::PointerUp(id, from + by); });
    }
};

bool Shot(const std::string& path, int w, int h, std::string& error) {
    if (!host::Renderer::Capture(w, h, path)) {
        error = "no picture written to " + path;
        return false;
    }
    std::printf("skirmora: wrote %s\n", path.c_str());
    return true;
}
}  // namespace

bool RunCameraTour(host::World& world, game::BattleWatch& watch, game::GameController& gc, const std::string& dir,
                   int width, int height, std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(dir, made);  // a folder that cannot be made fails at the first picture
    Tour t{world, width, height};
    game::BattleCameras& cams = *watch.cameras.cameras;
    host::Vector2 at, sw;
    // Wraps the lookup and fills in the error, so a caller only has to return false.
    auto control = [&](const char* name, host::Vector2& out) {
        if (t.Centre(name, out)) return true;
        error = std::string("camera tour: no control \"") + name + "\" on the screen";
        return false;
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height);

    // Overview: drag to look a little right and down, fly forward with the stick, wheel in.
    host::Vector2 middle(w * 0.55f, h * 0.5f);
    t.Frame([&] { host::Input::PointerDown(0, middle); });
    // Ten steps of (14, -3) end at (140, -30), the very point where the finger is lifted, so the
    // release adds no further motion.
    for (int i = 1; i <= 10; ++i) t.Frame([&] { host::Input::PointerMove(0, middle + host::Vector2(14.0f * i, -3.0f * i)); });
    t.Frame([&] { host::Input::PointerUp(0, middle + host::Vector2(140, -30)); });
    if (!control("Game_Gui/CameraBestPanel/MoveStick", at)) return false;
    t.Hold(1, at, {0, 60}, 20);
    t.Frame([] { host::Input::AddScroll({0, 1}); });
    t.Frames(2);
    if (!Shot(dir + "/camera-1-overview.png", width, height, error)) return false;

    const char* names[] = {"camera-2-free.png", "camera-3-orbit.png", "camera-4-top.png"};
    // One tap per pass, so the loop relies on the button going from overview to free, orbit and
    // top in that order. The picture names follow the same order.
    for (int mode = 0; mode < 3; ++mode) {
        if (!control("Game_Gui/Safe/cameraSwitch_Btn", sw)) return false;
        t.Tap(sw);
        // The switch gets two frames to settle before the new camera's controls are looked up; a
        // panel still hidden would end the tour.
        t.Frames(2);
        if (mode == 0) {
            // Free: fly forward on the left stick, then turn right on the right one.
            if (!control("Game_Gui/CameraFreelookPanel/Sticks/MoveStick", at)) return false;
            t.Hold(1, at, {0, 60}, 40);
            if (!control("Game_Gui/CameraFreelookPanel/Sticks/TurnStick", at)) return false;
            t.Hold(2, at, {60, 10}, 25);
        } else {
            // Orbit and top: move the pivot, then hold a zoom button.
            const char* panel = mode == 1 ? "Game_Gui/CameraInputsPanel" : "Game_Gui/CameraTopDownPanel";
            std::string stick = std::string(panel) + "/MoveStick", zoom = std::string(panel) + (mode == 1 ? "/ZoomIn" : "/ZoomOut");
            if (!control(stick.c_str(), at)) return false;
            t.Hold(1, at, {mode == 1 ? 60.0f : -60.0f, 20}, 30);
            if (!control(zoom.c_str(), at)) return false;
            // No offset: the finger rests on the button, which is held rather than dragged.
            t.Hold(2, at, {0, 0}, 40);
        }
        t.Frame([] { host::Input::AddScroll({0, 1}); });
        t.Frames(2);
        if (!Shot(dir + "/" + names[mode], width, height, error)) return false;
    }

    // Head: back to the overview, tap the living unit nearest the middle of the screen.
    if (!control("Game_Gui/Safe/cameraSwitch_Btn", sw)) return false;
    t.Tap(sw);
    t.Frames(2);
    host::Camera* cam = host::Camera::main();
    const game::PlayerMovement* pick = nullptr;
    float best = 1e9f;
    host::Vector2 pickAt;
    for (const auto& e : gc.bots) {
        const game::PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        // Only living units of the player's side that have a head camera can be ridden. Without a
        // main camera nothing qualifies, and the tour ends with the error below.
        if (!cam || !pm || pm->isDead || !pm->headCamera || !pm->isPlayer) continue;
        // Aims one unit above the position, at the body rather than the feet.
        host::Vector3 p = cam->WorldToScreenPoint(pm->transform().position() + host::Vector3(0, 1, 0), w, h);
        // Drops units behind the camera or off the screen, which a tap could not reach.
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > w || p.y > h) continue;
        float d = host::Vector2::Distance({p.x, p.y}, {w * 0.5f, h * 0.5f});
        if (d < best) {
            best = d;
            pick = pm;
            pickAt = {p.x, p.y};
        }
    }
    if (!pick) {
        error = "camera tour: no living blue unit in sight to ride";
        return false;
    }
    t.Tap(pickAt);
    // The tap is only an input event, so the camera is read back to learn whether it really took
    // hold of the unit.
    if (cams.currentCamera != game::Custom_CameraType::Head) {
        error = "camera tour: tapping " + pick->gameObject().name + " did not ride its head";
        return false;
    }
    t.Frames(20);
    if (!control("Game_Gui/CameraHeadPanel/LookStick", at)) return false;
    t.Hold(1, at, {40, 10}, 20);
    t.Frames(2);
    return Shot(dir + "/camera-5-head.png", width, height, error);
}

}  // namespace demo
