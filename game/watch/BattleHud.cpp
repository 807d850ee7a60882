#include "game/watch/BattleHud.h"

#include <cstdio>

#include "game/battle/GameController.h"
#include "game/cameras/BattleCameras.h"
#include "game/watch/BattleSpeed.h"
#include "game/watch/UiBuild.h"
#include "host/core/Host.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
const host::Color kBlue(0.22f, 0.48f, 0.95f, 1.0f);
const host::Color kRed(0.9f, 0.25f, 0.22f, 1.0f);
constexpr int kCenter = static_cast<int>(host::TextAnchor::MiddleCenter);
constexpr int kLeft = static_cast<int>(host::TextAnchor::MiddleLeft);
constexpr int kRight = static_cast<int>(host::TextAnchor::MiddleRight);
}  // namespace

BattleHud& BattleHud::Build(host::World& world, GameController& gc, BattleCameras& cameras, BattleSpeed& speed) {
    world.MakeCurrent();
    host::GameObject& canvas = ui::Canvas("Battle Hud", 10);
    auto& hud = canvas.AddComponent<BattleHud>();
    hud.gameController = &gc;
    hud.cameras = &cameras;
    hud.speed = &speed;

    // The armies' bar, top centre: red underneath, blue filled over it from the left.
    host::Image& back = ui::Panel(canvas, "ArmiesBar", {0.5f, 1}, {0.5f, 1}, {0, -16}, {440, 30}, kRed, {0.5f, 1});
    back.raycastTarget = false;
    host::Image& fill = ui::Panel(back.gameObject(), "Blue", {0, 0}, {1, 1}, {0, 0}, {0, 0}, kBlue);
    fill.raycastTarget = false;
    fill.type = host::Image::Type::Filled;
    fill.fillMethod = host::Image::FillMethod::Horizontal;
    fill.fillOrigin = static_cast<int>(host::Image::OriginHorizontal::Left);
    hud.blueBar = &fill;
    hud.blue_Txt = &ui::LabelAt(back.gameObject(), "BlueCount", {0, 0}, {0.5f, 1}, {10, 0}, {-20, 0}, "", 22, kLeft);
    hud.red_Txt = &ui::LabelAt(back.gameObject(), "RedCount", {0.5f, 0}, {1, 1}, {-10, 0}, {-20, 0}, "", 22, kRight);
    hud.time_Txt = &ui::LabelAt(canvas, "Time", {0.5f, 1}, {0.5f, 1}, {0, -62}, {200, 30}, "0:00", 24, kCenter);

    // Along the bottom edge, between the sticks: slower, pause, faster and the camera switch.
    BattleCameras* cams = &cameras;
    BattleSpeed* sp = &speed;
    const host::Vector2 bottom(0.5f, 0.0f);
    ui::Button(canvas, "Slower", bottom, bottom, {-165, 32}, {60, 52}, "<<", [sp] { sp->Slower(); });
    ui::Button(canvas, "Pause", bottom, bottom, {-95, 32}, {70, 52}, "II", [sp] { sp->TogglePause(); }, &hud.pause_Txt);
    ui::Button(canvas, "Faster", bottom, bottom, {-25, 32}, {60, 52}, ">>", [sp] { sp->Faster(); });
    ui::Button(canvas, "CameraSwitch", bottom, bottom, {110, 32}, {190, 52}, BattleCameras::ModeName(cameras.currentCamera),
               [cams] { cams->NextCamera(); }, &hud.camera_Txt);
    hud.speed_Txt = &ui::LabelAt(canvas, "Speed", bottom, bottom, {-95, 74}, {200, 26}, "1x", 20, kCenter);
    return hud;
}

void BattleHud::LateUpdate() {
    if (!gameController) return;
    int blue = gameController->GetRemainingBots(true), red = gameController->GetRemainingBots(false);
    if (blue != shownBlue_ || red != shownRed_) {
        shownBlue_ = blue;
        shownRed_ = red;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d", blue);
        if (blue_Txt) blue_Txt->text = buf;
        std::snprintf(buf, sizeof buf, "%d", red);
        if (red_Txt) red_Txt->text = buf;
        if (blueBar) blueBar->fillAmount = blue + red > 0 ? static_cast<float>(blue) / static_cast<float>(blue + red) : 0.5f;
    }
    float since = gameController->beginTime >= 0.0f ? host::Time::time() - gameController->beginTime : 0.0f;
    if (gameController->gameOverCalls > 0) since = gameController->firstGameOverTime - gameController->beginTime;
    int seconds = static_cast<int>(since);
    if (seconds != shownSeconds_ && time_Txt) {
        shownSeconds_ = seconds;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
        time_Txt->text = buf;
    }
    if (cameras && static_cast<int>(cameras->currentCamera) != shownMode_) {
        shownMode_ = static_cast<int>(cameras->currentCamera);
        if (camera_Txt) camera_Txt->text = BattleCameras::ModeName(cameras->currentCamera);
    }
    int speedState = speed ? (speed->paused ? -1 : speed->speedIndex) : 2;
    if (speedState != shownSpeed_) {
        shownSpeed_ = speedState;
        if (speed_Txt && speed) speed_Txt->text = speed->Label();
        if (pause_Txt) pause_Txt->text = speedState < 0 ? ">" : "II";
    }
}

}  // namespace game
