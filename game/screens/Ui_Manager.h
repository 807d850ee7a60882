#pragma once
// The screen manager of the main scene (tag "Ui_Manager"). Declared here with what the battle
// calls on it.
#include "game/cameras/BattleCameras.h"
#include "game/common/GameTypes.h"
#include "game/screens/Game_Gui.h"
#include "host/core/Component.h"

namespace game {

class Ui_Manager : public host::Component {
public:
    WhichGuiIsOpen whichGuiIsOpen = WhichGuiIsOpen::CanQuit;
    Game_Gui game_Gui;
    BattleCameras* battleCameras = nullptr;  // the camera modes and their switch

    void Pause() {}
    void GameOverBegin() {}
    void SaveGameOver(BattleResult /*tempResult*/) {}
    void SetGameOver(BattleResult /*tempResult*/) {}
    void SetConsumablesReward(BattleResult /*tempResult*/) {}
    void SetConsumablesTexts() {}
    void OpenRatePopUp(int /*levelIndex*/) {}
    void ChangeCamera(Custom_CameraType type) {
        if (battleCameras) battleCameras->ChangeCamera(type);
    }
    void NextCamera() {
        if (battleCameras) battleCameras->NextCamera();
    }
};

}  // namespace game
