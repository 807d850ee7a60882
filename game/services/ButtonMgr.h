#pragma once
// Channel-specific buttons: each names what it is (BTN) and is shown only where the store
// channel has that service, hidden everywhere else (the test channel "none" and "overseas"
// have none of the channel's own pages).
#include <string>

#include "host/core/Component.h"

namespace game {

enum class BTN : int { REWARD = 0, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7, AgeBt = 8 };

// Whether a button of kind `name` shows on `channel`, given whether rewarded videos are offered
// and the channel's age rating.
bool ChannelShowsButton(BTN name, const std::string& channel, bool reward, int age);

class ButtonMgr : public host::Component {
public:
    BTN name = BTN::EXIT;
    // Before its first frame: shown or hidden by the bridge's channel.
    void Start() override;
};

}  // namespace game
