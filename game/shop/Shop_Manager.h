#pragma once
// The shop: one troop kind at a time on a small stage, turning, with previous and next buttons,
// its tier, the coin balance and, for a locked kind, a buy panel with its price. Buying spends
// coins (or, where the store channel offers rewarded videos and the coins are short, a watched
// video), unlocks the kind in the store and saves at once, so the set-up screen offers the kind
// the next time it opens and the unlock survives a restart or a kill of the game.
//
// The entries are the saved-state troop list (PlayerPrefs_Players::Players_SetUp), in its order:
// tier by tier. The models are look-only copies of each kind's unit template (its renderers and
// animation; no body, collider, weapon or unit behaviour), made once and re-used.
#include <vector>

#include "host/core/Component.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace game {

class Ui_Manager;
class Level_Manager;
namespace persistence {
class PlayerPrefs_Players;
class PlayersSetUp;
}  // namespace persistence
namespace sound {
class Audio_Manager;
}

class Shop_Manager : public host::Component {
public:
    Ui_Manager* ui_Manager = nullptr;
    Level_Manager* level_Manager = nullptr;
    persistence::PlayerPrefs_Players* playerPrefs_Players = nullptr;
    sound::Audio_Manager* audio_Manager = nullptr;
    // Where the models stand (a point of the shop stage); without it they stand at its origin.
    host::Transform* stage = nullptr;
    float turnSpeed = 40.0f;  // degrees a second of the shown model's turn

    std::vector<host::GameObject*> Players;  // one model per entry, same order
    int currentIndex = 0;

    void Start() override;
    void Update() override;

    void PlayersSetUp();
    void Set_Player_Button_Active(int target);
    void SetShopGui(int target);
    void ChooseNext();
    void ChoosePrevious();
    void CheckIfBossIsLocked();
    // The buy button: coins when the balance is enough, else a video where the channel offers
    // them, else the "not enough coins" tip.
    void BuyPlayer();
    // A video's worth of coins (no control of the game calls it).
    void AddCoins();

    // The entries, or an empty list without the saved-state component.
    std::vector<persistence::PlayersSetUp>& Entries();

private:
    // Unlocks the entry at `index` (its state, the store saved at once, the shop's panel, the
    // balance texts, the buy sound); spends its price when `spend`.
    void Unlock(int index, bool spend);
    bool started_ = false;
};

}  // namespace game
