/*
 * Runs two timed panels. A finished video pays the coins, swaps the hands and starts a routine
 * that puts the panel back to its closed state, while the resting offer counts frame time in
 * Update and needs no routine. Show lets both work with unset references.
 */
#include "game/screens/BonusPanels.h"

#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
void Show(host::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void ShowReward::Describe(host::TypeBuilder<ShowReward>& t) {
    t.field("ShowRewardPanel", &ShowReward::ShowRewardPanel)
        .field("HandOpen", &ShowReward::HandOpen)
        .field("HandClose", &ShowReward::HandClose)
        .field("Tips", &ShowReward::Tips);
}

void ShowReward::OpenReward() {
    if (!Constant::instance) return;
    Constant::instance->openVideo([this] {
        Show(HandClose, false);
        Show(HandOpen, true);
        // The coins are written and flushed before the tip and the closing delay, so closing the
        // game during that second loses nothing.
        persistence::PlayerPrefs_Saves::SaveConsumables(bonusCoins);
        host::Prefs::Save();
        Constant::instance->showTip(Tr("bonus.tip"));
        close(1);
    });
}

void ShowReward::close(int WaitTime) { StartRoutine("Close_CR", Close_CR(WaitTime)); }

host::Routine ShowReward::Close_CR(int waitTime) {
    co_await host::WaitForSeconds(static_cast<double>(waitTime));
    Show(HandClose, true);
    Show(HandOpen, false);
    Show(ShowRewardPanel, false);
}

void GameReward::Describe(host::TypeBuilder<GameReward>& t) { t.field("RewardProps", &GameReward::RewardProps); }

void GameReward::Start() {
    for (host::Button* b : btns)
        if (b)
            b->onClick.AddListener([this] {
                isShow = true;
                Show(RewardProps, false);
            });
}

void GameReward::Update() {
    if (!isShow) return;
    // Time adds up only while resting: frames of 0.5 s bring the offer back on the 60th. A further
    // press meanwhile does not restart the count.
    time += host::Time::deltaTime();
    if (time < restSeconds) return;
    isShow = false;
    Show(RewardProps, true);
    time = 0.0f;
}

}  // namespace game
