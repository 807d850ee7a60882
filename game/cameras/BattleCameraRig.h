#pragma once
// The battle's five cameras and their control panels as the battle screen lays them out: each
// camera on its own object (the orbit cameras under their pivots), each panel on the battle
// canvas, with its sticks, surfaces and zoom buttons wired to its camera, and the tap manager.
// The poses, speeds and limits set here are the authored ones.
#include "host/math/Math.h"

namespace host {
class GameObject;
class World;
}  // namespace host

namespace game {

class BattleCameras;
class GameController;
class TapManager;

struct BattleCameraRig {
    BattleCameras* cameras = nullptr;
    TapManager* tapManager = nullptr;
    host::GameObject* canvas = nullptr;  // the battle canvas the panels sit on
};

// Builds the cameras and the panels; then InitCameras and the overview mode. The panels go under
// `panelParent` (the battle screen, behind its buttons) or, without one, on `canvas`; `canvas` is
// the root canvas whose scale the sticks read (made when null). `gc` may be null (no tap on units
// then).
BattleCameraRig BuildBattleCameras(host::World& world, GameController* gc, host::GameObject* canvas = nullptr,
                                   host::GameObject* panelParent = nullptr);

}  // namespace game
