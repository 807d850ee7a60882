#pragma once
// What the online connection and its messages call on the screen manager and the level
// manager. The screen manager and the level manager implement it in the game; the online set-up
// flow (MultiplayerSetup) implements it without any screen, for tests and headless play.
#include <string>

#include "game/common/GameTypes.h"

namespace game {

class MultiplayerScreens {
public:
    virtual ~MultiplayerScreens() = default;

    // --- screen manager: the connection's overlay and pop-ups ---
    virtual void OpenConnectScreen() = 0;
    virtual void CloseConnectScreen() = 0;
    // "Update found!" / "Server is down" / "Unknown error" (each also closes the overlay).
    virtual void UpdateRequiredPopUp() = 0;
    virtual void ServerDownPopUp() = 0;
    virtual void UnknownErrorPopUp() = 0;
    virtual void ShowToast(const std::string& text) = 0;
    // The match start is under way: a lost connection is ignored from now on.
    virtual bool MultiplayerStarted() const = 0;
    // The connection dropped before the start: back to the main menu.
    virtual void Disconnected() = 0;

    // --- screen manager: the set-up phase ---
    virtual void OpenMultiplayerSetupArmy(const std::string& playerName, const std::string& enemyName) = 0;
    virtual void MultiplayerSetTime(int time) = 0;
    virtual void MultiplayerEnemyReady() = 0;
    virtual void MultiplayerEnemyClearAmy() = 0;

    // --- level manager: the opponent's (already mirrored) changes to the enemy grid ---
    virtual void AddEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) = 0;
    virtual void RemoveEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) = 0;
};

}  // namespace game
