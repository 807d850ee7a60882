/*
 * Stores three on/off settings as integers, each read and written directly in the preference
 * store. Saves_Creation's counterpart here sets missing flags to on and leaves existing ones
 * alone, so a player's choice of 0 survives later starts.
 */
#include "game/persistence/PlayerPrefs_Settings.h"

#include "host/core/Log.h"
#include "host/prefs/Prefs.h"

namespace game::persistence {

using host::Prefs;

void PlayerPrefs_Settings::Settings_Creation() {
    static const char* const kFlags[] = {"SoundSetUp", "MusicSetUp", "CanShowRatePopUp"};
    int created = 0;
    for (const char* key : kFlags)
        if (!Prefs::HasKey(key)) {
            Prefs::SetInt(key, 1);
            ++created;
        }
    // The 3 is the length of kFlags and has to change with it, or a first run is no longer
    // recognised.
    if (created == 3) {
        host::Log::Line("PlayerPrefs Settings Created");
        Prefs::Save();
    }
}

void PlayerPrefs_Settings::SaveSoundSetUp(int status) { Prefs::SetInt("SoundSetUp", status); }
void PlayerPrefs_Settings::SaveMusicSetUp(int status) { Prefs::SetInt("MusicSetUp", status); }
void PlayerPrefs_Settings::SaveCanShowRatePopUp(int status) { Prefs::SetInt("CanShowRatePopUp", status); }
// Any stored value other than 1 reads as off, and so it does for the two loads below.
bool PlayerPrefs_Settings::LoadSoundSetUp() { return Prefs::GetInt("SoundSetUp") == 1; }
bool PlayerPrefs_Settings::LoadMusicSetUp() { return Prefs::GetInt("MusicSetUp") == 1; }
bool PlayerPrefs_Settings::LoadShowRatePopUp() { return Prefs::GetInt("CanShowRatePopUp") == 1; }

}  // namespace game::persistence
