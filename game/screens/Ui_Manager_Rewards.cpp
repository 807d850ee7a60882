// Coins: the reward after each battle, its counting on the game-over screen and the balance
// texts of every screen that shows it. Every grant is written to the store at once.
#include <algorithm>
#include <string>

#include "game/armies/Level_Manager.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/OnlineFlow.h"
#include "game/screens/Rewards.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Analytics.h"
#include "game/shop/Shop_Manager.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/prefs/Prefs.h"

namespace game {

// Coins for the battle and the extra a video adds are chosen from mode and result alone. The
// caller passes the level's boss data in, and those two values matter only for a campaign win.
BattleReward RewardFor(GameMode mode, BattleResult result, int32_t levelIndex, bool isBossLevel, int32_t bossReward) {
    BattleReward r;
    bool win = result == BattleResult::Win;
    switch (mode) {
        case GameMode::Levels:
            // The boss case has to come before the plain win, which would match a boss win as well
            // and pay by level index instead of by the level's own bossReward.
            if (win && isBossLevel) {
                r.reward = bossReward;
                r.extra = 50;
            } else if (win) {
                // Later levels pay more: a win at index 4 gives 20 + 2 * 4 = 28 coins with 100
                // extra, so the offer is 128 before its limits are applied.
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
            // A win adds up to 150 + 100 = 250 and a loss to 25 + 125 = 150, so the video is worth
            // relatively more after a loss.
            r.reward = win ? 150 : 25;
            r.extra = win ? 100 : 125;
            break;
    }
    // Added in 64 bits because bossReward comes from level data: a large value must reach the
    // clamp intact, not overflow on the way.
    int64_t sum = static_cast<int64_t>(r.reward) + r.extra;
    r.offer = static_cast<int32_t>(std::clamp<int64_t>(sum, kMinVideoReward, kMaxVideoReward));
    return r;
}

// Linear share of the reward after t seconds. A zero or negative duration returns the full amount
// at once, which also keeps the division below from meeting a zero.
int32_t CountedReward(int32_t reward, float t, float duration) {
    if (duration <= 0 || t >= duration) return reward;
    if (t <= 0) return 0;
    // The fraction is cut, not rounded: 25 coins at half the duration give 12, so the count does
    // not show a coin too early.
    return static_cast<int32_t>(static_cast<double>(reward) * t / duration);
}

namespace {
void SetPlus(host::Text* t, int32_t n) {
    if (t) t->text = Plus(n);
}
}  // namespace

// The game-over reward counts up from 0 over a second; it runs on unscaled time so a paused
// or slowed battle end still counts.
host::Routine Ui_Manager::CountReward_CR(int32_t reward, int32_t from) {
    constexpr float kDuration = 1.0f;
    float t = 0;
    while (t < kDuration) {
        // Only the part above the start value is scaled. From 28 to 156, the half-way text is 28 +
        // 64 = 92.
        SetPlus(gameOver_Gui.consumablesReward_Txt, from + CountedReward(reward - from, t, kDuration));
        co_await host::NextFrame();
        t += host::Time::unscaledDeltaTime();
    }
    // The loop ends on the first frame at or past the duration without drawing it, so the exact
    // total is written here.
    SetPlus(gameOver_Gui.consumablesReward_Txt, reward);
}

// Run once for each finished battle, since every call grants coins. The grant is stored before the
// count starts, so the animation is display only and cutting it short loses nothing.
void Ui_Manager::SetConsumablesReward(BattleResult tempResult) {
    if (!Canvas) return;  // no screens: a battle watched on its own
    // In an online battle the result is first turned into this player's own, because RewardFor
    // pays by win or loss and the two sides differ.
    if (Online()) tempResult = online->ForPlayer(tempResult);
    GameMode mode = level_Manager ? level_Manager->gameMode : GameMode::Levels;
    int32_t index = level_Manager ? level_Manager->levelIndex : 0;
    bool boss = false;
    int32_t bossReward = 0;
    // An index outside the level list leaves boss false, and a campaign win then pays by the plain
    // level formula.
    if (level_Manager && index >= 0 && index < static_cast<int32_t>(level_Manager->LevelsValues.size())) {
        boss = level_Manager->LevelsValues[static_cast<size_t>(index)].isBossLevel;
        bossReward = level_Manager->LevelsValues[static_cast<size_t>(index)].bossReward;
    }
    BattleReward r = RewardFor(mode, tempResult, index, boss, bossReward);
    gameOver_Gui.SetRewardNumber(r.reward, r.extra);
    lastReward = r.reward;
    // Read only after SetRewardNumber, which computes the limited offer that is copied here.
    finalReward = gameOver_Gui.finalReward;
    persistence::PlayerPrefs_Saves::SaveConsumables(r.reward);
    host::Prefs::Save();
    host::Log::Line("Reward +" + std::to_string(r.reward) + " (video offer +" + std::to_string(r.offer) + ")");
    SetPlus(gameOver_Gui.consumablesReward_Txt, 0);
    // A count still running from before would write to the same text in the same frames, so it is
    // ended before the new one starts.
    StopRoutine("CountReward_CR");
    StartRoutine("CountReward_CR", CountReward_CR(r.reward));
}

// Reads the balance back from the store, so it has to run after a grant has been saved. It also
// rebuilds the translated texts, and text fields that are absent are skipped.
void Ui_Manager::SetConsumablesTexts() {
    int coins = persistence::PlayerPrefs_Saves::LoadConsumables();
    std::string text = std::to_string(coins);
    for (host::Text* t : {main_Gui.consumables_Txt, shop_Gui.consumables_Txt,
                          multiplayerConnect_Gui ? multiplayerConnect_Gui->consumables_Txt : nullptr})
        if (t) t->text = text;
    if (gameOver_Gui.consumables_Txt) gameOver_Gui.consumables_Txt->text = WithNumber(Tr("gameover.balance"), coins);
    if (gameOver_Gui.consumablesRewardButton_Txt)
        gameOver_Gui.consumablesRewardButton_Txt->text = WithNumber(Tr("gameover.video"), gameOver_Gui.finalReward);
    if (shop_Manager) shop_Manager->CheckIfBossIsLocked();  // the shown kind's texts, in the language now
    // The label of each follow button is the Text on its first child. A button without children,
    // or whose first child has no Text, is left as it is.
    for (host::Button* b : {shop_Gui.facebookReward_Btn, shop_Gui.twitterReward_Btn})
        if (b && !b->transform().children().empty())
            if (auto* t = b->transform().children().front()->gameObject().GetComponent<host::Text>())
                t->text = WithNumber(Tr(b == shop_Gui.facebookReward_Btn ? "shop.follow1" : "shop.follow2"),
                                     shop_Gui.rewardSocialMedia);
}

// Fixes the amount that both the video button shows and RewardedCompleted later pays, so label and
// grant come from one number. The sum is held between minReward and maxReward.
void GameOver_Gui::SetRewardNumber(int32_t reward, int32_t rewardExtra) {
    int64_t sum = static_cast<int64_t>(reward) + rewardExtra;
    finalReward = static_cast<int32_t>(std::clamp<int64_t>(sum, minReward, maxReward));
    if (consumablesRewardButton_Txt) consumablesRewardButton_Txt->text = WithNumber(Tr("gameover.video"), finalReward);
}

namespace {
// Switches the button and, where it has one, its CanvasGroup together. Alpha is separate from
// usable, so a button can be blocked while still drawn at full strength.
void SetButtonUsable(host::Button* b, bool usable, float alpha) {
    if (!b) return;
    b->interactable = usable;
    if (auto* g = b->gameObject().GetComponent<host::CanvasGroup>()) {
        g->interactable = usable;
        g->alpha = alpha;
    }
}
}  // namespace

void Ui_Manager::AdLogic() {
    if (!Constant::instance) return;
    // Has to be set before the video opens, because RewardedCompleted picks the grant by this
    // value.
    Last_AdButton = LastPressed_AdButton::EarnConsumableGameOver;
    // The button rests while the video runs, so a second press cannot ask for a second one.
    SetButtonUsable(gameOver_Gui.consumables_Btn, false, 1.0f);
    // The grant happens only inside this callback. It holds a plain pointer to the manager, which
    // therefore has to outlive the video.
    Constant::instance->openVideo([this] {
        RewardedCompleted();
        host::Log::Line("AdLogic");
    });
}

void Ui_Manager::RewardedCompleted() {
    switch (Last_AdButton) {
        case LastPressed_AdButton::EarnConsumableGameOver: {
            // Now dimmed as well as blocked: this battle's offer is used up until ResetAdButtons
            // restores the button.
            SetButtonUsable(gameOver_Gui.consumables_Btn, false, gameOver_Gui.alphaAdButtons);
            const int32_t offer = gameOver_Gui.finalReward;
            persistence::PlayerPrefs_Saves::SaveConsumables(offer);
            analytics::Event("Reward_Video", {{"button", "EarnConsumableGameOver"}, {"coins", std::to_string(offer)}});
            host::Prefs::Save();
            // Comes after SaveConsumables so that the balance it loads already contains the offer.
            SetConsumablesTexts();
            // Keeps the button's object shown. It does not make it usable again, since the blocked
            // state set above is separate from being active.
            SetState_RewardedButtons(true);
            // The reward text counts on from the battle's coins to the total with the video's.
            StopRoutine("CountReward_CR");
            // With 28 coins from the battle and an offer of 128, the text runs from 28 to 156.
            // Both amounts are already stored by then.
            StartRoutine("CountReward_CR", CountReward_CR(lastReward + offer, lastReward));
            if (audio_Manager) audio_Manager->Consumable();
            break;
        }
        case LastPressed_AdButton::EarnConsumableShop:
            SetConsumablesTexts();
            SetState_RewardedButtons(true);
            host::Prefs::Save();
            break;
        default: break;
    }
}

namespace {
// A bonus badge taken (dimmed, its tick shown) or not.
void SetBonusTaken(host::Button* b, bool taken, float alpha) {
    if (!b) return;
    SetButtonUsable(b, !taken, taken ? alpha : 1.0f);
    // The tick is the badge's first child, so child order in the layout matters; a badge without
    // children only changes its alpha and usability.
    if (b->transform().childCount() > 0) b->transform().GetChild(0)->gameObject().SetActive(taken);
}
}  // namespace

// The argument governs only the game-over button; the two badges come out the same for true and
// false.
void Ui_Manager::SetState_RewardedButtons(bool state) {
    if (gameOver_Gui.consumables_Btn) gameOver_Gui.consumables_Btn->gameObject().SetActive(state);
    // The bonus gold and troops are part of every campaign budget: both badges always show taken.
    SetBonusTaken(setUpArmy_Gui.bonusGold_Btn, true, setUpArmy_Gui.alphaAdButtons);
    SetBonusTaken(setUpArmy_Gui.bonusArmy_Btn, true, setUpArmy_Gui.alphaAdButtons);
}

// Undoes the dimming and blocking for a new round. It does not activate the game-over button's
// object, which is the part SetState_RewardedButtons controls.
void Ui_Manager::ResetAdButtons() {
    SetBonusTaken(setUpArmy_Gui.bonusGold_Btn, false, 1.0f);
    SetBonusTaken(setUpArmy_Gui.bonusArmy_Btn, false, 1.0f);
    SetButtonUsable(gameOver_Gui.consumables_Btn, true, 1.0f);
}

host::Routine Ui_Manager::FollowReward_CR() {
    co_await host::WaitForSeconds(0.5);
    SetConsumablesTexts();
}

// Hides the button first so that it cannot be pressed for a second grant, then stores coins and
// key together before the link is opened. The balance texts follow half a second later through
// FollowReward_CR.
void Ui_Manager::FollowReward(host::Button* button, const char* key, const char* url) {
    if (button) button->gameObject().SetActive(false);
    persistence::PlayerPrefs_Saves::SaveConsumables(shop_Gui.rewardSocialMedia);
    host::Prefs::SetInt(key, 0);
    host::Prefs::Save();
    OpenUrl("social", url);
    StartRoutine("SetConsumablesTexts", FollowReward_CR());
}

void Ui_Manager::LinkFacebookReward() {
    FollowReward(shop_Gui.facebookReward_Btn, "FacebookReward", facebookUrl.c_str());
}
void Ui_Manager::LinkTwitterReward() {
    FollowReward(shop_Gui.twitterReward_Btn, "TwitterReward", twitterUrl.c_str());
}

// One flash from white to red and back, 0.15 seconds each way on unscaled time. The image is used
// across frames without a check, so it must be non-null, as FailBuy ensures, and stay alive until
// the end.
host::Routine Ui_Manager::FailBuy_CR(host::Image* image) {
    constexpr float kHalf = 0.15f;
    for (int leg = 0; leg < 2; ++leg) {
        const host::Color from = leg == 0 ? host::Color::white() : host::Color::red();
        const host::Color to = leg == 0 ? host::Color::red() : host::Color::white();
        float t = 0;
        while (t < 1) {
            // Clamping makes each leg end exactly on its target colour. A frame of 0.03 seconds
            // moves t by 0.2, so a leg takes about five frames.
            t = host::Mathf::Clamp01(t + host::Time::unscaledDeltaTime() / kHalf);
            image->color = host::Color::Lerp(from, to, t);
            co_await host::NextFrame();
        }
    }
    image->color = host::Color::white();
}

void Ui_Manager::FailBuy(host::Image* tempImage) {
    if (!tempImage) return;
    // Not stopped first: two quick presses run two flashes, the later one ends on white too.
    StartRoutine("FailBuy_CR", FailBuy_CR(tempImage));
}

}  // namespace game
