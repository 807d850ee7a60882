/*
 * Runs the shop screen from one index, currentIndex, that addresses both the saved troop entries
 * and the stage models made from them. Start builds the models, then the next and previous buttons
 * move the index and redraw panel and model together. BuyPlayer decides how an entry is paid for
 * and Unlock carries it out, either straight away for coins or later from a video's callback.
 * Entries hands out the saved-state list by reference, so an unlock made here changes that list
 * itself.
 */
#include "game/shop/Shop_Manager.h"

#include <optional>
#include <string>

#include "game/persistence/PlayerPrefs_Players.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/Rewards.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Analytics.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Template.h"
#include "host/core/Time.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
// Only what shows the look stays on a shop model: renderers and the animation. Done before the
// copy is first enabled, so no body or collider ever joins the physics world and no unit
// behaviour runs.
void KeepLookOnly(host::GameObject& g) {
    // Components are switched off, not removed, and matched by exact type name, so a model drawn
    // by another kind of renderer would not show. The recursion covers child objects such as held
    // weapons.
    for (const auto& c : g.components()) {
        const std::string& type = c->type().name;
        if (type != "MeshRenderer" && type != "Animator") c->SetEnabled(false);
    }
    for (host::Transform* child : g.transform().children()) KeepLookOnly(child->gameObject());
}

// The kind's name in the interface language ("kind.knight"), or its own name without one.
void SetInteractable(host::Button* b, bool on) {
    if (b) b->interactable = on;
}
}  // namespace

// The static empty list gives callers a valid reference when no saved state is attached; their
// range checks then turn the work into nothing.
std::vector<persistence::PlayersSetUp>& Shop_Manager::Entries() {
    static std::vector<persistence::PlayersSetUp> none;
    return playerPrefs_Players ? playerPrefs_Players->Players_SetUp : none;
}

// PlayersSetUp has to come first: it leaves the models it makes active, and
// Set_Player_Button_Active(0) then hides all but the first. started_ is set last, so
// CheckIfBossIsLocked does nothing until models and panel are ready.
void Shop_Manager::Start() {
    currentIndex = 0;
    PlayersSetUp();
    Set_Player_Button_Active(0);
    SetShopGui(0);
    started_ = true;
}

void Shop_Manager::PlayersSetUp() {
    std::vector<persistence::PlayersSetUp>& list = Entries();
    // Sized up front with nulls so that an entry without a model keeps its slot; Players[i] must
    // go on matching entry i.
    Players.assign(list.size(), nullptr);
    host::Transform* parent = stage ? stage : &transform();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].player) {
            host::Log::Line("Shop_Manager: no model for \"" + list[i].columnName + "\"");
            continue;
        }
        host::GameObject* model = host::Instantiate(*list[i].player, parent);
        if (!model) continue;
        KeepLookOnly(*model);
        model->name = "Shop " + list[i].columnName;
        model->transform().SetLocalPosition({0, 0, 0});
        model->transform().SetLocalRotation(host::Quaternion::identity());
        model->SetActive(true);
        Players[i] = model;
    }
}

void Shop_Manager::Set_Player_Button_Active(int target) {
    for (host::GameObject* g : Players)
        if (g) g->SetActive(false);
    if (target >= 0 && target < static_cast<int>(Players.size()) && Players[static_cast<size_t>(target)])
        Players[static_cast<size_t>(target)]->SetActive(true);
}

void Shop_Manager::SetShopGui(int target) {
    if (!ui_Manager) return;
    Shop_Gui& g = ui_Manager->shop_Gui;
    std::vector<persistence::PlayersSetUp>& list = Entries();
    const int last = static_cast<int>(list.size()) - 1;
    if (target < 0 || target > last) return;
    const persistence::PlayersSetUp& e = list[static_cast<size_t>(target)];
    // A status other than these two leaves the buy panel as the previous entry had it, while the
    // unlocked label below follows IsUnlocked in each case.
    if (e.status == "locked") {
        if (g.buyPanel) g.buyPanel->SetActive(true);
        if (g.price_Txt) g.price_Txt->text = std::to_string(e.price);
    } else if (e.status == "unlocked") {
        if (g.buyPanel) g.buyPanel->SetActive(false);
    }
    if (g.unlocked_Txt) g.unlocked_Txt->SetActive(e.IsUnlocked());
    if (g.name_Txt) g.name_Txt->text = KindTitle(e.columnName);
    // The position is shown counting from one: target 2 in a list of 12 reads "3 / 12". From tier
    // 5 up the legendary title replaces the tier number.
    if (g.tier_Txt)
        g.tier_Txt->text = (e.tier >= 5 ? Tr("shop.legendary") : WithNumber(Tr("shop.tier"), e.tier)) + "  ·  " +
                           std::to_string(target + 1) + " / " + std::to_string(list.size());
    SetInteractable(g.previous_Btn, target != 0);
    SetInteractable(g.next_Btn, target == 0 || target != last);
}

void Shop_Manager::ChooseNext() {
    // The index stops at the last entry and does not wrap: with 12 entries, 11 + 1 equals 12, so
    // it stays at 11.
    if (currentIndex + 1 != static_cast<int>(Entries().size())) ++currentIndex;
    SetShopGui(currentIndex);
    Set_Player_Button_Active(currentIndex);
}

void Shop_Manager::ChoosePrevious() {
    if (currentIndex != 0) --currentIndex;
    SetShopGui(currentIndex);
    Set_Player_Button_Active(currentIndex);
}

void Shop_Manager::CheckIfBossIsLocked() {
    if (!started_) return;  // the first frame shows the panel
    SetShopGui(currentIndex);
}

void Shop_Manager::BuyPlayer() {
    std::vector<persistence::PlayersSetUp>& list = Entries();
    const int index = currentIndex;  // the entry shown when the button was pressed
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    persistence::PlayersSetUp& e = list[static_cast<size_t>(index)];
    if (e.IsUnlocked()) return;
    // A balance equal to the price is enough: 500 coins against a price of 500 goes on to Unlock
    // and leaves 0.
    if (persistence::PlayerPrefs_Saves::LoadConsumables() < e.price) {
        if (Constant::instance && Constant::instance->getReward()) {
            // The index is captured by value because the player may browse on before the reward
            // arrives. Unlock checks range and state again for the same reason, and false keeps
            // the coins unspent.
            Constant::instance->openVideo([this, index] { Unlock(index, false); });
            return;
        }
        const std::string& lang = LocalizationManager::GetInstance().language;
        if (Constant::instance && (lang == "zh" || lang == "en")) Constant::instance->showTip(Tr("shop.nocoins"));
        if (audio_Manager) audio_Manager->PlayerCancel();
        return;
    }
    Unlock(index, true);
}

void Shop_Manager::Unlock(int index, bool spend) {
    std::vector<persistence::PlayersSetUp>& list = Entries();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    persistence::PlayersSetUp& e = list[static_cast<size_t>(index)];
    if (e.IsUnlocked()) return;  // a late video for an entry bought meanwhile
    host::Log::Line("Player Bought");
    e.SetUnlocked();
    // The coins and the unlock are written together and saved at once: a kill of the game
    // after this leaves both, before it neither.
    if (spend) persistence::PlayerPrefs_Saves::SaveConsumables(-e.price);
    persistence::PlayerPrefs_Players::UnLockPlayer(e.columnName);
    // The event records what was really paid, so a video unlock is logged with price 0.
    analytics::Event("Shop_Unlock", {{"kind", e.columnName},
                                     {"price", std::to_string(spend ? e.price : 0)},
                                     {"paid_with", spend ? "coins" : "video"}});
    host::Prefs::Save();
    SetShopGui(index);
    if (ui_Manager) ui_Manager->SetConsumablesTexts();
    if (audio_Manager) audio_Manager->PlayerBuy();
}

void Shop_Manager::AddCoins() {
    if (!Constant::instance) return;
    Constant::instance->openVideo([this] {
        persistence::PlayerPrefs_Saves::SaveConsumables(10000);
        host::Prefs::Save();
        if (ui_Manager) ui_Manager->SetConsumablesTexts();
    });
}

void Shop_Manager::Update() {
    // The model turns only while the shop is shown. Unscaled time keeps it turning when the game's
    // time scale is zero; at the default 40 degrees a second a full turn takes 9 seconds.
    if (!ui_Manager || !ui_Manager->shop_Gui.isShown()) return;
    if (currentIndex < 0 || currentIndex >= static_cast<int>(Players.size())) return;
    if (host::GameObject* g = Players[static_cast<size_t>(currentIndex)])
        g->transform().Rotate({0, turnSpeed * host::Time::unscaledDeltaTime(), 0});
}

}  // namespace game
