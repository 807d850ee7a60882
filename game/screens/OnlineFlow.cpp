/*
 * Carries an online match from the lobby through army set-up to the battle and its recorded
 * result. Start links the connection, the message handler and the multiplayer controller to this
 * object; their events then call its methods, which change the grids, the budgets and the ready
 * flags. When both sides are ready a short routine starts the game. The room's seed and the
 * player's colour are copied on entering set-up, because the connection is closed before
 * StartOnlineBattle uses them to run the same battle on both devices. Most methods rely on ui,
 * level_Manager and connectionScreen being set.
 */
#include "game/screens/OnlineFlow.h"

#include <algorithm>

#include "game/armies/ArmyButton.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "game/multiplayer/NetworkUtils.h"
#include "game/multiplayer/OnlineBattle.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/Rewards.h"
#include "game/screens/SetUpScreen.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/World.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
// Both the countdown's starting value and the divisor of the timer picture, so the two cannot
// drift apart.
constexpr int kSetupSeconds = 80;
const host::Color kReadyBG{0.25f, 0.70f, 0.42f, 1.0f};
const host::Color kNormalBlueBG{0.18f, 0.44f, 0.82f, 1.0f};
const host::Color kNormalRedBG{0.78f, 0.27f, 0.23f, 1.0f};

void Show(host::GameObject* g, bool state) {
    if (g) g->SetActive(state);
}
void Interactable(host::Button* b, bool state) {
    if (b) b->interactable = state;
}
}  // namespace

void MultiplayerConnect_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    loadingPanel = s.Object("Safe/loadingPanel");
    ready_Btn = s.Get<host::Button>("Safe/Panel/ready_Btn", "Button");
    cancel_Btn = s.Get<host::Button>("Safe/loadingPanel/Box/cancel_Btn", "Button");
    back_Btn = s.Get<host::Button>("Safe/back_Btn", "Button");
    userNameInput = s.Get<host::InputField>("Safe/Panel/userNameInput", "InputField");
    consumables_Txt = s.Get<host::Text>("Safe/Coins/consumables_Txt", "Text");
    wins_Txt = s.Get<host::Text>("Safe/Panel/wins_Txt", "Text");
    const std::string daily = "Safe/DailyReward/";
    counterPanel = s.Object(daily + "counterPanel");
    infoPanel = s.Object(daily + "infoPanel");
    exclamationImg = s.Object(daily + "exclamationImg");
    dailyReward_Btn = s.Get<host::Button>(daily + "infoPanel/dailyReward_Btn", "Button");
    dailyRewardWait_Txt = s.Get<host::Text>(daily + "counterPanel/dailyRewardWait_Txt", "Text");
    // Emptied first, so that binding again does not list the same stars twice.
    StarImages.clear();
    for (int i = 1; i <= 5; ++i)
        if (host::Image* star = s.Get<host::Image>(daily + "infoPanel/Stars/Star" + std::to_string(i), "Image"))
            StarImages.push_back(star);
    // Both pictures are needed to draw any count of stars, so lacking either one is reported as an
    // error of this layout.
    star_On = host::Sprite::LoadAsset("Ui/Art/StarOn");
    star_Off = host::Sprite::LoadAsset("Ui/Art/StarOff");
    if (!star_On || !star_Off) s.Error("the daily reward's star pictures (Ui/Art/StarOn, StarOff) are missing");
}

void SetUpOnline_Gui::Bind(ScreenLoad& s) {
    // Everything stands under the strip over the board.
    const std::string at = "Safe/Board/Online/";
    // Drops the trailing slash of the prefix: "Safe/Board/Online/" names the children,
    // "Safe/Board/Online" the strip itself.
    root = s.Object(at.substr(0, at.size() - 1));
    timer_Txt = s.Get<host::Text>(at + "Timer/timer_Txt", "Text");
    timer_Img = s.Get<host::Image>(at + "Timer/timer_Img", "Image");
    // One pass for each side: the first fills the player's members and the second the enemy's,
    // from plates with the same inner structure.
    for (bool player : {true, false}) {
        const std::string plate = at + (player ? "playerNameBG" : "enemyNameBG");
        (player ? playerNameBG : enemyNameBG) = s.Get<host::Image>(plate, "Image");
        (player ? multi_player_Txt : multi_enemy_Txt) =
            s.Get<host::Text>(plate + (player ? "/multi_player_Txt" : "/multi_enemy_Txt"), "Text");
        (player ? playerGold_Txt : enemyGold_Txt) =
            s.Get<host::Text>(plate + (player ? "/playerGold_Txt" : "/enemyGold_Txt"), "Text");
        (player ? PlayerReadyMulti : EnemyReadyMulti) =
            s.Object(plate + (player ? "/PlayerReadyMulti" : "/EnemyReadyMulti"));
    }
}

bool OnlineFlow::LoadScreens(std::vector<std::string>& errors) {
    if (!ui || !ui->Canvas) {
        errors.push_back("OnlineFlow: no screen manager or root canvas");
        return false;
    }
    // The list may already hold messages from other parts of the build, so success is judged by
    // whether it grew here and not by whether it is empty.
    size_t before = errors.size();
    ScreenLoad lobby;
    lobby.file = "Ui/MultiplayerConnect.json";
    lobby.errors = &errors;
    lobby.root = ScreenLayouts::Load("Ui/MultiplayerConnect", &ui->Canvas->transform(), errors);
    if (lobby.root) {
        multiplayerConnect_Gui.Bind(lobby);
        ui->multiplayerConnect_Gui = &multiplayerConnect_Gui;
        // Loaded visible or not, the lobby starts hidden and is shown only by the two open
        // methods.
        multiplayerConnect_Gui.SetCanvas(false);
    }
    // The online strip is part of the set-up screen that already exists, so this wraps that canvas
    // in a ScreenLoad for the path lookups and loads nothing.
    if (ui->setUpArmy_Gui.thisCanvas) {
        ScreenLoad setUp;
        setUp.file = "Ui/SetUpArmy.json";
        setUp.errors = &errors;
        setUp.root = &ui->setUpArmy_Gui.thisCanvas->gameObject();
        setUpOnline_Gui.Bind(setUp);
    }
    return errors.size() == before;
}

bool OnlineFlow::Online() const { return level_Manager && level_Manager->gameMode == GameMode::Multiplayer; }

void OnlineFlow::Start() {
    // Without these three nothing is linked and ui->online is not set here.
    if (!ui || !level_Manager || !connectionScreen) {
        host::Log::Line("OnlineFlow: no screen manager, level manager or connection");
        return;
    }
    ui->online = this;
    connectionScreen->uimanager = this;
    connectionScreen->messageHandler = &messageHandler;
    messageHandler.multiplayerController = &multiplayerController;
    messageHandler.screens = this;
    multiplayerController.screens = this;
    multiplayerController.sides = level_Manager->sides;
    if (setUpScreen)
        setUpScreen->press.sendToOpponent = [this](QuadID q, Army a, int column, int row, bool added) {
            multiplayerController.SomeMethod(static_cast<int>(q), static_cast<int>(a), column, row, added);
        };
    // Opening the set-up screen online: the lobby goes, the controls open again.
    std::function<void()> open = ui->onOpenSetUpArmy;
    // The earlier hook is kept and called first, so whatever was installed on the set-up screen
    // before still runs. The copy is needed because the assignment replaces the original.
    ui->onOpenSetUpArmy = [this, open] {
        if (open) open();
        if (setUpOnline_Gui.root) setUpOnline_Gui.root->SetActive(Online());
        // The quick army fills the grid past the press rule, so it would never reach the opponent.
        if (ui->setUpArmy_Gui.quickArmy_Btn) ui->setUpArmy_Gui.quickArmy_Btn->gameObject().SetActive(!Online());
        // The online strip shows both budgets where the sandbox's totals stand.
        if (host::Text* t = ui->setUpArmy_Gui.armyBlueGold_Txt)
            if (host::Transform* totals = t->transform().parent()) totals->gameObject().SetActive(!Online());
        // The lines above run in both modes on purpose: a sandbox visit after an online match has
        // to hide the strip and bring back the quick army button and the totals. What follows is
        // for online set-up alone.
        if (!Online()) return;
        multiplayerConnect_Gui.SetCanvas(false);
        ResetReadyMultiplayer();
        RefreshSetUpTexts();
    };

    MultiplayerConnect_Gui& g = multiplayerConnect_Gui;
    auto wire = [this](host::Button* b, std::function<void()> action) {
        if (!b) return;
        // The listener owns its copy of the action, since it outlives this function. The audio
        // manager is looked up at the press, not at wiring.
        b->onClick.AddListener([this, action = std::move(action)] {
            action();
            if (ui->audio_Manager) ui->audio_Manager->MenuClick();
        });
    };
    wire(g.ready_Btn, [this] {
        // The connection takes the name straight from the field, so it uses what was typed even
        // when SetUserName then declines to save it.
        ReadyPressed();
        SetUserName();
    });
    wire(g.cancel_Btn, [this] { CancelPressed(); });
    wire(g.back_Btn, [this] {
        SetUserName();
        CloseMultiplayerConnect();
    });
    Show(g.loadingPanel, false);
    InitUserName();
    if (setUpOnline_Gui.root) setUpOnline_Gui.root->SetActive(false);
}

void OnlineFlow::Update() {
    // Budgets change with every placed or removed troop on either side, so the texts are simply
    // rewritten each frame while the screen is open.
    if (Online() && ui && ui->setUpArmy_Gui.isShown()) RefreshSetUpTexts();
    // The battle's own record, taken at the end of its game-over frame: the state both devices
    // (and a headless client, and a replay of the code) agree on, whenever this update runs.
    if (battleRunning_ && ui && ui->battleRecords.size() > recordsAtStart_ && level_Manager && level_Manager->gc &&
        level_Manager->gc->gameOverCalls > 0) {
        // If 3 records existed at the start, the fourth one opens this branch. Clearing the flag
        // keeps later frames from adding the same battle again.
        battleRunning_ = false;
        BattleReport r;
        r.seed = battleSeed_;
        r.blue = iAmBlue_;
        // The simulation names its winner by colour, which means opposite things on the two
        // devices; ForPlayer turns it into this player's result.
        r.forMe = ForPlayer(level_Manager->gc->firstGameOverResult);
        r.hash = ui->battleRecords.back().stateHash;
        battles.push_back(r);
        host::Log::Line("Online battle: " + std::string(BattleResultName(r.forMe)) + " seed " + std::to_string(r.seed) +
                        " hash " + std::to_string(r.hash));
    }
}

// ---------------------------------------------------------------- lobby

void OnlineFlow::CheckCanPlayMultiplayer() {
    // A negative saved value keeps the player out of online play, and the game mode stays as it
    // was.
    if (persistence::PlayerPrefs_Saves::LoadLevelsCompleted() < 0) return;
    level_Manager->gameMode = GameMode::Multiplayer;
    OpenMultiplayerConnect();
    ResetGoldMultiplayer();
}

// The lobby's balance, wins and daily reward as they stand, each time it opens.
void OnlineFlow::RefreshLobby() {
    MultiplayerConnect_Gui& g = multiplayerConnect_Gui;
    if (g.consumables_Txt) g.consumables_Txt->text = std::to_string(persistence::PlayerPrefs_Saves::LoadConsumables());
    if (g.wins_Txt) g.wins_Txt->text = WithNumber(Tr("online.wins"), persistence::PlayerPrefs_Saves::LoadMultiplayerWins());
    ui->SetStarImages();
    ui->SetDailyReward_Btn();
}

// The lobby is refreshed before the fade, so it already shows current numbers when its canvas
// appears. The first callback swaps the canvases, the second records the lobby as the open screen.
void OnlineFlow::OpenMultiplayerConnect() {
    RefreshLobby();
    ui->RestartFade(
        "OpenMultiplayerConnect_CR", 0.25f,
        [this] {
            ui->main_Gui.SetCanvas(false);
            multiplayerConnect_Gui.SetCanvas(true);
        },
        [this] { ui->SetWhichGuiIsOpen(WhichGuiIsOpen::MultiplayerConnect_Gui); });
}

// The same change of screen without a fade. Restart_GameMode needs it: ReadyPressed follows at
// once and sets Between, which a fade's late callback would overwrite.
void OnlineFlow::OpenMultiplayerConnectInstantly() {
    RefreshLobby();
    ui->main_Gui.SetCanvas(false);
    multiplayerConnect_Gui.SetCanvas(true);
    ui->SetWhichGuiIsOpen(WhichGuiIsOpen::MultiplayerConnect_Gui);
}

void OnlineFlow::CloseMultiplayerConnect() {
    ui->RestartFade(
        "CloseMultiplayerConnect_CR", 0.25f,
        [this] {
            ui->main_Gui.SetCanvas(true);
            multiplayerConnect_Gui.SetCanvas(false);
        },
        [this] { ui->SetWhichGuiIsOpen(WhichGuiIsOpen::CanQuit); });
}

void OnlineFlow::InitUserName() {
    std::string saved = persistence::PlayerPrefs_Saves::LoadUsername();
    if (!saved.empty() && multiplayerConnect_Gui.userNameInput) multiplayerConnect_Gui.userNameInput->SetText(saved);
}

void OnlineFlow::SetUserName() {
    if (!multiplayerConnect_Gui.userNameInput) return;
    // The search only tells whether the text has a non-blank character; a name that passes is
    // saved exactly as typed, with any blanks around it.
    const std::string& typed = multiplayerConnect_Gui.userNameInput->text();
    size_t end = typed.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return;  // only blanks: nothing saved
    persistence::PlayerPrefs_Saves::SaveUserName(typed);
    host::Prefs::Save();
}

void OnlineFlow::ReadyPressed() {
    if (multiplayerConnect_Gui.userNameInput) connectionScreen->input = multiplayerConnect_Gui.userNameInput->text();
    connectionScreen->Connect();
    OpenConnectScreen();
    ui->SetWhichGuiIsOpen(WhichGuiIsOpen::Between);  // the back key does nothing while connecting
}

void OnlineFlow::CancelPressed() {
    // Undoes ReadyPressed: the attempt is aborted, the waiting panel closed and the back key given
    // back to the lobby.
    connectionScreen->Abort();
    CloseConnectScreen();
    ui->SetWhichGuiIsOpen(WhichGuiIsOpen::MultiplayerConnect_Gui);
}

void OnlineFlow::ResetGoldMultiplayer() {
    ResetPlayerGoldMultiplayer();
    ResetEnemyGoldMultiplayer();
}

// The player's budget lives in the level manager, where the placing of troops also uses it; the
// enemy's is kept in this object.
void OnlineFlow::ResetPlayerGoldMultiplayer() { level_Manager->tempUserAvailableGold = userAvailableGold; }

void OnlineFlow::OpenConnectScreen() { Show(multiplayerConnect_Gui.loadingPanel, true); }

void OnlineFlow::CloseConnectScreen() { Show(multiplayerConnect_Gui.loadingPanel, false); }

void OnlineFlow::PopUp(const char* title, const char* description) {
    // The waiting panel goes first, because each of these pop-ups means that the connection
    // attempt is over.
    CloseConnectScreen();
    ui->OpenRateInfoPanel(Tr(title), Tr(description));
    // The lobby stays open for another try.
    if (multiplayerConnect_Gui.isShown()) ui->SetWhichGuiIsOpen(WhichGuiIsOpen::MultiplayerConnect_Gui);
}

void OnlineFlow::UpdateRequiredPopUp() { PopUp("online.update.title", "online.update.text"); }
void OnlineFlow::ServerDownPopUp() { PopUp("online.down.title", "online.down.text"); }
void OnlineFlow::UnknownErrorPopUp() { PopUp("online.error.title", "online.error.text"); }

void OnlineFlow::ShowToast(const std::string& text) {
    // The connection speaks the game's English texts; the player reads them in their language.
    ui->OpenToast(text == "Opponent disconnected" ? Tr("online.opponentleft") : text);
}

void OnlineFlow::Disconnected() {
    connectionScreen->Disconnect();
    // A pending start would otherwise fire up to two seconds later and open a battle over the main
    // menu. The fades below are stopped for the same reason: their callbacks would show a screen
    // that was just closed.
    StopRoutine("MultiplayerStartGame");
    for (const char* fade : {"OpenSetUpArmy_CR", "OpenMultiplayerConnect_CR", "CloseMultiplayerConnect_CR"})
        ui->StopRoutine(fade);
    // Clears the ready flags and also disconnects once more, so Disconnect gets called twice on
    // this path.
    CloseSetUpArmyPanel();
    ui->setUpArmy_Gui.SetCanvas(false);
    ui->animation_Gui.SetCanvas(false);
    CloseConnectScreen();
    ui->game_Gui.SetCanvas(false);
    multiplayerConnect_Gui.SetCanvas(false);
    ui->main_Gui.SetCanvas(true);
    level_Manager->SetStartMenu(true);
    level_Manager->SetLevelDesign(LevelDesign::None);
    ui->SetWhichGuiIsOpen(WhichGuiIsOpen::CanQuit);
}

// ---------------------------------------------------------------- set-up

void OnlineFlow::OpenMultiplayerSetupArmy(const std::string& playerName, const std::string& enemyName) {
    // The room's battle, kept now: the connection closes before the battle begins.
    battleSeed_ = NetworkUtils::battleSeed;
    // The lower ID plays blue. With IDs 3 and 5, the first device computes 3 < 5 and is blue, the
    // other computes 5 < 3 and is red, so they agree without exchanging a message.
    iAmBlue_ = NetworkUtils::localPlayerID < NetworkUtils::opponentPlayerID;
    MultiplayerSetTime(kSetupSeconds);
    CloseConnectScreen();
    ui->playerName = playerName;
    ui->enemyName = enemyName;
    if (setUpOnline_Gui.multi_player_Txt) setUpOnline_Gui.multi_player_Txt->text = playerName;
    if (setUpOnline_Gui.multi_enemy_Txt) setUpOnline_Gui.multi_enemy_Txt->text = enemyName;
    // A fresh match: both grids empty, both budgets whole.
    level_Manager->EnsureGridCells();
    // The cells must exist before they can be emptied, hence the call above. Leftovers from the
    // sandbox or an earlier match would otherwise count as placed troops.
    level_Manager->ResetPlayerButtons();
    level_Manager->ResetEnemyButtons();
    ResetGoldMultiplayer();
    ui->OpenSetUpArmy();
}

void OnlineFlow::MultiplayerSetTime(int time) {
    if (setUpOnline_Gui.timer_Txt) setUpOnline_Gui.timer_Txt->text = std::to_string(time);
    // The picture fills as time runs out: 80 seconds left gives 0, 20 left gives 60 / 80 = 0.75,
    // and 0 left gives 1.
    if (setUpOnline_Gui.timer_Img)
        setUpOnline_Gui.timer_Img->fillAmount = static_cast<float>(kSetupSeconds - time) / kSetupSeconds;
    if (time == 0) {
        // Time is up: both sides are made ready, the player even with an empty grid.
        MultiplayerPlayerReady();
        // Whichever of the two calls completes the pair starts the game. If the opponent was ready
        // already, the line above started it and this one returns at its guard.
        MultiplayerEnemyReady();
    }
}

void OnlineFlow::SetControlsInteractable(bool state) {
    SetUpArmy_Gui& g = ui->setUpArmy_Gui;
    if (g.kindBar) g.kindBar->gameObject().SetActive(state);
    // Disabling the grid's button manager as well as the buttons freezes the army, so that what
    // the opponent was told stays true after Ready.
    if (g.playerPanel)
        if (ArmyButtonManager* m = g.playerPanel->GetComponent<ArmyButtonManager>()) m->SetEnabled(state);
    Interactable(g.startGame_Btn, state);
    Interactable(g.clear_Btn, state);
    Interactable(g.quickArmy_Btn, state);
}

void OnlineFlow::SetNamePlates(bool playerReady, bool enemyReady) {
    if (setUpOnline_Gui.playerNameBG) setUpOnline_Gui.playerNameBG->color = playerReady ? kReadyBG : kNormalBlueBG;
    if (setUpOnline_Gui.enemyNameBG) setUpOnline_Gui.enemyNameBG->color = enemyReady ? kReadyBG : kNormalRedBG;
}

void OnlineFlow::ReadyMultiplayer() { SetControlsInteractable(false); }

void OnlineFlow::ResetReadyMultiplayer() {
    // Needed for every new match, since the previous one ended with the controls locked by
    // ReadyMultiplayer.
    SetControlsInteractable(true);
    Show(setUpOnline_Gui.PlayerReadyMulti, false);
    Show(setUpOnline_Gui.EnemyReadyMulti, false);
    SetNamePlates(false, false);
}

void OnlineFlow::MultiplayerPlayerReady() {
    // The Ready button and the countdown can both lead here; the guard keeps the ready message
    // from being sent twice and the game from starting twice.
    if (isPlayerReady) return;
    ReadyMultiplayer();
    isPlayerReady = true;
    Show(setUpOnline_Gui.PlayerReadyMulti, true);
    multiplayerController.Send_Ready();
    SetNamePlates(true, isEnemyReady);
    // Checked last, after the message has gone out, since starting the battle closes the
    // connection.
    if (isEnemyReady) StartMultiplayerGame();
}

// The mirror of the player's method, with nothing to send. The side that becomes ready second
// triggers the start, so the order of the two does not matter.
void OnlineFlow::MultiplayerEnemyReady() {
    if (isEnemyReady) return;
    isEnemyReady = true;
    Show(setUpOnline_Gui.EnemyReadyMulti, true);
    SetNamePlates(isPlayerReady, true);
    if (isPlayerReady) StartMultiplayerGame();
}

void OnlineFlow::StartMultiplayerGame() {
    StopRoutine("MultiplayerStartGame");
    StartRoutine("MultiplayerStartGame", MultiplayerStartGame());
}

// The wait leaves both ready marks visible for a moment. Leaving set-up or a disconnect within
// these two seconds stops the routine before StartGame.
host::Routine OnlineFlow::MultiplayerStartGame() {
    multiplayerStarted = true;  // a lost connection is ignored from now on
    co_await host::WaitForSeconds(2.0);
    ui->StartGame();
}

void OnlineFlow::ResetArmyMultiplayer() {
    // The budget is restored before the texts are refreshed, so they can show the full amount.
    ResetPlayerGoldMultiplayer();
    multiplayerController.Send_ClearArmy();
    ui->SetAvailableTexts();
}

void OnlineFlow::LeaveSetUp() {
    // Stopped before the flags are cleared, so a countdown to the battle cannot carry on after the
    // player has left.
    StopRoutine("MultiplayerStartGame");
    CloseSetUpArmyPanel();
}

void OnlineFlow::CloseSetUpArmyPanel() {
    SetNamePlates(false, false);
    // All three flags fall together; a ready flag left over would make the next match start as
    // soon as one side was ready. This runs on leaving set-up and also when the battle begins.
    isPlayerReady = isEnemyReady = multiplayerStarted = false;
    connectionScreen->Disconnect();
    if (ui->message_Gui.isShown()) ui->CloseMessage();
}

void OnlineFlow::MultiplayerEnemyClearAmy() {
    level_Manager->ResetEnemyButtons();
    ResetEnemyGoldMultiplayer();
}

ButtonArmyValues* OnlineFlow::FindEnemyCell(int quadID, int column, int row) {
    // Cells are matched by their own coordinates and not by position in the list. Null means that
    // this board has no such cell.
    for (ButtonArmyValues& c : level_Manager->ButtonsEnemyValues)
        if (static_cast<int>(c.quadID) == quadID && c.column == column && c.row == row) return &c;
    return nullptr;
}

void OnlineFlow::AddEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) {
    ButtonArmyValues* c = FindEnemyCell(quadID, column, row);
    ArmyInspector* a = level_Manager->ReturnArmyInspector(army);
    // An unknown cell or kind changes neither the grid nor the budget, so the two stay in step.
    if (!c || !a) return;
    c->ShowImage(true);
    c->armyValue = army;
    c->returnMoney = a->price;
    // The enemy's budget follows the placed troops: from 1000, a troop priced 300 leaves 700, and
    // removing it adds the 300 back.
    tempEnemyAvailableGold -= a->price;
}

void OnlineFlow::RemoveEnemyValuesMultiPlayer(int quadID, Army army, int column, int row) {
    ButtonArmyValues* c = FindEnemyCell(quadID, column, row);
    ArmyInspector* a = level_Manager->ReturnArmyInspector(army);
    // Unlike adding, removal needs only the cell: it is emptied even for an unknown kind, which
    // then brings no refund. The refund uses the price of the kind passed in, not the cell's
    // returnMoney.
    if (!c) return;
    c->Clear();
    if (a) tempEnemyAvailableGold += a->price;
}

void OnlineFlow::RefreshSetUpTexts() {
    // Never shown below zero, though the stored budget itself is not changed here.
    if (setUpOnline_Gui.playerGold_Txt)
        setUpOnline_Gui.playerGold_Txt->text = std::to_string(std::max(0, level_Manager->tempUserAvailableGold));
    if (setUpOnline_Gui.enemyGold_Txt)
        setUpOnline_Gui.enemyGold_Txt->text = std::to_string(std::max(0, tempEnemyAvailableGold));
}

// ---------------------------------------------------------------- battle

bool OnlineFlow::StartOnlineBattle() {
    // Closes the connection, so from here the battle depends only on the grids, the stored seed
    // and the stored colour.
    CloseSetUpArmyPanel();
    Level_Manager& lm = *level_Manager;
    // The two devices hold the same match from opposite sides, so the colour is passed along to
    // tell whose grid is blue.
    ArmyFile army = OnlineArmyFile(lm.ButtonsPlayerValues, lm.ButtonsEnemyValues, iAmBlue_, lm.sides);
    // The battle replays from the room's seed, from a whole physics step and from a game time
    // both devices share (taken from the seed, so two battles in a row rarely begin at the same
    // time), whatever ran before on each.
    host::World& world = host::World::Current();
    // Seed 5000 gives 5000 % 4096 = 904, then 904 * 0.25 = 226, so the battle starts at 290.
    // Quarter steps are exact in binary, so both devices get the identical value.
    world.SetGameTime(64.0 + static_cast<double>(battleSeed_ % 4096) * 0.25);
    if (lm.gc) {
        SeedBattle(*lm.gc, battleSeed_);  // the generator, a whole physics step, the battle's own clock at 0
    } else {
        // Without a controller the same ground is prepared by hand. The accumulator is emptied and
        // the fixed clock set to the new game time, so this has to come after SetGameTime.
        host::Random::InitState(battleSeed_);
        world.time().fixedAccumulator = 0.0;
        world.time().fixedTime = world.time().time;
    }
    std::string error;
    // A failed deal is logged and does not set battleRunning_, so Update waits for no result from
    // it.
    if (!ArmyFileDeal(std::move(army))(lm, error)) {
        host::Log::Line("OnlineFlow: no battle (" + error + ")");
        return true;
    }
    battleRunning_ = true;
    // The count before this battle; Update takes a longer list as the sign that this battle's
    // record has arrived.
    recordsAtStart_ = ui ? ui->battleRecords.size() : 0;
    return true;
}

BattleResult OnlineFlow::ForPlayer(BattleResult result) { return OnlineResultForMe(result, iAmBlue_); }

void OnlineFlow::Restart_GameMode() {
    // The order matters: the old set-up is closed, and with it the old connection, before
    // ReadyPressed opens a new one. The other way round the fresh attempt would be cut off at
    // once.
    ResetGoldMultiplayer();
    ui->MainMenu();
    ui->setUpArmy_Gui.SetCanvas(false);
    CloseSetUpArmyPanel();
    OpenMultiplayerConnectInstantly();
    ReadyPressed();
}

}  // namespace game
