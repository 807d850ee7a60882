#pragma once
// A small battle built in code: the controller, the sound manager and units with a capsule and a
// body (no model, no animator), for tests that drive the rules directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/armies/Level_Manager.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/RegisterTypes.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/Host.h"
#include "host/platform/Loop.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace battle_test {

class BattleFixture : public ::testing::Test {
protected:
    BattleFixture() {
        game::battle::RegisterTypes();
        host::Random::InitState(1);
        game::battle::SetupBattleLayers();
        host::GameObject& sound = world.CreateObject("AudioBattleManager");
        sound.SetTag("AudioBattleManager");
        sound.AddComponent<game::AudioBattleManager>();
        host::GameObject& g = world.CreateObject("GameController");
        g.SetTag("GameController");
        gc = &g.AddComponent<game::GameController>();
    }

    struct UnitSpec {
        bool isPlayer = true;
        float x = 0.0f, z = 0.0f;
        game::SpecialBotType type = game::SpecialBotType::NOTHING;
        float health = 100.0f;
        bool canBlock = false;
        bool stay = false;  // the unit makes no decisions of its own
        float runSpeed = 0.12f, walkSpeed = 0.03f;  // per physics step: 6 and 1.5 units a second
    };

    // A unit in the roster, set up for its side, facing the other side.
    game::PlayerMovement& AddUnit(const UnitSpec& s, const std::string& name = "") {
        std::string n = name.empty() ? "Unit" + std::to_string(records.size()) : name;
        host::GameObject& g = world.CreateObject(n);
        g.SetActive(false);
        g.SetTag("Player");
        g.layer = 8;
        g.transform().SetPosition({s.x, 0.0f, s.z});
        auto& cap = g.AddComponent<host::CapsuleCollider>();
        cap.radius = 0.4f;
        cap.height = 1.8f;
        cap.center = {0.0f, 0.9f, 0.0f};
        g.AddComponent<host::Rigidbody>();
        auto& pm = g.AddComponent<game::PlayerMovement>();
        pm.specialBotType = s.type;
        pm.health = s.health;
        pm.canBlock = s.canBlock;
        pm.stay = s.stay;
        pm.runSpeed = s.runSpeed;
        pm.walkSpeed = s.walkSpeed;
        g.SetActive(true);
        records.push_back(std::make_unique<game::BotInfo>(g));
        records.back()->Setup(s.isPlayer);
        gc->bots.Add(n, records.back().get());
        return pm;
    }

    game::BotInfo* Info(const game::PlayerMovement& pm) { return pm.playerBotInfo; }

    void RunSeconds(double s) { host::HeadlessLoop::RunSeconds(world, s, dt); }

    static constexpr float dt = 1.0f / 60.0f;
    host::World world;
    game::GameController* gc = nullptr;
    std::vector<std::unique_ptr<game::BotInfo>> records;
};

}  // namespace battle_test
