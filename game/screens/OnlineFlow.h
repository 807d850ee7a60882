#pragma once
// The online match on the game's screens: the lobby (name, wins, coins, find an opponent), the
// connecting overlay while the connection runs and the opponent is awaited, the shared set-up
// on the set-up screen (the player's placements sent, the opponent's drawn mirrored on the enemy
// grid with its budget, the server's countdown, the ready handshake), the two-second start wait,
// the room's battle, and every way back: a refusal's pop-up on the lobby, a lost connection or a
// vanished opponent back to the main menu.
//
// It sits on the screen manager's object beside ConnectionScreen, which delivers the client's
// events every frame; the screen manager hands it the online steps of its own flow through
// OnlineHooks, and the set-up screen's press rule sends each change through
// MultiplayerController.
//
// The same battle on both devices: the room hands both players one seed. Both build the battle
// the same way round (the lower server id is the blue side; see OnlineBattle.h), so the player
// with the higher id watches its own army as the red side, and its result is read the other
// way round.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/armies/ButtonArmyValues.h"
#include "game/multiplayer/ConnectionScreen.h"
#include "game/multiplayer/MessageHandler.h"
#include "game/multiplayer/MultiplayerController.h"
#include "game/multiplayer/MultiplayerScreens.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui_Manager.h"
#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace host {
class InputField;
class Image;
}  // namespace host

namespace game {

class Level_Manager;
class SetUpScreen;

// The lobby screen.
struct MultiplayerConnect_Gui : ScreenRecord {
    host::GameObject* loadingPanel = nullptr;  // the connecting overlay
    host::Button* ready_Btn = nullptr;
    host::Button* cancel_Btn = nullptr;
    host::Button* back_Btn = nullptr;
    host::InputField* userNameInput = nullptr;
    host::Text* consumables_Txt = nullptr;
    host::Text* wins_Txt = nullptr;
    // The daily reward (the screen manager's, game/screens/Ui_Manager_Daily.cpp): the count-down
    // view, the how-to-earn view with one star per win needed, its attention marker and button.
    host::GameObject* counterPanel = nullptr;
    host::GameObject* infoPanel = nullptr;
    host::GameObject* exclamationImg = nullptr;
    host::Button* dailyReward_Btn = nullptr;
    std::vector<host::Image*> StarImages;
    std::shared_ptr<host::Sprite> star_On, star_Off;
    host::Text* dailyRewardWait_Txt = nullptr;
    void Bind(ScreenLoad& s);
};

// The set-up screen's online strip: both names with their budgets and ready markers, the countdown.
struct SetUpOnline_Gui {
    host::GameObject* root = nullptr;
    host::Text* timer_Txt = nullptr;
    host::Image* timer_Img = nullptr;
    host::GameObject* PlayerReadyMulti = nullptr;
    host::GameObject* EnemyReadyMulti = nullptr;
    host::Image* playerNameBG = nullptr;
    host::Image* enemyNameBG = nullptr;
    host::Text* multi_player_Txt = nullptr;
    host::Text* multi_enemy_Txt = nullptr;
    host::Text* playerGold_Txt = nullptr;
    host::Text* enemyGold_Txt = nullptr;
    void Bind(ScreenLoad& s);
};

class OnlineFlow : public host::Component, public MultiplayerScreens, public OnlineHooks {
public:
    Ui_Manager* ui = nullptr;
    Level_Manager* level_Manager = nullptr;
    SetUpScreen* setUpScreen = nullptr;
    ConnectionScreen* connectionScreen = nullptr;
    MessageHandler messageHandler;
    MultiplayerController multiplayerController;
    MultiplayerConnect_Gui multiplayerConnect_Gui;
    SetUpOnline_Gui setUpOnline_Gui;

    // Each side's budget for an online match, and what is left of it (the player's is the level
    // manager's tempUserAvailableGold, which the press rule charges).
    int userAvailableGold = 3000, enemyAvailableGold = 3000;
    int tempEnemyAvailableGold = 3000;
    bool isPlayerReady = false, isEnemyReady = false, multiplayerStarted = false;

    struct BattleReport {
        uint64_t seed = 0;
        bool blue = false;
        BattleResult forMe = BattleResult::Draw;
        uint64_t hash = 0;
    };
    std::vector<BattleReport> battles;  // every online battle ended, in order

    // Loads the lobby under the root canvas and binds the set-up screen's online strip; false
    // with `errors` when a layout is missing or broken.
    bool LoadScreens(std::vector<std::string>& errors);

    void Start() override;
    void Update() override;

    // --- lobby ---
    void OpenMultiplayerConnect();
    void OpenMultiplayerConnectInstantly();
    void InitUserName();
    void SetUserName();
    void ReadyPressed();
    void CancelPressed();
    void ResetGoldMultiplayer();
    void ResetPlayerGoldMultiplayer();
    void ResetEnemyGoldMultiplayer() { tempEnemyAvailableGold = enemyAvailableGold; }

    // --- set-up ---
    void ReadyMultiplayer();
    void ResetReadyMultiplayer();
    void CloseSetUpArmyPanel();

    // OnlineHooks
    void CheckCanPlayMultiplayer() override;
    void CloseMultiplayerConnect() override;
    void MultiplayerPlayerReady() override;
    void ResetArmyMultiplayer() override;
    void LeaveSetUp() override;
    bool StartOnlineBattle() override;
    void Restart_GameMode() override;
    BattleResult ForPlayer(BattleResult result) override;

    // MultiplayerScreens
    void OpenConnectScreen() override;
    void CloseConnectScreen() override;
    void UpdateRequiredPopUp() override;
    void ServerDownPopUp() override;
    void UnknownErrorPopUp() override;
    void ShowToast(const std::string& text) override;
    bool MultiplayerStarted() const override { return multiplayerStarted; }
    void Disconnected() override;
    void OpenMultiplayerSetupArmy(const std::string& playerName, const std::string& enemyName) override;
    void MultiplayerSetTime(int time) override;
    void MultiplayerEnemyReady() override;
    void MultiplayerEnemyClearAmy() override;
    void AddEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) override;
    void RemoveEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) override;

private:
    void RefreshLobby();
    host::Routine MultiplayerStartGame();
    void StartMultiplayerGame();
    void PopUp(const char* title, const char* description);
    void SetControlsInteractable(bool state);
    void RefreshSetUpTexts();
    void SetNamePlates(bool playerReady, bool enemyReady);
    ButtonArmyValues* FindEnemyCell(int quadID, int column, int row);
    bool Online() const;

    bool iAmBlue_ = true;
    bool battleRunning_ = false;
    size_t recordsAtStart_ = 0;  // the battle records the menu had when this battle began
    uint64_t battleSeed_ = 0;
};

}  // namespace game
