// The authored army content: the catalogue's records and the three scenery scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/armies/ArmyKinds.h"
#include "game/armies/RegisterTypes.h"
#include "game/battle/RegisterTypes.h"
#include "host/core/Host.h"
#include "host/core/Resources.h"
#include "host/core/SceneManager.h"

using namespace game;

// Walks the catalogue in code and looks up each kind in the authored JSON, so a kind added to the
// code without a record fails here by name.
TEST(ArmyContent, EveryKindHasATemplateAPriceAndACap) {
    auto text = host::Resources::ReadFile("Managers/Level_Manager", {".json"}, "army manager");
    ASSERT_TRUE(text);
    nlohmann::json doc = nlohmann::json::parse(*text);
    const nlohmann::json& f = doc["components"][0]["fields"];
    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyKind& kind = AllArmyKinds()[k];
        std::string name(kind.name);
        // This has to stop the test: the JSON object is const, and indexing a const object with a
        // missing key is undefined.
        ASSERT_TRUE(f.contains(name)) << name;
        const nlohmann::json& rec = f[name];
        EXPECT_EQ(rec["GO"], "Units/" + name);
        EXPECT_EQ(rec["army"], name);
        EXPECT_GT(rec["price"].get<int>(), 0) << name;
        if (IsBoss(kind.army))
            EXPECT_EQ(rec["counterMax"].get<int>(), 1) << name;
        else
            EXPECT_GT(rec["counterMax"].get<int>(), 1) << name;
    }
    // A full side is a real army: 8 x 8 cells per quad.
    EXPECT_EQ(f["sides"], 8);
    // Four quads of 64 cells give each side 256 places.
    EXPECT_EQ(f["PlayerQuadsValues"].size(), 4u);
    EXPECT_EQ(f["EnemyQuadsValues"].size(), 4u);
}

TEST(ArmyContent, ScenerySceneHoldsItsEnvironment) {
    host::World world;
    world.MakeCurrent();
    // Both registrations come before the first load, so the component types named in a scene can
    // be created.
    game::battle::RegisterTypes();
    game::armies::RegisterTypes();
    for (const char* name : {"Ruins", "Icy", "Lava"}) {
        auto op = host::SceneManager::LoadScene(name, host::LoadSceneMode::Additive);
        // One frame is all the load is given to finish. Being done does not mean it worked, so
        // failure is checked separately.
        world.Frame(1.0f / 60.0f);
        ASSERT_TRUE(op.isDone()) << name;
        EXPECT_FALSE(op.failed()) << name;
        host::GameObject* env = world.Find(std::string(name) + " Environment");
        ASSERT_NE(env, nullptr) << name;
        // A floor on the child count catches a scene that loads without error but is nearly empty.
        EXPECT_GT(env->transform().children().size(), 20u) << name;
    }
}
