#pragma once
// The video unlock of one troop toggle on the set-up screen, on the toggle's lock overlay: where
// the store channel offers rewarded videos, a watched video makes the toggle usable and lifts
// the overlay for the rest of the run (it is not saved: the saved unlocks apply again at the
// next start). Where videos are not offered nothing happens.
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class GameObject;
class Toggle;
}  // namespace host

namespace game {

class GamePlayerUnlock : public host::Component {
public:
    host::GameObject* LockPanel = nullptr;
    host::Toggle* T = nullptr;

    static void Describe(host::TypeBuilder<GamePlayerUnlock>& t);
    void UnLock();
};

}  // namespace game
