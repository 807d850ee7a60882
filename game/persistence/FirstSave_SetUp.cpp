/*
 * Prepares the saved keys when its component wakes: settings and progress first, then the troop
 * list if one is wired.
 */
#include "game/persistence/FirstSave_SetUp.h"

#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/persistence/PlayerPrefs_Settings.h"
#include "host/core/Fields.h"
#include "host/core/Log.h"

namespace game::persistence {

void FirstSave_SetUp::Describe(host::TypeBuilder<FirstSave_SetUp>& t) {
    t.field("playerPrefs_Players", &FirstSave_SetUp::playerPrefs_Players);
}

void FirstSave_SetUp::Awake() {
    PlayerPrefs_Settings::Settings_Creation();
    PlayerPrefs_Saves::Saves_Creation();
    // Settings and progress are already created by now, so a missing reference costs only the
    // troop states.
    if (!playerPrefs_Players) {
        host::Log::Line("FirstSave_SetUp: no PlayerPrefs_Players; troop states not created");
        return;
    }
    // Creation has to precede loading, since it finds the lock panels that loading hides.
    playerPrefs_Players->PlayersSave_Creation();
    playerPrefs_Players->PlayersLoad_Status();
}

}  // namespace game::persistence
