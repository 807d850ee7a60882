/*
 * Ties a rewarded video to one troop toggle: UnLock first asks whether a reward is on offer, then
 * leaves the changes to the callback it hands to openVideo.
 */
#include "game/shop/GamePlayerUnlock.h"

#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "host/core/GameObject.h"
#include "host/ui/Ui.h"

namespace game {

void GamePlayerUnlock::Describe(host::TypeBuilder<GamePlayerUnlock>& t) {
    t.field("LockPanel", &GamePlayerUnlock::LockPanel).field("T", &GamePlayerUnlock::T);
}

void GamePlayerUnlock::UnLock() {
    if (!Constant::instance || !Constant::instance->getReward()) return;
    // Until this callback runs, the toggle and its overlay stay as they were.
    Constant::instance->openVideo([this] {
        if (T) T->interactable = true;
        Constant::instance->showTip(Tr("unlock.tip"));
        if (LockPanel) LockPanel->SetActive(false);
    });
}

}  // namespace game
