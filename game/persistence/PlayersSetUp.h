#pragma once
// One troop entry of the shop's list (a plain record authored with the list): its key in the
// store, its unlock state and price, the model shown in the shop, and its toggle on the
// set-up screen with the lock overlay on it.
#include <memory>
#include <string>

#include "host/core/TypeInfo.h"

namespace host {
class GameObject;
class Template;
}  // namespace host
namespace game {
class Ui_Manager;
}
namespace game::sound {
class Audio_Manager;
}

namespace game::persistence {

class PlayersSetUp {
public:
    std::string columnName;
    std::string status = "locked";  // "locked" or "unlocked"
    int price = 0;
    // The shop's tier of the kind (1 the cheapest troops ... 5 the bosses): the shop lists its
    // entries tier by tier and names the tier of the one shown.
    int tier = 1;
    std::shared_ptr<host::Template> player;
    // The toggle's object on the set-up screen. Whether the toggle can be used is set through
    // setToggleInteractable, which the interface installs (the toggle is its business).
    host::GameObject* bossToggle = nullptr;
    host::GameObject* lock_Panel = nullptr;

    int Index() const { return index; }
    void SetIndex(int i) { index = i; }
    bool IsUnlocked() const { return status == "unlocked"; }

    // The entry's set-up: finds the lock overlay ("Lock_Panel" under the toggle), then lets
    // the interface wire the overlay's button (onInitValues). An entry without a toggle is
    // fine: the set-up screen then builds its own kind bar and asks the store
    // (PlayerPrefs_Players::IsUnlocked, IsLocked).
    void InitValues(game::Ui_Manager* ui_Manager, game::sound::Audio_Manager* audio_Manager);
    // Unlocked in memory: status "unlocked", toggle usable, lock overlay hidden. The store is
    // not touched.
    void SetUnlocked();
    // Shows the current status on the toggle: usable and without overlay when unlocked, not
    // usable (overlay as it is) otherwise.
    void ApplyStatus();

    static void (*setToggleInteractable)(host::GameObject* toggle, bool interactable);
    static void (*onInitValues)(PlayersSetUp& entry, game::Ui_Manager* ui_Manager,
                                game::sound::Audio_Manager* audio_Manager);

    static void Describe(host::TypeBuilder<PlayersSetUp>& t);

private:
    int index = 0;  // position in the list, set when the saved states are loaded
};

}  // namespace game::persistence
