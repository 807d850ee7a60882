#pragma once
// A dragon's flight: one loop over the half of the battlefield holding more enemies, at a fixed
// height, attacking from the air, landing back where it took off.
#include <array>

#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/tween/Tween.h"

namespace host {
class Animator;
}

namespace game {

class PlayerMovement;
class GameController;

class FlyAnimation : public host::Component {
public:
    // The quarter of the battlefield the dragon takes off from, around the world origin.
    enum class MyLocation : int32_t { TOP_LEFT = 0, TOP_RIGHT = 1, BOT_LEFT = 2, BOT_RIGHT = 3 };

    host::Animator* animator = nullptr;
    PlayerMovement* playerMovement = nullptr;
    host::Transform* thisTR = nullptr;
    std::array<host::Vector3, 4> points{};
    host::Vector3 pointA, pointB, pointC, pointD;
    host::Vector3 startPos;
    FlyPath flyPath = FlyPath::RIGHT;
    GameController* gameController = nullptr;
    MyLocation myLoc = MyLocation::TOP_LEFT;
    float maxX = 40.0f, maxY = 5.0f, maxZ = 15.0f;
    float x = 40.0f, y = 5.0f, z = 15.0f;

    // Length of the flight last begun, in seconds.
    float duration = 0.0f;

    static void Describe(host::TypeBuilder<FlyAnimation>& t);

    void Awake() override;

    void Begin();
    void FindMyLoc();
    void SetupStartingPoints();
    // The three legs A-B, B-C, C-D at 7.5 units a second, never under 10 seconds.
    static float GetTimeFromDistance(const std::array<host::Vector3, 4>& pts);
    void AttackDelay();
    // Ends the flight at once, on the ground.
    void Stop();
    void Completed();

private:
    host::Tween path_;
    std::vector<host::Vector3> pathPoints_;
};

}  // namespace game
