#pragma once
// Everything a player watches a battle with, put into a battle scene: the five cameras and
// their controls, the time controls, the statistics keeper, the live battle screen and the
// game-over statistics. The screen manager's camera operations are wired to the cameras, and
// the controller's to the screen manager, so a tap can ride a unit's head.
#include <cstdint>
#include <functional>

#include "game/cameras/BattleCameraRig.h"

namespace host {
class World;
}

namespace game {

class AfterBattlePanel;
class BattleHud;
class BattleSpeed;
class BattleStatistics;
class GameController;
class Level_Manager;
class Ui_Manager;

struct BattleWatch {
    BattleCameraRig cameras;
    BattleSpeed* speed = nullptr;
    BattleStatistics* statistics = nullptr;
    BattleHud* hud = nullptr;
    AfterBattlePanel* afterBattle = nullptr;
    Ui_Manager* ui = nullptr;
};

// `ui`: the scene's screen manager, or null to make one. `lm`, when given, supplies the prices
// and takes the camera objects it shows and hides with the menu.
BattleWatch BuildBattleWatch(host::World& world, GameController& gc, Ui_Manager* ui = nullptr, Level_Manager* lm = nullptr);

// Units made before the screen manager existed did not find it: hand it to every unit of the
// roster (what a unit's death with the head camera on it calls).
void HandScreenManagerToUnits(GameController& gc, Ui_Manager& ui);

}  // namespace game
