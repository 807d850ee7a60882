/*
 * Assembles the tools for watching a battle inside a given world and returns them as one bundle of
 * pointers. Everything turns on whether the screen manager already has a root canvas: if so, its
 * screens, pause and game-over button are used; if not, layouts are loaded here. The order
 * matters: screens are settled before the cameras, which take them as arguments, and the speed and
 * statistics objects exist before the live screen and closing panel that are attached to them.
 * Layout errors gather in one list and are logged near the end rather than stopping the build.
 */
#include "game/watch/BattleWatch.h"

#include "game/armies/ArmyInspector.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/BattleCameras.h"
#include "game/cameras/Camera_Best.h"
#include "game/cameras/Camera_Freelook.h"
#include "game/cameras/Camera_Head.h"
#include "game/cameras/Camera_Inputs.h"
#include "game/screens/MainScene.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/Ui_Manager.h"
#include "game/watch/AfterBattlePanel.h"
#include "game/watch/BattleHud.h"
#include "game/watch/BattleSpeed.h"
#include "game/watch/BattleStatistics.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/core/Template.h"

namespace game {

namespace {
// The layout `path` under `parent`, bound by `bind`; false (with the errors) when it failed.
template <class Bind>
bool LoadLayout(const char* path, host::GameObject& parent, std::vector<std::string>& errors, Bind bind) {
    ScreenLoad s;
    s.file = std::string(path) + ".json";
    s.errors = &errors;
    // The list is shared between loads, so only growth from here on marks this layout as failed:
    // two old errors and two afterwards is a success. Errors added by `bind` count as well.
    size_t before = errors.size();
    s.root = ScreenLayouts::Load(path, &parent.transform(), errors);
    if (s.root) bind(s);
    return errors.size() == before;
}
}  // namespace

BattleWatch BuildBattleWatch(host::World& world, GameController& gc, Ui_Manager* ui, Level_Manager* lm) {
    // Code such as ui::Canvas creates its objects in World::Current(), so this world has to be
    // current first.
    world.MakeCurrent();
    BattleWatch w;
    if (!ui) {
        host::GameObject& u = world.CreateObject("Ui_Manager");
        u.SetTag("Ui_Manager");
        ui = &u.AddComponent<Ui_Manager>();
    }
    w.ui = ui;
    gc.ui_Manager = ui;

    // The screens' root canvas and the battle screen: the screen manager's, or our own.
    host::GameObject* root = ui->Canvas;
    host::GameObject* battleScreen = ui->game_Gui.thisCanvas ? &ui->game_Gui.thisCanvas->gameObject() : nullptr;
    // The canvas decides, not the `ui` argument: a manager passed in without a canvas also gets
    // screens loaded here.
    bool ownScreens = !root;
    ScreenLoad ownGame;
    if (ownScreens) {
        RegisterScreenTypes();
        ScreenLayouts::RegisterArt(w.errors);
        root = host::Instantiate(host::Template::LoadAsset("Ui/Canvas"));
        if (!root) w.errors.push_back("Ui/Canvas.json: the root canvas could not be loaded");
    }
    if (ownScreens && root) {
        ownGame.file = "Ui/Game.json";
        ownGame.errors = &w.errors;
        ownGame.root = ScreenLayouts::Load("Ui/Game", &root->transform(), w.errors);
        // Null after a failed load, in which case the cameras are still built but no live screen
        // is attached.
        battleScreen = ownGame.root;
    }
    w.cameras = BuildBattleCameras(world, &gc, root, battleScreen);
    BattleCameras& cams = *w.cameras.cameras;
    ui->battleCameras = &cams;
    cams.backLeavesHead = ownScreens;  // in the match flow the screen manager answers the back key
    ui->game_Gui.cameraHead = cams.cameraHead;
    HandScreenManagerToUnits(gc, *ui);

    host::GameObject& watch = world.CreateObject("Battle Watch");
    w.speed = &watch.AddComponent<BattleSpeed>();
    w.speed->sound = gc.audioBattleManager;
    w.statistics = &watch.AddComponent<BattleStatistics>();
    w.statistics->gameController = &gc;
    if (lm) {
        // `lm` is captured as a bare pointer and must outlive the statistics' use of it. A kind
        // without an inspector is priced 0.
        w.statistics->priceOf = [lm](Army kind) {
            ArmyInspector* a = lm->ReturnArmyInspector(kind);
            return a ? a->price : 0;
        };
        lm->cameraBestGO = &cams.cameraBest->gameObject();
        lm->cameraFreelookGO = &cams.cameraFreelook->gameObject();
        // These two are handed over as their parent object; a camera without a parent gives null.
        lm->cameraInputsGO = cams.cameraInputs->parent ? &cams.cameraInputs->parent->gameObject() : nullptr;
        lm->cameraTopDownGO = cams.cameraTopDown->parent ? &cams.cameraTopDown->parent->gameObject() : nullptr;
    }
    // The match flow's pause is the time controls' pause too: still frames, so a paused battle
    // goes on exactly as it would have.
    BattleSpeed* speed = w.speed;
    // The pointer is copied out of `w` first, because `w` is a local and a reference to it would
    // dangle once this function returns.
    ui->onPauseBattle = [speed](bool paused) { speed->SetPaused(paused); };

    if (battleScreen) {
        if (ownScreens) {
            w.hud = BattleHud::Attach(ownGame, gc, cams, *w.speed);
            if (w.hud) w.hud->WireOwnButtons();
        } else {
            // The screen is already loaded, so it is wrapped in a ScreenLoad to go through the
            // same Attach.
            ScreenLoad s;
            s.file = "Ui/Game.json";
            s.errors = &w.errors;
            s.root = battleScreen;
            w.hud = BattleHud::Attach(s, gc, cams, *w.speed);
        }
    }
    if (root)
        LoadLayout("Ui/AfterBattle", *root, w.errors, [&](ScreenLoad& s) {
            w.afterBattle = AfterBattlePanel::Attach(s, gc, *w.statistics);
            w.afterBattle->showAtGameOver = ownScreens;
        });
    for (const std::string& e : w.errors) host::Log::Line("BattleWatch: " + e);
    if (!ownScreens && w.afterBattle) {
        AfterBattlePanel* panel = w.afterBattle;
        if (ui->gameOver_Gui.stats_Btn) ui->gameOver_Gui.stats_Btn->onClick.AddListener([panel] { panel->Show(); });
        panel->onWatchAgain = [ui] { ui->WatchAgain(); };
        // The result says whether the panel used the call: true after hiding an open panel, false
        // when there was nothing to close.
        ui->backClosesFirst.push_back([panel] {
            if (!panel->shown()) return false;
            panel->Hide();
            return true;
        });
    }
    return w;
}

void HandScreenManagerToUnits(GameController& gc, Ui_Manager& ui) {
    // Covers the roster as it stands now; empty entries and units without a movement component are
    // passed over.
    for (const auto& e : gc.bots)
        if (e.second && e.second->playerMovement) e.second->playerMovement->uimanager = &ui;
}

}  // namespace game
