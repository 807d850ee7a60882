#pragma once
// The bridge to the store channel's native services, reached through `instance`. This build
// has no store channel: it reports the channel named by the setting `channel` ("overseas" by
// default, the channel without the health notice that starts in English).
#include <string>

#include "host/core/Component.h"

namespace game {

class Constant : public host::Component {
public:
    static inline Constant* instance = nullptr;
    std::string channel = "overseas";
    int lastState = 0;

    void Awake() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    // Tells the channel the game's state.
    void changeState(int num) { lastState = num; }
    std::string getChannel() const { return channel; }
};

}  // namespace game
