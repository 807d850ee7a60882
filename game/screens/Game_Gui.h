#pragma once
// The battle screen's record.
namespace game {

class Camera_Head;

struct Game_Gui {
    Camera_Head* cameraHead = nullptr;
};

}  // namespace game
