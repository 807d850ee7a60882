#pragma once
// The live battle screen over the cameras: units left per side as one bar (blue from the left,
// red from the right) with their numbers, the battle time, the camera switch (named after the
// mode shown), pause and the speed buttons. It redraws its texts only when what they show
// changes.
#include "host/core/Component.h"

namespace host {
class Image;
class Text;
class GameObject;
}  // namespace host

namespace game {

class GameController;
class BattleCameras;
class BattleSpeed;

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
    host::Text* pause_Txt = nullptr;
    host::Text* speed_Txt = nullptr;

    void LateUpdate() override;
    // Builds the screen on its own canvas and wires its buttons.
    static BattleHud& Build(host::World& world, GameController& gc, BattleCameras& cameras, BattleSpeed& speed);

private:
    int shownBlue_ = -1, shownRed_ = -1, shownSeconds_ = -1, shownMode_ = -1, shownSpeed_ = -1;
};

}  // namespace game
