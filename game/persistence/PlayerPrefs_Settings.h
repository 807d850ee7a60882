#pragma once
// The settings keys: "SoundSetUp", "MusicSetUp", "CanShowRatePopUp", all flags (1 = true)
// created as 1 on a first run. Nothing here saves the store; callers save after the writes
// of one user action.
namespace game::persistence {

class PlayerPrefs_Settings {
public:
    // Creates each missing settings key with its first-run value; when all three were
    // missing (a first run), logs "PlayerPrefs Settings Created" and saves the store.
    static void Settings_Creation();

    static void SaveSoundSetUp(int status);
    static void SaveMusicSetUp(int status);
    static void SaveCanShowRatePopUp(int status);
    // True only when the key holds 1.
    static bool LoadSoundSetUp();
    static bool LoadMusicSetUp();
    static bool LoadShowRatePopUp();
};

}  // namespace game::persistence
