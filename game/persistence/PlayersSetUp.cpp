/*
 * Prepares one troop entry of the shop and shows its lock state on screen. InitValues finds the
 * lock panel, and ApplyStatus then passes the state to the toggle and hides the panel. Toggle
 * handling and extra set-up go through two static function pointers shared by every entry, which
 * start as null and are skipped until set.
 */
#include "game/persistence/PlayersSetUp.h"

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Template.h"

namespace game::persistence {

void (*PlayersSetUp::setToggleInteractable)(host::GameObject*, bool) = nullptr;
void (*PlayersSetUp::onInitValues)(PlayersSetUp&, game::Ui_Manager*, game::sound::Audio_Manager*) = nullptr;

void PlayersSetUp::Describe(host::TypeBuilder<PlayersSetUp>& t) {
    t.field("index", &PlayersSetUp::index)
        .field("columnName", &PlayersSetUp::columnName)
        .field("status", &PlayersSetUp::status)
        .field("price", &PlayersSetUp::price)
        .field("tier", &PlayersSetUp::tier)
        .field("player", &PlayersSetUp::player)
        .field("bossToggle", &PlayersSetUp::bossToggle)
        .field("lock_Panel", &PlayersSetUp::lock_Panel);
}

void PlayersSetUp::InitValues(game::Ui_Manager* ui_Manager, game::sound::Audio_Manager* audio_Manager) {
    if (!bossToggle) {
        // The set-up screen reads the saved state itself.
    } else if (host::Transform* lock = bossToggle->transform().Find("Lock_Panel")) {
        lock_Panel = &lock->gameObject();
    } else {
        host::Log::Line("PlayersSetUp \"" + columnName + "\": no Lock_Panel under its toggle");
    }
    // Runs whether or not a toggle or panel was found, and after the search, so the hook sees the
    // final lock_Panel.
    if (onInitValues) onInitValues(*this, ui_Manager, audio_Manager);
}

void PlayersSetUp::SetUnlocked() {
    // Changes only this entry in memory; nothing is written to the store.
    status = "unlocked";
    ApplyStatus();
}

void PlayersSetUp::ApplyStatus() {
    const bool unlocked = IsUnlocked();
    if (setToggleInteractable && bossToggle) setToggleInteractable(bossToggle, unlocked);
    // The panel is only ever hidden here: a locked entry leaves it in its current state.
    if (unlocked && lock_Panel) lock_Panel->SetActive(false);
}

}  // namespace game::persistence
