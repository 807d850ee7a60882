#pragma once
// First-run creation of the saved keys, on creation of the main scene. It must come before
// every other component that reads a key on its own creation: put its object first in the
// scene (objects are created in scene order).
#include "game/persistence/PlayerPrefs_Players.h"
#include "host/core/Component.h"

namespace game::persistence {

class FirstSave_SetUp : public host::Component {
public:
    PlayerPrefs_Players* playerPrefs_Players = nullptr;

    // Settings, progress, then the troop states: created when missing, then loaded.
    void Awake() override;

    static void Describe(host::TypeBuilder<FirstSave_SetUp>& t);
};

}  // namespace game::persistence
