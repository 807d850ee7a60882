#pragma once
// The live part of the battle screen (content/Ui/Game.json, the screen manager's Game_Gui):
// units left per side as one bar (blue from the left, red from the right) with their numbers,
// the battle time, the camera switch (named after the mode shown), pause and the speed
// buttons. It redraws its texts only when what they show changes.
#include "host/core/Component.h"

namespace host {
class Button;
class Image;
class Text;
class GameObject;
}  // namespace host

namespace game {

class GameController;
class BattleCameras;
class BattleSpeed;
struct ScreenLoad;

class BattleHud : public host::Component {
public:
    GameController* gameController = nullptr;
    BattleCameras* cameras = nullptr;
    BattleSpeed* speed = nullptr;
    host::Image* blueBar = nullptr;  // filled from the left by the blue share of the living
    host::Text* blue_Txt = nullptr;
    host::Text* red_Txt = nullptr;
    host::Text* time_Txt = nullptr;
    host::Text* camera_Txt = nullptr;
    host::Text* speed_Txt = nullptr;
    host::Button* pause_Btn = nullptr;
    host::Button* cameraSwitch_Btn = nullptr;
    host::Button* slower_Btn = nullptr;
    host::Button* faster_Btn = nullptr;

    void LateUpdate() override;
    // Takes the controls of the battle screen's layout `s` (its root is the screen) and wires the
    // speed buttons. The pause and camera buttons are wired by whoever owns the screen: the
    // screen manager's match flow, or WireOwnButtons for a battle watched on its own.
    static BattleHud* Attach(ScreenLoad& s, GameController& gc, BattleCameras& cameras, BattleSpeed& speed);
    // Pause toggles the time controls' pause, the camera button switches modes.
    void WireOwnButtons();

private:
    int shownBlue_ = -1, shownRed_ = -1, shownSeconds_ = -1, shownMode_ = -1, shownSpeed_ = -1;
    unsigned shownLanguage_ = 0;
};

}  // namespace game
