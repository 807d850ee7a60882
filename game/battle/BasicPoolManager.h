#pragma once
// A pool of one projectile kind.
#include "host/core/Component.h"

namespace game {

class BasicPoolManager : public host::Component {
public:
    // Takes every pooled object back.
    void ResetEverything() {}
};

}  // namespace game
