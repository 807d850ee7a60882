#pragma once
// The troop unlock states: one string key per entry of the shop's troop list, holding
// "locked" or "unlocked" (only "unlocked" counts). A component of the main scene.
#include <string_view>
#include <vector>

#include "game/persistence/PlayersSetUp.h"
#include "host/core/Component.h"

namespace game::persistence {

class PlayerPrefs_Players : public host::Component {
public:
    // Handed to each entry's set-up. Authored once the screen and sound managers exist.
    game::Ui_Manager* ui_Manager = nullptr;
    game::sound::Audio_Manager* audio_Manager = nullptr;
    std::vector<PlayersSetUp> Players_SetUp;

    // Runs every entry's set-up and stores each missing entry's authored status; when every
    // entry was missing, logs "PlayerPrefs Players Created" and saves the store.
    void PlayersSave_Creation();
    // Takes each entry's stored status (and its position as index) and shows it on its toggle.
    void PlayersLoad_Status();
    // The five bosses are always available: their entries are unlocked in memory (the store
    // keeps what it holds).
    void UnlockBosses();

    static void UnLockPlayer(std::string_view columnName);
    // The saved unlock state of one entry (a troop kind's name): "unlocked" once bought, "locked"
    // while still for sale; a kind without an entry is neither.
    static bool IsUnlocked(std::string_view columnName);
    static bool IsLocked(std::string_view columnName);
    static bool IsBossName(std::string_view columnName);

    static void Describe(host::TypeBuilder<PlayerPrefs_Players>& t);
};

}  // namespace game::persistence
