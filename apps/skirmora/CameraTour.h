#pragma once
// The scripted look at a battle through all five cameras: switch to each with the battle
// screen's camera button, move it with its stick (and turn it), zoom, and save a picture of
// each into a folder. What `skirmora --camera-tour DIR` runs.
#include <string>

namespace host {
class World;
}

namespace game {
struct BattleWatch;
class GameController;
}  // namespace game

namespace demo {

// False with `error` when a step cannot be done (a control missing, no unit to tap, no picture).
bool RunCameraTour(host::World& world, game::BattleWatch& watch, game::GameController& gc, const std::string& dir,
                   int width, int height, std::string& error);

}  // namespace demo
