// Coins: the reward after each battle, its counting on the game-over screen and the balance
// texts of every screen that shows it. Every grant is written to the store at once.
#include <algorithm>
#include <string>

#include "game/armies/Level_Manager.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/Rewards.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/prefs/Prefs.h"

namespace game {

BattleReward RewardFor(GameMode mode, BattleResult result, int32_t levelIndex, bool isBossLevel, int32_t bossReward) {
    BattleReward r;
    bool win = result == BattleResult::Win;
    switch (mode) {
        case GameMode::Levels:
            if (win && isBossLevel) {
                r.reward = bossReward;
                r.extra = 50;
            } else if (win) {
                r.reward = 20 + 2 * levelIndex;
                r.extra = 100;
            } else {
                r.reward = 10;
                r.extra = 50;
            }
            break;
        case GameMode::Custom:
            r.reward = 10;
            r.extra = 0;
            break;
        case GameMode::Multiplayer:
            r.reward = win ? 150 : 25;
            r.extra = win ? 100 : 125;
            break;
    }
    int64_t sum = static_cast<int64_t>(r.reward) + r.extra;
    r.offer = static_cast<int32_t>(std::clamp<int64_t>(sum, kMinVideoReward, kMaxVideoReward));
    return r;
}

int32_t CountedReward(int32_t reward, float t, float duration) {
    if (duration <= 0 || t >= duration) return reward;
    if (t <= 0) return 0;
    return static_cast<int32_t>(static_cast<double>(reward) * t / duration);
}

namespace {
void SetPlus(host::Text* t, int32_t n) {
    if (t) t->text = "+" + std::to_string(n);
}
}  // namespace

// The game-over reward counts up from 0 over a second; it runs on unscaled time so a paused
// or slowed battle end still counts.
host::Routine Ui_Manager::CountReward_CR(int32_t reward) {
    constexpr float kDuration = 1.0f;
    float t = 0;
    while (t < kDuration) {
        SetPlus(gameOver_Gui.consumablesReward_Txt, CountedReward(reward, t, kDuration));
        co_await host::NextFrame();
        t += host::Time::unscaledDeltaTime();
    }
    SetPlus(gameOver_Gui.consumablesReward_Txt, reward);
}

void Ui_Manager::SetConsumablesReward(BattleResult tempResult) {
    if (!Canvas) return;  // no screens: a battle watched on its own
    if (Online()) tempResult = online->ForPlayer(tempResult);
    GameMode mode = level_Manager ? level_Manager->gameMode : GameMode::Levels;
    int32_t index = level_Manager ? level_Manager->levelIndex : 0;
    bool boss = false;
    int32_t bossReward = 0;
    if (level_Manager && index >= 0 && index < static_cast<int32_t>(level_Manager->LevelsValues.size())) {
        boss = level_Manager->LevelsValues[static_cast<size_t>(index)].isBossLevel;
        bossReward = level_Manager->LevelsValues[static_cast<size_t>(index)].bossReward;
    }
    BattleReward r = RewardFor(mode, tempResult, index, boss, bossReward);
    lastReward = r.reward;
    finalReward = r.offer;
    persistence::PlayerPrefs_Saves::SaveConsumables(r.reward);
    host::Prefs::Save();
    host::Log::Line("Reward +" + std::to_string(r.reward) + " (video offer +" + std::to_string(r.offer) + ")");
    SetPlus(gameOver_Gui.consumablesReward_Txt, 0);
    StopRoutine("CountReward_CR");
    StartRoutine("CountReward_CR", CountReward_CR(r.reward));
}

void Ui_Manager::SetConsumablesTexts() {
    int coins = persistence::PlayerPrefs_Saves::LoadConsumables();
    std::string text = std::to_string(coins);
    for (host::Text* t : {main_Gui.consumables_Txt, shop_Gui.consumables_Txt})
        if (t) t->text = text;
    if (gameOver_Gui.consumables_Txt) gameOver_Gui.consumables_Txt->text = WithNumber(Tr("gameover.balance"), coins);
}

}  // namespace game
