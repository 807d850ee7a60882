#pragma once
// The progress keys, in the order a first run creates them:
//
//   "Consumables"          integer  0   coin balance
//   "LevelsCompleted"      integer  0   campaign levels completed; never decreases
//   "MultiplayerWins"      integer  0   online matches won
//   "UserName"             string   ""  the player's online name
//   "RunOnlyOnce"          flag     1   the first-run coin grant is still due
//   "FacebookReward"       flag     1   the social page reward is still available
//   "TwitterReward"        flag     1   the same for the other social page
//   "DailyReferenceTime"   date     01/01/2000 00:00:00   midnight of the last daily reward
//   "DailyWinsMultiplayer" integer  0   online wins towards the next daily reward
//
// and "TermsAccepted" (flag, never created here). Flags read true only when they hold 1.
// Dates are saved in DateTime's one text form. Nothing here saves the store unless said.
#include <string>
#include <string_view>

#include "game/persistence/DateTime.h"

namespace game::persistence {

class PlayerPrefs_Saves {
public:
    // Creates each missing progress key with its first-run value; when all were missing (a
    // first run), logs "PlayerPrefs Saves Created" and saves the store.
    static void Saves_Creation();

    // Adds to the balance (negative spends); there is no lower bound other than the 32-bit
    // range, at whose ends the balance stops.
    static void SaveConsumables(int newConsumables);
    static int LoadConsumables();
    // Stores the argument only when it is greater than the stored value.
    static void SaveLevelsCompleted(int levelsIndex);
    static int LoadLevelsCompleted();
    // Adds one and saves the store.
    static void SaveMultiplayerWins();
    static int LoadMultiplayerWins();
    static void SaveUserName(std::string_view name);
    static std::string LoadUsername();

    static void SaveRunOnlyOnce(int status);
    static bool LoadRunOnlyOnce();
    static void SaveFacebookReward(int status);
    static bool LoadFacebookReward();
    static void SaveTwitterReward(int status);
    static bool LoadTwitterReward();
    static void SaveTermsAccepted(int status);
    static bool LoadTermsAccepted();

    static void SaveDailyReferenceTime(const DateTime& time);
    // The stored text as it is; readers parse it (ReadDailyReferenceTime does).
    static std::string LoadDailyReferenceTime();
    // The stored date, or the first-run value when the text is not a date.
    static DateTime ReadDailyReferenceTime();
    static void SaveDailyWinsMultiplayer(int value);
    static int LoadDailyWinsMultiplayer();

    // 1 January 2000, 00:00:00.
    static DateTime FirstDailyReferenceTime() { return DateTime{2000, 1, 1, 0, 0, 0}; }
};

}  // namespace game::persistence
