/*
 * Shows or hides a button's object once, at its start, from the bridge's channel, reward offer and
 * age; Constant must have awoken before that, because a missing instance hides every such button.
 */
#include "game/services/ButtonMgr.h"

#include "game/services/Constant.h"
#include "host/core/GameObject.h"

namespace game {

bool ChannelShowsButton(BTN name, const std::string& c, bool reward, int age) {
    switch (name) {
        case BTN::REWARD: return reward;
        case BTN::MOREGAME: return c == "oppo";
        case BTN::YINSI: return c != "none" && c != "overseas";
        case BTN::KEFU: return c == "oppo" || c == "vivo" || c == "hwedu";
        case BTN::EXIT: return true;
        case BTN::AGE: return c != "overseas";
        case BTN::LANG: return c == "hw";
        case BTN::AgeBt: return (c == "hwiaa" || c == "hw") && age != 18;
    }
    // A number without a case, such as 1, which BTN does not name, stays hidden.
    return false;
}

void ButtonMgr::Start() {
    const Constant* k = Constant::instance;
    gameObject().SetActive(k && ChannelShowsButton(name, k->getChannel(), k->getReward(), k->getAge()));
}

}  // namespace game
