#pragma once
// The army manager of the main scene (tag "Level_Manager"). Declared here with what the battle
// reads from it.
#include "host/core/Component.h"

namespace game {

class Level_Manager : public host::Component {
public:
    bool IsProfile = false;  // generated test armies: no game-over screen
    bool IsBalance = false;
    int levelIndex = 0;
};

}  // namespace game
