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
#include "game/screens/Ui_Manager.h"
#include "game/watch/AfterBattlePanel.h"
#include "game/watch/BattleHud.h"
#include "game/watch/BattleSpeed.h"
#include "game/watch/BattleStatistics.h"
#include "host/core/Host.h"

namespace game {

BattleWatch BuildBattleWatch(host::World& world, GameController& gc, Ui_Manager* ui, Level_Manager* lm) {
    world.MakeCurrent();
    BattleWatch w;
    if (!ui) {
        host::GameObject& u = world.CreateObject("Ui_Manager");
        u.SetTag("Ui_Manager");
        ui = &u.AddComponent<Ui_Manager>();
    }
    w.ui = ui;
    gc.ui_Manager = ui;
    w.cameras = BuildBattleCameras(world, &gc);
    BattleCameras& cams = *w.cameras.cameras;
    ui->battleCameras = &cams;
    ui->game_Gui.cameraHead = cams.cameraHead;
    HandScreenManagerToUnits(gc, *ui);

    host::GameObject& watch = world.CreateObject("Battle Watch");
    w.speed = &watch.AddComponent<BattleSpeed>();
    w.speed->sound = gc.audioBattleManager;
    w.statistics = &watch.AddComponent<BattleStatistics>();
    w.statistics->gameController = &gc;
    if (lm) {
        w.statistics->priceOf = [lm](Army kind) {
            ArmyInspector* a = lm->ReturnArmyInspector(kind);
            return a ? a->price : 0;
        };
        lm->cameraBestGO = &cams.cameraBest->gameObject();
        lm->cameraFreelookGO = &cams.cameraFreelook->gameObject();
        lm->cameraInputsGO = cams.cameraInputs->parent ? &cams.cameraInputs->parent->gameObject() : nullptr;
        lm->cameraTopDownGO = cams.cameraTopDown->parent ? &cams.cameraTopDown->parent->gameObject() : nullptr;
    }
    w.hud = &BattleHud::Build(world, gc, cams, *w.speed);
    w.afterBattle = &AfterBattlePanel::Build(world, gc, *w.statistics);
    return w;
}

void HandScreenManagerToUnits(GameController& gc, Ui_Manager& ui) {
    for (const auto& e : gc.bots)
        if (e.second && e.second->playerMovement) e.second->playerMovement->uimanager = &ui;
}

}  // namespace game
