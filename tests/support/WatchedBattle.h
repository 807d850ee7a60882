#pragma once
// A battle from an army file as a player watches it: the headless runner's scene with the
// screen manager, the five cameras and their panels, at 1280 x 720 unless told otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "game/cameras/BattleCameraRig.h"
#include "game/cameras/BattleCameras.h"
#include "game/screens/Ui_Manager.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/platform/Loop.h"
#include "host/ui/Ui.h"

namespace watch_test {

inline const char* kSmallArmy = R"({
  "player": [{"kind": "Knight", "x": -8, "z": -3}, {"kind": "Bow", "x": -14, "z": 0}, {"kind": "Spear", "x": -8, "z": 3}],
  "enemy":  [{"kind": "Viking", "x": 8, "z": -3}, {"kind": "Axe", "x": 8, "z": 3}, {"kind": "Bow", "x": 14, "z": 0}]
})";

struct WatchedBattle {
    game::BattleSession session;
    std::unique_ptr<game::TemplateArmies> armies;
    game::Ui_Manager* ui = nullptr;
    game::GameController* gc = nullptr;
    game::BattleCameraRig rig;
    uint64_t seed = 1;

    // The scene without the armies yet (Deal or Begin brings them); false (with a failed
    // expectation) when the army does not load.
    bool Build(const char* armyText = kSmallArmy, int width = 1280, int height = 720, uint64_t battleSeed = 1) {
        host::Input::Reset();  // nothing held over from another battle
        host::Screen::SetSize(width, height);
        game::ArmyFile army;
        std::string error;
        if (!game::ArmyFile::Parse(armyText, army, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        seed = battleSeed;
        armies = std::make_unique<game::TemplateArmies>(army);
        game::BattleSettings settings;
        settings.seed = seed;
        if (!session.Prepare(*armies, settings, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        world().MakeCurrent();
        // The screen manager stands before the units: they find it on creation.
        host::GameObject& u = world().CreateObject("Ui_Manager");
        u.SetTag("Ui_Manager");
        ui = &u.AddComponent<game::Ui_Manager>();
        gc = &session.controller();
        gc->ui_Manager = ui;
        rig = game::BuildBattleCameras(world(), gc);
        ui->battleCameras = rig.cameras;
        ui->game_Gui.cameraHead = rig.cameras->cameraHead;
        Frames(1);  // the interface lays itself out
        return true;
    }
    game::BattleCameras& cams() { return *rig.cameras; }
    host::World& world() { return session.world(); }
    // Frames with fresh input: what `feed` gives the first of them.
    template <class F>
    void Step(F feed, int n = 1) {
        for (int i = 0; i < n; ++i) {
            host::Input::BeginFrame();
            if (i == 0) feed();
            world().Frame(1.0f / 60.0f);
        }
    }
    void Frames(int n) {
        Step([] {}, n);
    }
    // Both armies on the field and the battle begun.
    void Deal() {
        std::string error;
        if (!session.Deal(seed, error)) ADD_FAILURE() << error;
    }
    void Begin() {
        Deal();
        Frames(1);
    }
};

}  // namespace watch_test
