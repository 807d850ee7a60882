// The online lobby's daily reward: stars for the online wins counted towards it, the button that
// collects it once enough are won, and the count-down to the next one. Every grant and count is
// written to the store at once.
#include <cstdio>

#include "game/armies/Level_Manager.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/OnlineFlow.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "host/core/GameObject.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
// Runs a reward on a daily cycle from two stored values, the reference time and the online wins
// counted so far. A routine compares the clock with that time every second and, after a full day,
// swaps the count-down for the progress panel. The active panel is itself the state: both the win
// counter and the button test infoPanel. Collecting stores a new time and zeroes the wins, which
// starts the next wait.
constexpr int64_t kDay = 24 * 60 * 60;

void Show(host::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
bool Shown(const host::GameObject* g) { return g && g->activeSelf(); }
}  // namespace

// The routine refreshes only currentDate and difference, so a newly saved reference time takes
// effect here.
void Ui_Manager::SetDateTimeVariables() {
    // A stored date that does not read (another date format, a damaged store) is the first
    // run's, so the reward is there to be earned.
    referenceTime = persistence::PlayerPrefs_Saves::ReadDailyReferenceTime();
    currentDate = clock();
    difference = currentDate.ToSeconds() - referenceTime.ToSeconds();
}

void Ui_Manager::SetStarImages() {
    if (!multiplayerConnect_Gui) return;
    MultiplayerConnect_Gui& g = *multiplayerConnect_Gui;
    const int wins = persistence::PlayerPrefs_Saves::LoadDailyWinsMultiplayer();
    // Stars light from the first: 2 wins turn on indices 0 and 1. More wins than stars simply
    // light them all.
    for (size_t i = 0; i < g.StarImages.size(); ++i)
        if (host::Image* star = g.StarImages[i]) star->sprite = static_cast<int>(i) < wins ? g.star_On : g.star_Off;
}

// Stopping the running loop by name first means repeated calls leave one ticker.
void Ui_Manager::SetDailyRewardPanels() {
    StopRoutine("SetDailyRewardPanels_CR");
    StartRoutine("SetDailyRewardPanels_CR", SetDailyRewardPanels_CR());
}

host::Routine Ui_Manager::SetDailyRewardPanels_CR() {
    for (;;) {
        currentDate = clock();
        difference = currentDate.ToSeconds() - referenceTime.ToSeconds();
        // At exactly 86400 seconds the wait is over. The other branch acts only while counterPanel
        // is still active, so the swap happens once and not on every tick.
        if (difference < kDay) {
            SetCounterTimeText();
        } else if (multiplayerConnect_Gui && Shown(multiplayerConnect_Gui->counterPanel)) {
            SetRewardPanels(false);
            // The button tests infoPanel, so the panels have to be swapped before this call.
            SetDailyReward_Btn();
        }
        co_await host::WaitForSeconds(1.0);
    }
}

void Ui_Manager::SetCounterTimeText() {
    if (!multiplayerConnect_Gui || !multiplayerConnect_Gui->dailyRewardWait_Txt) return;
    const int64_t remaining = referenceTime.ToSeconds() + kDay - currentDate.ToSeconds();
    if (remaining < 0) return;
    char text[32];
    // For example, 3725 seconds left gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as
    // 01:02:05.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(remaining / 3600 % 24),
                  static_cast<int>(remaining / 60 % 60), static_cast<int>(remaining % 60));
    multiplayerConnect_Gui->dailyRewardWait_Txt->text = text;
}

void Ui_Manager::SetRewardPanels(bool state) {
    if (!multiplayerConnect_Gui) return;
    Show(multiplayerConnect_Gui->counterPanel, state);
    Show(multiplayerConnect_Gui->infoPanel, !state);
    Show(multiplayerConnect_Gui->exclamationImg, !state);
}

void Ui_Manager::SetDailyReward_Btn() {
    if (!multiplayerConnect_Gui || !multiplayerConnect_Gui->dailyReward_Btn) return;
    multiplayerConnect_Gui->dailyReward_Btn->interactable =
        Shown(multiplayerConnect_Gui->infoPanel) &&
        persistence::PlayerPrefs_Saves::LoadDailyWinsMultiplayer() >= dailyWinsNeeded;
}

// The grant, the new time and the cleared wins go out with one Save, before the screen is touched.
void Ui_Manager::GetDailyReward() {
    persistence::PlayerPrefs_Saves::SaveConsumables(dailyReward);
    persistence::PlayerPrefs_Saves::SaveDailyReferenceTime(clock().Date());
    persistence::PlayerPrefs_Saves::SaveDailyWinsMultiplayer(0);
    host::Prefs::Save();
    SetRewardPanels(true);
    if (multiplayerConnect_Gui && multiplayerConnect_Gui->dailyReward_Btn)
        multiplayerConnect_Gui->dailyReward_Btn->interactable = false;
    SetConsumablesTexts();
    // Reloads the reference time just stored; the count-down text below would otherwise subtract
    // from the old one.
    SetDateTimeVariables();
    SetStarImages();
    SetCounterTimeText();
}

void Ui_Manager::CheckAddDailyWinMultiplayer() {
    // Wins during the wait are not counted towards the next reward.
    if (!multiplayerConnect_Gui || !Shown(multiplayerConnect_Gui->infoPanel)) return;
    persistence::PlayerPrefs_Saves::SaveDailyWinsMultiplayer(persistence::PlayerPrefs_Saves::LoadDailyWinsMultiplayer() + 1);
    host::Prefs::Save();
    SetStarImages();
}

void Ui_Manager::GetMoney() {
    if (!Constant::instance) return;
    // The gold is given inside the callback, not on the button press itself.
    Constant::instance->openVideo([this] {
        if (level_Manager) level_Manager->SetAvailableGold(300);
        SetAvailableTexts();
        Constant::instance->showTip(Tr("money.tip"));
        if (NoMoneyTips) NoMoneyTips->SetActive(false);
    });
}

}  // namespace game
