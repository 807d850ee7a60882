/*
 * Enters the two saved-state components in the host's type registry under the names by which
 * authored content asks for them.
 */
#include "game/persistence/RegisterTypes.h"

#include "game/persistence/FirstSave_SetUp.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "host/core/Fields.h"

namespace game::persistence {

void RegisterTypes() {
    host::TypeRegistry::Register<PlayerPrefs_Players>("PlayerPrefs_Players");
    host::TypeRegistry::Register<FirstSave_SetUp>("FirstSave_SetUp");
}

}  // namespace game::persistence
