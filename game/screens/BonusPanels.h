#pragma once
// Two authored reward controls. `ShowReward` drives a bonus panel: a rewarded video, then 5000
// coins (saved at once), a tip, the open hand shown and, a second later, the panel closed.
// `GameReward` rests an offer: a press on any of its buttons hides the offer (`RewardProps`)
// for 30 seconds of game time.
#include <vector>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/core/Routine.h"

namespace host {
class Button;
class GameObject;
}  // namespace host

namespace game {

class ShowReward : public host::Component {
public:
    host::GameObject* ShowRewardPanel = nullptr;
    host::GameObject* HandOpen = nullptr;
    host::GameObject* HandClose = nullptr;
    host::GameObject* Tips = nullptr;  // authored; not used
    int bonusCoins = 5000;

    static void Describe(host::TypeBuilder<ShowReward>& t);
    void OpenReward();
    // Closes the panel `WaitTime` seconds from now.
    void close(int WaitTime);

private:
    host::Routine Close_CR(int waitTime);
};

class GameReward : public host::Component {
public:
    std::vector<host::Button*> btns;
    host::GameObject* RewardProps = nullptr;
    float time = 0.0f;
    bool isShow = false;
    float restSeconds = 30.0f;

    static void Describe(host::TypeBuilder<GameReward>& t);
    void Start() override;
    void Update() override;
};

}  // namespace game
