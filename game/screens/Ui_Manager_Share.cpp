// Sharing a result: the share text and the picture of the game-over screen.
#include "game/screens/Ui_Manager.h"
#include "host/core/Log.h"

namespace game {

void Ui_Manager::ShareResult() { host::Log::Line("Share"); }

}  // namespace game
