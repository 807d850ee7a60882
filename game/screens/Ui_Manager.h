#pragma once
// The screen manager of the main scene (tag "Ui_Manager"): every screen's record, which
// screen has the input (`whichGuiIsOpen`), the wiring of every button to its action, the
// fades between screens, the start-up loading overlay, the back key, and the match flow
// from the set-up screen into a battle and out again.
//
// Screens are authored layout files (see ScreenLayout.h), loaded under the root canvas by
// LoadScreens() before the scene starts. Adding a screen: write content/Ui/<Name>.json, add
// its record (Screens.h) with a Bind that takes its controls by name, load and bind it in
// LoadScreens, wire its controls in CanvasInitialize and, if it is a full screen, give it a
// `WhichGuiIsOpen` value, a fade pair and a line of the back key.
//
// Fades. A screen change that is not instant is a routine: the overlay fades in over D
// seconds (game time), the swap step runs under the full overlay, the overlay fades out over
// D and the end step names the screen that now has the input. While a fade runs,
// `whichGuiIsOpen` is `Between`, so the back key does nothing. Each entry operation restarts
// its own routine by name.
//
// Hooks for the screens built on this one: `onOpenSetUpArmy` runs in the swap step that shows
// the set-up screen (fill the grids, show the level), `onStartBattle` replaces the spawning
// of the two armies when set (the set-up screen's own armies).
#include <functional>
#include <string>
#include <vector>

#include "game/cameras/BattleCameras.h"
#include "game/battle/BattleSession.h"
#include "game/common/GameTypes.h"
#include "game/persistence/DateTime.h"
#include "game/screens/Screens.h"
#include "game/services/BattleCode.h"
#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/tween/Tween.h"

namespace game {

class Level_Manager;
class GameController;
struct MultiplayerConnect_Gui;
class AudioBattleManager;
class Shop_Manager;
namespace sound {
class Audio_Manager;
}
namespace persistence {
class PlayerPrefs_Players;
}

// The online match's steps that the screen manager hands on (game/screens/OnlineFlow): the
// lobby, the ready handshake, the shared battle and playing again. Null: no online play.
class OnlineHooks {
public:
    virtual ~OnlineHooks() = default;
    virtual void CheckCanPlayMultiplayer() = 0;  // the main menu's online button
    virtual void CloseMultiplayerConnect() = 0;  // the back key on the lobby
    virtual void MultiplayerPlayerReady() = 0;   // the start button online, the army checked
    virtual void ResetArmyMultiplayer() = 0;     // the clear button online, after the grid emptied
    virtual void LeaveSetUp() = 0;               // the set-up screen's back button online
    // The start transition's midpoint online: close the set-up panel (disconnect) and spawn the
    // room's battle; false leaves the spawn to the sandbox's rule.
    virtual bool StartOnlineBattle() = 0;
    virtual void Restart_GameMode() = 0;         // play again online: back to the lobby, search
    // The controller's result (its blue side's) as this player's.
    virtual BattleResult ForPlayer(BattleResult result) = 0;
};

class Ui_Manager : public host::Component {
public:
    // --- authored references ---
    Level_Manager* level_Manager = nullptr;
    GameController* gc = nullptr;
    sound::Audio_Manager* audio_Manager = nullptr;
    AudioBattleManager* audioBattleManager = nullptr;
    // The root of every screen. Without it (a battle watched on its own, with no screens) the
    // manager only answers the battle's calls and changes nothing.
    host::GameObject* Canvas = nullptr;
    BattleCameras* battleCameras = nullptr;  // the camera modes and their switch
    // The pages the buttons open (settings of the build): the store's rating page, the game's
    // two social pages and the privacy policy.
    std::string rateUrl = "https://skirmora.example/rate";
    std::string facebookUrl = "https://skirmora.example/social/1";
    std::string twitterUrl = "https://skirmora.example/social/2";
    std::string privacyUrl = "https://skirmora.example/privacy";
    Shop_Manager* shop_Manager = nullptr;
    persistence::PlayerPrefs_Players* playerPrefs_Players = nullptr;  // the shop's troop list

    // --- screens ---
    Main_Gui main_Gui;
    Settings_Gui settings_Gui;
    LevelStats_Gui levelStats_Gui;
    SetUpArmy_Gui setUpArmy_Gui;
    Game_Gui game_Gui;
    Shop_Gui shop_Gui;
    GameOver_Gui gameOver_Gui;
    Pause_Gui pause_Gui;
    Message_Gui message_Gui;
    RateInfo_Gui rateInfo_Gui;
    ToastCustom_Gui toastCustom_Gui;
    Animation_Gui animation_Gui;
    Loading_Gui loading_Gui;
    Achievements_Gui achievements_Gui;

    // --- state ---
    WhichGuiIsOpen whichGuiIsOpen = WhichGuiIsOpen::CanQuit;
    Custom_CameraType currentCamera = Custom_CameraType::Best;
    Custom_CameraType lastCamera = Custom_CameraType::Best;
    std::string playerName = "Player";
    std::string enemyName = "Player";
    bool canRate = false;
    float time = 0.2f;
    std::vector<host::Image*> ResultImages;
    // Interface rectangles made square at start (the smaller side wins): round icons and
    // pictures that must not be stretched whatever the layout gives them.
    std::vector<host::RectTransform*> AspectRatioRects;
    int lastReward = 0;   // coins granted at the last battle end
    int finalReward = 0;  // the last battle's video offer
    LastPressed_AdButton Last_AdButton = LastPressed_AdButton::EarnConsumableGameOver;
    // Every layout, art and key error met while loading the screens; the game does not start
    // with any.
    std::vector<std::string> loadErrors;
    // Screens that took the input, in order (what headless play reports).
    std::vector<std::string> visited;
    // Battles ended and their results (headless play's report).
    std::vector<BattleResult> results;

    std::function<void()> onOpenSetUpArmy;
    std::function<void()> onStartBattle;
    OnlineHooks* online = nullptr;
    // Pauses or resumes the battle for the pause screen (the battle watch's time controls:
    // still frames, so the battle goes on exactly as unpaused). Unset: the time scale is 0.
    std::function<void(bool paused)> onPauseBattle;
    // Runs as a battle is left (the menu, playing again, the next level, watching it again),
    // just before the battle controller resets its units: what the battle's aids added goes
    // with it (the summoned units, the summon button's rest).
    std::function<void()> onLeaveBattle;

    // Each battle is dealt from its own seed (the next of `nextBattleSeed`, or an online room's
    // seed); "Watch again" deals the last one's seed once more, for the identical battle, which
    // grants no second reward.
    uint64_t battleSeed = 0;
    uint64_t nextBattleSeed = 1;
    bool watchingAgain = false;
    // A shared battle chosen to be played next (the sandbox's code box): dealt as its code has
    // it, from its seed, its cells in their order, on its look, with its aids.
    bool codeChosen = false;
    BattleCode chosenBattle;

    static void Describe(host::TypeBuilder<Ui_Manager>& t);
    // Loads every screen's layout under `Canvas` and binds its record; false when any failed.
    bool LoadScreens();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // --- navigation (screen manager) ---
    void SetWhichGuiIsOpen(WhichGuiIsOpen guiIsOpen);
    void Loading();
    void CanvasInitialize();
    void InitValues() {}
    void SetAspectRatioRects();
    static void SetAspectRatioSize(host::RectTransform* tempRect);
    void ResetSettingsPanels();
    void OpenSetUpArmy();
    void CloseSetUpArmy();
    void OpenSettings();
    void CloseSettings();
    void OpenShop();
    void CloseShop();
    void Android_BackButton();
    // Pop-ups shown over a screen (the achievements, a two-button pop-up, the statistics, the
    // battle-code box) that the back key closes before it answers for the screen beneath. Each
    // closes its pop-up and returns true when it was open; the last added is asked first.
    std::vector<std::function<bool()>> backClosesFirst;

    // --- match flow ---
    void StartGame();
    void StartGameMode();
    // From the game-over screen: the battle just watched, once more from its seed.
    void WatchAgain();
    void Pause();
    void Resume();
    void MainMenu();
    // The battle left: `onLeaveBattle`, then the battle controller's reset.
    void LeaveBattle();
    void Menu_GameMode();
    void Restart();
    void Restart_GameMode();
    void PlayFirstIncompleteLevel();
    // The set-up screen's level steps (its press-and-hold buttons): one level on or back, the
    // grid emptied and the level shown as PlayFirstIncompleteLevel shows it (a level not yet
    // open may be looked at, not set up).
    void NextLevel();
    void PreviousLevel();
    void GameOverBegin();
    void GameOverEnd();
    void SaveGameOver(BattleResult tempResult);
    void SetGameOver(BattleResult tempResult);
    void SetConsumablesReward(BattleResult tempResult);
    void SetConsumablesTexts();
    // --- rewards (videos, follow rewards) ---
    // The game-over video button: a rewarded video, then RewardedCompleted.
    void AdLogic();
    void RewardedCompleted();
    void SetState_RewardedButtons(bool state);
    void ResetAdButtons();
    void IsRewardedVideo_Available() { SetState_RewardedButtons(true); }
    void CacheAds() {}
    void LinkFacebookReward();
    void LinkTwitterReward();
    // The set-up screen's gold for a video: 300 more gold for the level, the tip, the
    // not-enough-gold notice (`NoMoneyTips`, when authored) hidden.
    void GetMoney();
    host::GameObject* NoMoneyTips = nullptr;

    // --- daily reward of the online lobby (Ui_Manager_Daily.cpp) ---
    // Five online wins counted while the how-to-earn view shows unlock 500 coins; once they are
    // collected a count-down runs to 24 hours after that day's midnight, then the how-to-earn
    // view comes back with no stars. The lobby's record is the online flow's.
    MultiplayerConnect_Gui* multiplayerConnect_Gui = nullptr;
    persistence::DateTime referenceTime, currentDate;
    int64_t difference = 0;  // seconds from referenceTime to currentDate
    // Local time now (the device's clock; tests set their own).
    std::function<persistence::DateTime()> clock = [] { return persistence::DateTime::Now(); };
    int dailyReward = 500;
    int dailyWinsNeeded = 5;
    void SetDateTimeVariables();
    void SetStarImages();
    void SetDailyRewardPanels();
    void SetDailyReward_Btn();
    void GetDailyReward();
    void SetRewardPanels(bool state);
    void SetCounterTimeText();
    // After an online win, counted only while the how-to-earn view shows.
    void CheckAddDailyWinMultiplayer();
    // The game-over share button: the result's picture saved to a file and the share text
    // (with the battle's code) shown and logged.
    void ShareResult();
    // The battle about to start, as a code for sharing (lastBattle, lastBattleCode); the aids it
    // was given are added at its game over.
    void RememberBattle();
    BattleCode lastBattle;
    bool lastFromCode = false;  // the last battle was a chosen code's
    std::string lastBattleCode;
    // Each battle as it ended (taken at the end of its game-over frame), with the state hash its
    // code's replay gives too.
    std::vector<BattleRecord> battleRecords;
    std::string lastShareText;
    std::string shareText = "I just passed level SCORE_HERE on Skirmora! That was so cool! ";
    // The refusal flash of a locked kind's picture: white to red and back over 0.3 s.
    void FailBuy(host::Image* tempImage);
    // The set-up screen's level, gold and army texts.
    void SetAvailableTexts();
    // Fills the player's grid for the current level: the enemy's troops mirrored, then more of
    // the cheapest of them while the level's gold and slots allow (the set-up screen's quick
    // start).
    void QuickArmy();
    void ResetPlayerButtons();
    // The level's budgets again, less the troops on the player's grid, and the kinds' counters
    // recounted: after anything that fills or empties the grid other than a press.
    void ChargePlayerArmy();
    // Empties the player's grid and gives its gold and slots back (the set-up screen's clear).
    void ClearPlayerArmy();
    // The start button: the start check, then the battle or the refusal's notice.
    void StartPressed();

    // --- settings and information panels ---
    void InitToggles();
    void SettingPanel();
    void TutorialPanel();
    void LevelstatsPanel();
    void HandleMusic(bool status);
    void HandleSound(bool status);
    void SwitchLanguage();
    void SetLevelsStats();
    void LevelStats_Initialize();
    void Rate();
    void OpenRatePopUp(int Level);
    void OpenRateInfoPanel(const std::string& title, const std::string& descr);
    void CloseRateInfoPanel();
    void MessagePopUp();
    // The achievements list (no platform service in this build) and its closing.
    void ShowAchievements();
    void CloseAchievements();
    // After a won campaign level: the achievements that `before` -> now completed levels earned.
    void Synchronize(int before);
    void OpenToast(const std::string& message);
    void CloseToast();
    void OpenMessage(const std::string& message);
    void CloseMessage();
    void LinkFacebook();
    void LinkTwitter();
    void SetCrossPromotionState(bool state);

    // A screen change as a fade routine by name (see the note above).
    void RestartFade(const char* name, float duration, std::function<void()> swap, std::function<void()> end,
                     bool setBetween = true);
    bool Online() const;

    // --- cameras ---
    void ChangeCamera(Custom_CameraType type) {
        currentCamera = type;
        if (battleCameras) battleCameras->ChangeCamera(type);
    }
    void NextCamera();
    // Every battle starts in the overview, every camera at its start pose, no stick held.
    void CamerasToStart() {
        if (!battleCameras) return;
        ChangeCamera(Custom_CameraType::Best);
        battleCameras->ResetCameras();
    }

private:
    host::Routine Fade(float duration, bool setBetween, std::function<void()> swap, std::function<void()> end);
    host::Routine Loading_CR();
    host::Routine CountReward_CR(int32_t reward, int32_t from = 0);
    host::Routine FollowReward_CR();
    host::Routine FailBuy_CR(host::Image* image);
    host::Routine RecordBattle_CR();
    host::Routine SetDailyRewardPanels_CR();
    void FollowReward(host::Button* button, const char* key, const char* url);
    void Wire(host::Button* b, std::function<void()> action, bool click = true);
    void Click();
    void OpenUrl(const std::string& what, const std::string& url);
    void ApplyLanguageTexts();
    void ShowChosenLevel();
    unsigned languageSeen_ = 0;
    int uprightSeen_ = -1;  // the screen's shape last seen: 1 upright, 0 wide, -1 not yet
    bool started_ = false;
};

}  // namespace game
