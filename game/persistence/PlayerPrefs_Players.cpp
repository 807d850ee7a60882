/*
 * Keeps the shop's troop entries in step with their stored strings. Creation prepares the entries
 * and fills in missing keys, then loading copies the stored status back into each entry and
 * updates its toggle. The static methods work on the store alone and leave the entries in memory
 * as they are.
 */
#include "game/persistence/PlayerPrefs_Players.h"

#include "host/core/Fields.h"
#include "host/core/Log.h"
#include "host/prefs/Prefs.h"

namespace game::persistence {

using host::Prefs;

void PlayerPrefs_Players::Describe(host::TypeBuilder<PlayerPrefs_Players>& t) {
    t.field("Players_SetUp", &PlayerPrefs_Players::Players_SetUp);
}

void PlayerPrefs_Players::PlayersSave_Creation() {
    size_t created = 0;
    for (PlayersSetUp& entry : Players_SetUp) {
        // Runs for entries that already have a key as well, because this set-up is not part of
        // what is stored.
        entry.InitValues(ui_Manager, audio_Manager);
        if (!Prefs::HasKey(entry.columnName)) {
            Prefs::SetString(entry.columnName, entry.status);
            ++created;
        }
    }
    if (created == Players_SetUp.size()) {
        host::Log::Line("PlayerPrefs Players Created");
        Prefs::Save();
    }
}

void PlayerPrefs_Players::PlayersLoad_Status() {
    for (size_t i = 0; i < Players_SetUp.size(); ++i) {
        PlayersSetUp& entry = Players_SetUp[i];
        // An entry without a key keeps its authored index and status, and its toggle is not
        // updated.
        if (!Prefs::HasKey(entry.columnName)) continue;
        entry.SetIndex(static_cast<int>(i));
        entry.status = Prefs::GetString(entry.columnName);
        entry.ApplyStatus();
    }
}

bool PlayerPrefs_Players::IsBossName(std::string_view n) {
    return n == "Guard" || n == "FireDragon" || n == "Mage" || n == "Rider" || n == "IceDragon";
}

void PlayerPrefs_Players::UnlockBosses() {
    // The names must match those in IsBossName. Call this after PlayersLoad_Status, which would
    // otherwise put the stored status back.
    for (const char* boss : {"Guard", "FireDragon", "Mage", "Rider", "IceDragon"})
        for (PlayersSetUp& entry : Players_SetUp)
            if (entry.columnName == boss) {
                entry.SetUnlocked();
                break;
            }
}

void PlayerPrefs_Players::UnLockPlayer(std::string_view columnName) { Prefs::SetString(columnName, "unlocked"); }

bool PlayerPrefs_Players::IsUnlocked(std::string_view columnName) {
    return Prefs::HasKey(columnName) && Prefs::GetString(columnName) == "unlocked";
}

bool PlayerPrefs_Players::IsLocked(std::string_view columnName) {
    return Prefs::HasKey(columnName) && Prefs::GetString(columnName) == "locked";
}

}  // namespace game::persistence
