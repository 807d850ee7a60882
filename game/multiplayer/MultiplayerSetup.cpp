/*
 * Runs the online set-up phase as plain state: lobby, connection overlay, troop placement, ready
 * handshake and the delayed battle start. Local placements change the player's grid and gold first
 * and are then sent through the controller, while the opponent's arrive through the screen
 * interface and change the enemy grid. Once both sides are ready a countdown starts, which Advance
 * must be called to run down. A negative startWaitLeft_ means that no start is pending.
 */
#include "game/multiplayer/MultiplayerSetup.h"

#include "game/multiplayer/ConnectionScreen.h"
#include "game/multiplayer/MultiplayerController.h"

namespace game {

namespace {
// The full set-up time, used both as the opening timer value and as the divisor for the timer
// image.
constexpr int kSetupSeconds = 80;
}  // namespace

MultiplayerSetup::MultiplayerSetup(int gridSides) : sides(gridSides) {
    FillGridCells(ButtonsPlayerValues, sides);
    FillGridCells(ButtonsEnemyValues, sides);
    ResetGoldMultiplayer();
}

// The temp amounts are what is left to spend in this set-up; the full amounts are only read, so
// they can be restored from here.
void MultiplayerSetup::ResetGoldMultiplayer() {
    tempUserAvailableGold = userAvailableGold;
    tempEnemyAvailableGold = enemyAvailableGold;
}

void MultiplayerSetup::OpenMultiplayerConnect() {
    screen = Screen::Lobby;
    loadingPanel = false;
    ResetGoldMultiplayer();
}

// Pop-up texts of the previous attempt are cleared before connecting, so whatever shows later
// belongs to this attempt.
void MultiplayerSetup::ReadyPressed() {
    popUpTitle.clear();
    popUpDescription.clear();
    if (connectionScreen) connectionScreen->Connect();
    loadingPanel = true;
}

void MultiplayerSetup::CancelPressed() {
    if (connectionScreen) connectionScreen->Abort();
    loadingPanel = false;
}

// Shared by the three connection pop-ups. It also takes down the loading panel that ReadyPressed
// put up.
void MultiplayerSetup::PopUp(const char* title, const char* description) {
    popUpTitle = title;
    popUpDescription = description;
    loadingPanel = false;
}

void MultiplayerSetup::UpdateRequiredPopUp() { PopUp("Update found!", "You need to update the app first!"); }
void MultiplayerSetup::ServerDownPopUp() {
    PopUp("Server is down", "The server is down for maintenance.\nPlease try again later.");
}
void MultiplayerSetup::UnknownErrorPopUp() {
    PopUp("Unknown error", "Please check your internet connection or try again later.");
}

// Cancels a pending start as well, so a later Advance cannot open a battle from the main menu.
void MultiplayerSetup::Disconnected() {
    if (connectionScreen) connectionScreen->Disconnect();
    startWaitLeft_ = -1.0;
    isPlayerReady = isEnemyReady = multiplayerStarted = false;
    loadingPanel = false;
    screen = Screen::MainMenu;
}

// Prepares a fresh set-up for both players: full timer, empty grids, full gold and unlocked
// controls.
void MultiplayerSetup::OpenMultiplayerSetupArmy(const std::string& player, const std::string& enemy) {
    MultiplayerSetTime(kSetupSeconds);
    loadingPanel = false;
    playerName = player;
    enemyName = enemy;
    multi_player_Txt = player;
    multi_enemy_Txt = enemy;
    for (ButtonArmyValues& c : ButtonsPlayerValues) c.Clear();
    for (ButtonArmyValues& c : ButtonsEnemyValues) c.Clear();
    ResetGoldMultiplayer();
    screen = Screen::SetUp;
    ResetReadyMultiplayer();
}

void MultiplayerSetup::MultiplayerSetTime(int time) {
    timer_Txt = std::to_string(time);
    // Gives the elapsed share of the set-up time: 80 seconds left gives 0, 20 left gives 60 / 80 =
    // 0.75, and 0 left gives 1.
    timer_Img = static_cast<float>(kSetupSeconds - time) / kSetupSeconds;
    if (time == 0) {
        // Time is up: both sides are made ready, the player even with an empty grid.
        MultiplayerPlayerReady();
        MultiplayerEnemyReady();
    }
}

void MultiplayerSetup::ReadyMultiplayer() { controlsInteractable = false; }

void MultiplayerSetup::ResetReadyMultiplayer() {
    controlsInteractable = true;
    PlayerReadyMulti = EnemyReadyMulti = false;
}

// The early return makes repeated calls harmless: ready is sent once and the countdown is not
// restarted. This matters when time runs out after the player has already pressed start.
void MultiplayerSetup::MultiplayerPlayerReady() {
    if (isPlayerReady) return;
    ReadyMultiplayer();
    isPlayerReady = true;
    PlayerReadyMulti = true;
    if (multiplayerController) multiplayerController->Send_Ready();
    // Whichever side becomes ready second starts the two-second wait; MultiplayerEnemyReady holds
    // the same check for the other order.
    if (isEnemyReady) {
        multiplayerStarted = true;
        startWaitLeft_ = 2.0;
    }
}

void MultiplayerSetup::MultiplayerEnemyReady() {
    if (isEnemyReady) return;
    isEnemyReady = true;
    EnemyReadyMulti = true;
    if (isPlayerReady) {
        multiplayerStarted = true;
        startWaitLeft_ = 2.0;
    }
}

// Counts down by the time passed. From 2.0, four steps of 0.5 reach exactly 0.0, which is not
// above zero, so the fourth step starts the battle.
void MultiplayerSetup::Advance(double seconds) {
    if (startWaitLeft_ < 0.0) return;
    startWaitLeft_ -= seconds;
    if (startWaitLeft_ > 0.0) return;
    // Marked as not pending before startGame runs, so the battle starts once per countdown.
    startWaitLeft_ = -1.0;
    // Closes the connection too, so the battle begins without it; the troop grids are not cleared
    // here.
    CloseSetUpPanel();
    screen = Screen::Battle;
    if (startGame) startGame();
}

void MultiplayerSetup::CloseSetUpPanel() {
    isPlayerReady = isEnemyReady = multiplayerStarted = false;
    if (connectionScreen) connectionScreen->Disconnect();
    message.clear();
}

void MultiplayerSetup::BackPressed() {
    // Leaving stops a pending start first, then closes the set-up (which disconnects).
    startWaitLeft_ = -1.0;
    CloseSetUpPanel();
    screen = Screen::Lobby;
}

// The returned pointer refers into the grid itself, so changes through it stick. It is null when
// no cell matches, which callers must check.
ButtonArmyValues* MultiplayerSetup::FindCell(std::vector<ButtonArmyValues>& grid, int quadID, int column, int row) {
    for (ButtonArmyValues& c : grid)
        if (static_cast<int>(c.quadID) == quadID && c.column == column && c.row == row) return &c;
    return nullptr;
}

// Places a troop only during set-up and before ready locks the controls. The cell must exist and
// be free, and a price equal to the remaining gold is still allowed.
bool MultiplayerSetup::PlaceTroop(int quadID, Army army, int column, int row) {
    if (screen != Screen::SetUp || !controlsInteractable) return false;
    ButtonArmyValues* c = FindCell(ButtonsPlayerValues, quadID, column, row);
    int price = Price(army);
    if (!c || c->IsOccupied() || price > tempUserAvailableGold) return false;
    c->ShowImage(true);
    c->armyValue = army;
    // Remembers the amount paid so that RemoveTroop refunds the same: with 100 gold and a price of
    // 30, 70 remain, and removal brings back 100.
    c->returnMoney = price;
    tempUserAvailableGold -= price;
    if (multiplayerController)
        multiplayerController->SomeMethod(quadID, static_cast<int>(army), column, row, true);
    return true;
}

bool MultiplayerSetup::RemoveTroop(int quadID, int column, int row) {
    if (screen != Screen::SetUp || !controlsInteractable) return false;
    ButtonArmyValues* c = FindCell(ButtonsPlayerValues, quadID, column, row);
    if (!c || !c->IsOccupied()) return false;
    // The army and the refund are read before Clear empties the cell, as the removal message still
    // needs the army.
    Army army = c->armyValue;
    tempUserAvailableGold += c->returnMoney;
    c->Clear();
    if (multiplayerController)
        multiplayerController->SomeMethod(quadID, static_cast<int>(army), column, row, false);
    return true;
}

void MultiplayerSetup::ResetArmy() {
    if (screen != Screen::SetUp || !controlsInteractable) return;
    for (ButtonArmyValues& c : ButtonsPlayerValues) c.Clear();
    // Clearing the whole grid gives back the full gold, so there is no need to add up single
    // refunds. One clear message replaces a removal per troop.
    tempUserAvailableGold = userAvailableGold;
    if (multiplayerController) multiplayerController->Send_ClearArmy();
}

void MultiplayerSetup::StartPressed() {
    if (screen != Screen::SetUp || !controlsInteractable) return;
    // An empty grid is refused only for a button press; when the time runs out, MultiplayerSetTime
    // calls MultiplayerPlayerReady directly.
    if (Occupied(ButtonsPlayerValues).empty()) {
        message = "Add Some Troops First!";
        return;
    }
    MultiplayerPlayerReady();
}

void MultiplayerSetup::MultiplayerEnemyClearAmy() {
    for (ButtonArmyValues& c : ButtonsEnemyValues) c.Clear();
    tempEnemyAvailableGold = enemyAvailableGold;
}

// Expects a column that is already mirrored. A position outside the grid is ignored and costs the
// enemy nothing.
void MultiplayerSetup::AddEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) {
    ButtonArmyValues* c = FindCell(ButtonsEnemyValues, quadID, column, row);
    if (!c) return;
    int price = Price(army);
    c->ShowImage(true);
    c->armyValue = army;
    c->returnMoney = price;
    tempEnemyAvailableGold -= price;
}

void MultiplayerSetup::RemoveEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) {
    ButtonArmyValues* c = FindCell(ButtonsEnemyValues, quadID, column, row);
    if (!c) return;
    c->Clear();
    tempEnemyAvailableGold += Price(army);
}

// Returns copies, so changing the result leaves the grid alone. A cell counts only if it is marked
// occupied and also holds a real army.
std::vector<ButtonArmyValues> MultiplayerSetup::Occupied(const std::vector<ButtonArmyValues>& grid) const {
    std::vector<ButtonArmyValues> out;
    for (const ButtonArmyValues& c : grid)
        if (c.IsOccupied() && c.armyValue != Army::None) out.push_back(c);
    return out;
}

}  // namespace game
