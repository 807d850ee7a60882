#pragma once
// Everything a player watches a battle with, put into a battle scene: the five cameras and
// their controls, the time controls, the statistics keeper, the live battle screen and the
// statistics after it. The screen manager's camera operations are wired to the cameras, and
// the controller's to the screen manager, so a tap can ride a unit's head.
//
// In the game's main scene the battle screen is the screen manager's Game_Gui (Ui/Game) and the
// statistics open from the game-over screen, with its pause as the match flow's. A battle
// watched on its own (no screens loaded) gets the same two layouts on a root canvas of its own,
// the pause of the time controls, and the statistics opening at the game over.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    BattleHud* hud = nullptr;                // null when its layout did not load (see errors)
    AfterBattlePanel* afterBattle = nullptr;  // likewise
    Ui_Manager* ui = nullptr;
    std::vector<std::string> errors;  // layouts that did not load, each with its file and reason
};

// `ui`: the scene's screen manager, or null to make one. `lm`, when given, supplies the prices
// and takes the camera objects it shows and hides with the menu.
BattleWatch BuildBattleWatch(host::World& world, GameController& gc, Ui_Manager* ui = nullptr, Level_Manager* lm = nullptr);

// Units made before the screen manager existed did not find it: hand it to every unit of the
// roster (what a unit's death with the head camera on it calls).
void HandScreenManagerToUnits(GameController& gc, Ui_Manager& ui);

}  // namespace game
