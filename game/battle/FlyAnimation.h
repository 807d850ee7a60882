#pragma once
// A dragon's flight: one loop over the half of the battlefield holding more enemies.
#include "host/core/Component.h"

namespace game {

class PlayerMovement;

class FlyAnimation : public host::Component {
public:
    PlayerMovement* playerMovement = nullptr;

    void Begin() {}
    // Ends the flight at once, on the ground.
    void Stop() {}
};

}  // namespace game
