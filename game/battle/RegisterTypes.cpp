#include "game/battle/RegisterTypes.h"

namespace game::battle {

void RegisterTypes() {}

}  // namespace game::battle
