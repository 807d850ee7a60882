#pragma once
// A small main scene for the army manager: one bare template per kind (named after the kind),
// eight 10 x 10 ground quads laid out as on the battlefield, a battle controller, and the
// manager created inactive so a test can set its authored fields before the start-up runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/armies/Level_Manager.h"
#include "game/armies/RegisterTypes.h"
#include "game/battle/GameController.h"
#include "game/battle/RegisterTypes.h"
#include "host/core/Host.h"
#include "host/core/Template.h"
#include "host/prefs/Prefs.h"

namespace armies_test {

using namespace game;

class ArmyScene : public ::testing::Test {
protected:
    host::World world;
    host::GameObject* managerGO = nullptr;
    Level_Manager* lm = nullptr;
    GameController* gc = nullptr;
    std::vector<std::shared_ptr<host::Template>> templates;

    void SetUp() override {
        world.MakeCurrent();
        host::Random::InitState(1234);
        host::Prefs::SetPath(host::Prefs::kMemoryOnly);
        host::Prefs::DeleteAll();
        game::battle::RegisterTypes();
        game::armies::RegisterTypes();
        host::GameObject& gcGO = world.CreateObject("GameController");
        gcGO.SetTag("GameController");
        gc = &gcGO.AddComponent<GameController>();
        managerGO = &world.CreateObject("Level_Manager");
        managerGO->SetActive(false);
        lm = &managerGO->AddComponent<Level_Manager>();
        lm->gc = gc;
        lm->troopsNumber = 2;
        lm->bossesNumber = 1;
        lm->sides = 5;
        lm->offsetQuad = 1.0f;
        const ArmyKind* kinds = AllArmyKinds();
        for (int k = 0; k < kArmyKindCount; ++k) {
            // A unit that stays put: the battle counts it, but it neither moves nor fights.
            auto t = host::Template::FromJson("{\"name\": \"" + std::string(kinds[k].name) +
                                                  "\", \"components\": [{\"type\": \"PlayerMovement\", "
                                                  "\"fields\": {\"stay\": true}}]}",
                                              kinds[k].name);
            ASSERT_NE(t, nullptr);
            templates.push_back(t);
            ArmyInspector* inspector = lm->ReturnArmyInspector(kinds[k].army);
            inspector->GO = t;
            inspector->army = kinds[k].army;
            inspector->price = 10 * (k + 1);
        }
        // Player quads: back at x 10..20 from the middle, front nearer; enemy mirrored. Top at z > 0.
        const float xs[4] = {-25, -25, -15, -15}, zs[4] = {5, -5, 5, -5};
        for (int q = 0; q < 4; ++q) {
            lm->PlayerQuadsValues.push_back(Quad("Player", q, xs[q], zs[q]));
            lm->EnemyQuadsValues.push_back(Quad("Enemy", q, -xs[q], zs[q]));
        }
    }

    QuadValues Quad(const std::string& side, int q, float x, float z) {
        host::GameObject& g = world.CreateObject(side + " Quad " + std::to_string(q));
        g.transform().SetPosition({x, 0, z});
        g.transform().SetLocalScale({10, 1, 10});
        QuadValues v;
        v.Quad = &g;
        v.quadID = static_cast<QuadID>(q);
        return v;
    }

    // Runs the start-up sequence.
    void Start() { managerGO->SetActive(true); }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) world.Frame(1.0f / 60.0f);
    }

    // Returns every unit to its pool as the battle controller's reset does.
    void ReturnUnits() {
        for (const auto& e : lm->bots) e.second->gameObject->SetActive(false);
    }

    std::vector<std::string> RosterNames() const {
        std::vector<std::string> names;
        for (const auto& e : lm->bots) names.push_back(e.first);
        return names;
    }

    void Place(std::vector<ButtonArmyValues>& cells, QuadID q, int c, int r, Army kind) {
        ButtonArmyValues& cell = cells[static_cast<size_t>(CellIndex(q, c, r, lm->sides))];
        cell.ShowImage(true);
        cell.armyValue = kind;
    }
};

}  // namespace armies_test
