#pragma once
// The bridge to the store channel's native services, reached through `instance`. Declared here
// with what the battle calls on it.
#include "host/core/Component.h"

namespace game {

class Constant : public host::Component {
public:
    static inline Constant* instance = nullptr;

    // Tells the channel the game's state.
    void changeState(int /*num*/) {}
};

}  // namespace game
