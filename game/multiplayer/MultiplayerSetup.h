#pragma once
// The online match from the player's side, up to the start of the battle, as plain state: the
// lobby's connect and cancel, the wait for an opponent, the shared set-up under the server's
// countdown (the player's grid and the mirrored enemy grid with both budgets), the ready
// handshake, the two-second start wait and every way back to the menu.
//
// The screen manager and the level manager own these steps in the game; this record holds the
// same rules without screens, so that the flow runs headless (tests, the headless online
// client) and the screens only have to show it. Times advance through Advance(seconds).
#include <functional>
#include <string>
#include <vector>

#include "game/armies/ButtonArmyValues.h"
#include "game/multiplayer/MultiplayerScreens.h"

namespace game {

class ConnectionScreen;
class MultiplayerController;

class MultiplayerSetup : public MultiplayerScreens {
public:
    enum class Screen { MainMenu, Lobby, SetUp, Battle };

    // --- wiring ---
    ConnectionScreen* connectionScreen = nullptr;
    MultiplayerController* multiplayerController = nullptr;
    std::function<int(Army)> priceOf;  // the catalogue's placement price of a kind
    std::function<void()> startGame;   // the match flow's start of the battle

    // --- what the screens show ---
    Screen screen = Screen::MainMenu;
    bool loadingPanel = false;  // the connecting overlay
    std::string popUpTitle, popUpDescription;
    std::vector<std::string> toasts;
    std::string message;  // the set-up screen's message line
    std::string timer_Txt;
    float timer_Img = 0.0f;  // fill amount
    bool PlayerReadyMulti = false, EnemyReadyMulti = false;
    bool controlsInteractable = true;  // troop picker, placement buttons, start and reset
    std::string multi_player_Txt, multi_enemy_Txt;

    // --- the screen manager's online state ---
    bool isPlayerReady = false, isEnemyReady = false, multiplayerStarted = false;
    std::string playerName = "Player", enemyName = "Player";

    // --- the level manager's online budgets and grids ---
    int userAvailableGold = 3000, enemyAvailableGold = 3000;
    int tempUserAvailableGold = 0, tempEnemyAvailableGold = 0;
    std::vector<ButtonArmyValues> ButtonsPlayerValues, ButtonsEnemyValues;

    // `sides`: columns and rows of a quad, as the level manager's grid is authored.
    explicit MultiplayerSetup(int sides = 8);
    int sides = 8;

    // Lobby
    void OpenMultiplayerConnect();
    void ReadyPressed();
    void CancelPressed();
    // Set-up: the player's own grid
    bool PlaceTroop(int quadID, Army army, int column, int row);
    bool RemoveTroop(int quadID, int column, int row);
    void ResetArmy();
    void StartPressed();
    void BackPressed();
    void MultiplayerPlayerReady();
    void ResetReadyMultiplayer();
    void ReadyMultiplayer();
    // The start routine's wait; the start transition's midpoint closes the set-up panel.
    void Advance(double seconds);
    void CloseSetUpPanel();
    void ResetGoldMultiplayer();
    bool StartWaitRunning() const { return startWaitLeft_ >= 0.0; }
    // The enemy army as the battle spawns it: (quad, column, row, kind) of every occupied cell.
    std::vector<ButtonArmyValues> Occupied(const std::vector<ButtonArmyValues>& grid) const;

    // MultiplayerScreens
    void OpenConnectScreen() override { loadingPanel = true; }
    void CloseConnectScreen() override { loadingPanel = false; }
    void UpdateRequiredPopUp() override;
    void ServerDownPopUp() override;
    void UnknownErrorPopUp() override;
    void ShowToast(const std::string& text) override { toasts.push_back(text); }
    bool MultiplayerStarted() const override { return multiplayerStarted; }
    void Disconnected() override;
    void OpenMultiplayerSetupArmy(const std::string& player, const std::string& enemy) override;
    void MultiplayerSetTime(int time) override;
    void MultiplayerEnemyReady() override;
    void MultiplayerEnemyClearAmy() override;
    void AddEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) override;
    void RemoveEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) override;

private:
    void PopUp(const char* title, const char* description);
    ButtonArmyValues* FindCell(std::vector<ButtonArmyValues>& grid, int quadID, int column, int row);
    int Price(Army army) const { return priceOf ? priceOf(army) : 0; }
    double startWaitLeft_ = -1.0;
};

}  // namespace game
