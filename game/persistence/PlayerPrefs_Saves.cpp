/*
 * Reads and writes the player's progress as individual keys in the preference store, with no copy
 * held in memory, so each load sees the latest write. Saves_Creation fills in the missing keys,
 * and the other methods then work on one key each. Most are plain reads and writes; the balance,
 * the completed levels and the win count depend on the value already stored.
 */
#include "game/persistence/PlayerPrefs_Saves.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/core/Log.h"
#include "host/prefs/Prefs.h"

namespace game::persistence {

using host::Prefs;

void PlayerPrefs_Saves::Saves_Creation() {
    int created = 0, total = 0;
    // Both helpers count each key in total but only the missing ones in created, so a key added to
    // the list below needs no change to the first-run test. A key that exists keeps its value.
    auto intKey = [&](const char* key, int value) {
        ++total;
        if (Prefs::HasKey(key)) return;
        Prefs::SetInt(key, value);
        ++created;
    };
    auto textKey = [&](const char* key, const std::string& value) {
        ++total;
        if (Prefs::HasKey(key)) return;
        Prefs::SetString(key, value);
        ++created;
    };
    intKey("Consumables", 0);
    intKey("LevelsCompleted", 0);
    intKey("MultiplayerWins", 0);
    textKey("UserName", "");
    intKey("RunOnlyOnce", 1);
    intKey("FacebookReward", 1);
    intKey("TwitterReward", 1);
    // Written through ToText so that ReadDailyReferenceTime can parse it back.
    textKey("DailyReferenceTime", FirstDailyReferenceTime().ToText());
    intKey("DailyWinsMultiplayer", 0);
    if (created == total) {
        host::Log::Line("PlayerPrefs Saves Created");
        Prefs::Save();
    }
}

void PlayerPrefs_Saves::SaveConsumables(int newConsumables) {
    // The balance is a 32-bit integer in the store: a sum past its range stops at the end of
    // the range instead of wrapping round, so a rich player never finds a negative balance.
    int64_t sum = static_cast<int64_t>(Prefs::GetInt("Consumables")) + newConsumables;
    // For example, 2147483000 plus 1000 is stored as 2147483647.
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    Prefs::SetInt("Consumables", static_cast<int>(sum));
}
int PlayerPrefs_Saves::LoadConsumables() { return Prefs::GetInt("Consumables"); }

void PlayerPrefs_Saves::SaveLevelsCompleted(int levelsIndex) {
    // With 7 stored, replaying level 5 changes nothing, while 8 replaces it.
    if (levelsIndex > Prefs::GetInt("LevelsCompleted")) Prefs::SetInt("LevelsCompleted", levelsIndex);
}
int PlayerPrefs_Saves::LoadLevelsCompleted() { return Prefs::GetInt("LevelsCompleted"); }

void PlayerPrefs_Saves::SaveMultiplayerWins() {
    Prefs::SetInt("MultiplayerWins", Prefs::GetInt("MultiplayerWins") + 1);
    Prefs::Save();
}
int PlayerPrefs_Saves::LoadMultiplayerWins() { return Prefs::GetInt("MultiplayerWins"); }

void PlayerPrefs_Saves::SaveUserName(std::string_view name) { Prefs::SetString("UserName", name); }
std::string PlayerPrefs_Saves::LoadUsername() { return Prefs::GetString("UserName"); }

void PlayerPrefs_Saves::SaveRunOnlyOnce(int status) { Prefs::SetInt("RunOnlyOnce", status); }
// The comparison with exactly 1 means that 0, 2 or a negative number all read as false; the other
// flags below follow the same rule.
bool PlayerPrefs_Saves::LoadRunOnlyOnce() { return Prefs::GetInt("RunOnlyOnce") == 1; }
void PlayerPrefs_Saves::SaveFacebookReward(int status) { Prefs::SetInt("FacebookReward", status); }
bool PlayerPrefs_Saves::LoadFacebookReward() { return Prefs::GetInt("FacebookReward") == 1; }
void PlayerPrefs_Saves::SaveTwitterReward(int status) { Prefs::SetInt("TwitterReward", status); }
bool PlayerPrefs_Saves::LoadTwitterReward() { return Prefs::GetInt("TwitterReward") == 1; }
void PlayerPrefs_Saves::SaveTermsAccepted(int status) { Prefs::SetInt("TermsAccepted", status); }
bool PlayerPrefs_Saves::LoadTermsAccepted() { return Prefs::GetInt("TermsAccepted") == 1; }

// Keeps the time of day it is given; a caller that wants midnight passes a date already cut to it.
void PlayerPrefs_Saves::SaveDailyReferenceTime(const DateTime& time) {
    Prefs::SetString("DailyReferenceTime", time.ToText());
}
std::string PlayerPrefs_Saves::LoadDailyReferenceTime() { return Prefs::GetString("DailyReferenceTime"); }
DateTime PlayerPrefs_Saves::ReadDailyReferenceTime() {
    std::optional<DateTime> d = DateTime::Parse(LoadDailyReferenceTime());
    // Falling back to the first-run date means a caller always gets a usable date, even from
    // damaged text.
    return d ? *d : FirstDailyReferenceTime();
}

void PlayerPrefs_Saves::SaveDailyWinsMultiplayer(int value) { Prefs::SetInt("DailyWinsMultiplayer", value); }
int PlayerPrefs_Saves::LoadDailyWinsMultiplayer() { return Prefs::GetInt("DailyWinsMultiplayer"); }

}  // namespace game::persistence
