#pragma once
// Dispatches the room's messages (every extension response but the validation answer).
#include <string>

#include "host/net/Wire.h"

namespace game {

class MultiplayerController;
class MultiplayerScreens;

class MessageHandler {
public:
    MultiplayerController* multiplayerController = nullptr;
    MultiplayerScreens* screens = nullptr;  // the screen manager, for time, ready and clear

    // The connection is finalised: announce the local player by name.
    void Begin();
    void HandleMessage(const std::string& cmd, const host::net::Params& params);
};

}  // namespace game
