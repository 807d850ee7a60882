#pragma once
// The battle's effect sets (muzzle flashes, smoke, ground hits).
#include "host/core/Component.h"

namespace game {

class Particles_Manager : public host::Component {};

}  // namespace game
