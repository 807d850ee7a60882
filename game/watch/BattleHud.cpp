/*
 * Shows the running battle's state on screen and passes button clicks on to the speed and camera
 * components. Attaching it finds the controls and wires the speed buttons, while pause and camera
 * are wired by a separate call for a battle without another owner. Each late update reads the
 * controller, cameras and speed, compares them with the values shown last and rewrites only the
 * texts that differ.
 */
#include "game/watch/BattleHud.h"

#include <cstdio>

#include "game/battle/GameController.h"
#include "game/cameras/BattleCameras.h"
#include "game/screens/ScreenLayout.h"
#include "game/services/LocalizationManager.h"
#include "game/watch/BattleSpeed.h"
#include "host/core/Host.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
const char* ModeKey(Custom_CameraType type) {
    switch (type) {
        case Custom_CameraType::Freelook: return "camera.free";
        case Custom_CameraType::Inputs: return "camera.orbit";
        case Custom_CameraType::TopDown: return "camera.top";
        case Custom_CameraType::Head: return "camera.head";
        // Best shares the overview name with any value not listed. Without a default label,
        // compilers that check switches can report a newly added mode.
        case Custom_CameraType::Best: break;
    }
    return "camera.overview";
}
}  // namespace

BattleHud* BattleHud::Attach(ScreenLoad& s, GameController& gc, BattleCameras& cameras, BattleSpeed& speed) {
    auto& hud = s.root->AddComponent<BattleHud>();
    hud.gameController = &gc;
    hud.cameras = &cameras;
    hud.speed = &speed;
    hud.blueBar = s.Get<host::Image>("Safe/Hud/ArmiesBar/Blue", "Image");
    hud.blue_Txt = s.Get<host::Text>("Safe/Hud/ArmiesBar/blue_Txt", "Text");
    hud.red_Txt = s.Get<host::Text>("Safe/Hud/ArmiesBar/red_Txt", "Text");
    hud.time_Txt = s.Get<host::Text>("Safe/Hud/TimePill/time_Txt", "Text");
    hud.speed_Txt = s.Get<host::Text>("Safe/SpeedPanel/SpeedPill/speed_Txt", "Text");
    hud.camera_Txt = s.Get<host::Text>("Safe/cameraSwitch_Btn/Label", "Text");
    hud.pause_Btn = s.Get<host::Button>("Safe/pause_Btn", "Button");
    hud.cameraSwitch_Btn = s.Get<host::Button>("Safe/cameraSwitch_Btn", "Button");
    hud.slower_Btn = s.Get<host::Button>("Safe/SpeedPanel/slower_Btn", "Button");
    hud.faster_Btn = s.Get<host::Button>("Safe/SpeedPanel/faster_Btn", "Button");
    BattleSpeed* sp = &speed;
    if (hud.slower_Btn) hud.slower_Btn->onClick.AddListener([sp] { sp->Slower(); });
    if (hud.faster_Btn) hud.faster_Btn->onClick.AddListener([sp] { sp->Faster(); });
    return &hud;
}

// Call it once, and not where another owner wires these buttons: a second pause listener would
// toggle twice per click and cancel itself.
void BattleHud::WireOwnButtons() {
    BattleSpeed* sp = speed;
    BattleCameras* cams = cameras;
    if (pause_Btn && sp) pause_Btn->onClick.AddListener([sp] { sp->TogglePause(); });
    if (cameraSwitch_Btn && cams) cameraSwitch_Btn->onClick.AddListener([cams] { cams->NextCamera(); });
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
        // With 30 blue and 10 red the bar fills to 0.75; with nobody standing it rests at one half
        // instead of dividing by zero.
        if (blueBar) blueBar->fillAmount = blue + red > 0 ? static_cast<float>(blue) / static_cast<float>(blue + red) : 0.5f;
    }
    // A negative begin time means that no battle has begun, and the clock shows zero.
    float since = gameController->beginTime >= 0.0f ? host::Time::time() - gameController->beginTime : 0.0f;
    // From the game over on, the clock stands at the moment of the first one.
    if (gameController->gameOverCalls > 0) since = gameController->firstGameOverTime - gameController->beginTime;
    int seconds = static_cast<int>(since);
    if (seconds != shownSeconds_ && time_Txt) {
        shownSeconds_ = seconds;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
        time_Txt->text = buf;
    }
    unsigned language = LocalizationManager::GetInstance().generation();
    // The language generation is compared too, so the label is translated again after a language
    // change even if the camera mode stayed the same.
    if (cameras && (static_cast<int>(cameras->currentCamera) != shownMode_ || language != shownLanguage_)) {
        shownMode_ = static_cast<int>(cameras->currentCamera);
        shownLanguage_ = language;
        if (camera_Txt) camera_Txt->text = Tr(ModeKey(cameras->currentCamera));
    }
    // Pause is folded in as -1 beside the indices 0 to 4, so one comparison notices both pausing
    // and a change of step.
    int speedState = speed ? (speed->paused ? -1 : speed->speedIndex) : 2;
    if (speedState != shownSpeed_) {
        shownSpeed_ = speedState;
        if (speed_Txt && speed) speed_Txt->text = speed->paused ? "II" : speed->Label();
    }
}

}  // namespace game
