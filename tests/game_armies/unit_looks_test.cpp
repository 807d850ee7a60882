// The units' looks from the authored templates: every kind is dressed in its side's colour,
// the fallen in a dull shade of it, and no two kinds share an outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/units/TeamColor.h"
#include "host/core/Host.h"
#include "host/core/Texture.h"
#include "host/render/Renderer.h"

using namespace game;

namespace {

class UnitLooks : public ::testing::Test {
protected:
    ArmyBattleScene scene;
    Level_Manager* lm = nullptr;

    void SetUp() override {
        ArmySceneOptions options;
        options.troopsNumber = 1;
        options.bossesNumber = 1;
        std::string error;
        ASSERT_TRUE(scene.Build(options, error)) << error;
        lm = &scene.manager();
        lm->SpawnEnemyArmy({});
    }

    BotInfo* Spawn(Army kind, bool isPlayer) {
        std::vector<std::unique_ptr<BotInfo>>* pool = lm->ReturnArmyValues(kind);
        if (!pool || pool->empty()) return nullptr;
        BotInfo* info = (*pool)[0].get();
        lm->SetArmyPieceAt(kind, {0, 0, 0}, isPlayer);
        return info;
    }
};

// How much of what the unit shows (by the surface of its parts' boxes) wears `tint`.
float ShareTinted(host::GameObject& unit, host::Color tint) {
    float all = 0, tinted = 0;
    for (host::MeshRenderer* r : unit.GetComponentsInChildren<host::MeshRenderer>()) {
        if (!r->mesh) continue;
        host::Vector3 e = r->bounds().extents;
        float area = e.x * e.y + e.y * e.z + e.x * e.z;
        all += area;
        if (r->tint == tint) tinted += area;
    }
    return all > 0 ? tinted / all : 0.0f;
}

}  // namespace

TEST_F(UnitLooks, EveryKindWearsItsSidesColourAndTheFallenADullShade) {
    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyKind& kind = AllArmyKinds()[k];
        for (bool isPlayer : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (isPlayer ? " (player)" : " (enemy)"));
            BotInfo* info = Spawn(kind.army, isPlayer);
            ASSERT_NE(info, nullptr);
            host::GameObject& unit = *info->gameObject;
            host::Color side = TeamColor::SideColor(isPlayer);
            // Siege crews push engines of wood and iron; riders' horses wear a caparison over a
            // body that counts here too; everyone else is mostly in colour.
            bool siege = kind.army == Army::CannonMan || kind.army == Army::CatapultMan ||
                         kind.army == Army::BallistaMan;
            bool mounted = kind.army == Army::HorseMan || kind.army == Army::RangedHorseMan ||
                           kind.army == Army::Rider;
            const float most = siege ? 0.15f : (mounted ? 0.3f : 0.4f);
            EXPECT_GT(ShareTinted(unit, side), most);
            EXPECT_EQ(ShareTinted(unit, TeamColor::SideColor(!isPlayer)), 0.0f);

            info->playerMovement->Die();
            EXPECT_EQ(ShareTinted(unit, side), 0.0f);
            EXPECT_GT(ShareTinted(unit, TeamColor::SideColor(isPlayer, true)), most);
            info->playerMovement->ResetEverything();
            unit.SetActive(false);
        }
    }
}

TEST(TeamColors, SidesAndFallenShadesAreFourDistinctColours) {
    host::Color blue = TeamColor::SideColor(true), red = TeamColor::SideColor(false);
    EXPECT_GT(blue.b, blue.r + 0.5f);
    EXPECT_GT(red.r, red.b + 0.5f);
    for (bool isPlayer : {true, false}) {
        host::Color alive = TeamColor::SideColor(isPlayer), fallen = TeamColor::SideColor(isPlayer, true);
        float a = std::max({alive.r, alive.g, alive.b}) - std::min({alive.r, alive.g, alive.b});
        float f = std::max({fallen.r, fallen.g, fallen.b}) - std::min({fallen.r, fallen.g, fallen.b});
        EXPECT_LT(f, a * 0.6f);                           // duller
        EXPECT_EQ(fallen.b > fallen.r, alive.b > alive.r);  // still the same side's
    }
}

TEST_F(UnitLooks, NoTwoKindsShareAnOutline) {
    // An outline: the shapes a kind is made of and their sizes, rounded to a hand's width.
    std::map<std::multiset<std::string>, std::string> seen;
    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyKind& kind = AllArmyKinds()[k];
        BotInfo* info = Spawn(kind.army, true);
        ASSERT_NE(info, nullptr) << kind.name;
        info->gameObject->transform().SetRotation(host::Quaternion::identity());  // boxes as the kind stands
        std::multiset<std::string> outline;
        for (host::MeshRenderer* r : info->gameObject->GetComponentsInChildren<host::MeshRenderer>()) {
            if (!r->mesh) continue;
            host::Vector3 e = r->bounds().extents;
            auto q = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 10))); };
            outline.insert(r->mesh->name + ":" + q(e.x) + "," + q(e.y) + "," + q(e.z));
        }
        auto [it, fresh] = seen.emplace(outline, std::string(kind.name));
        EXPECT_TRUE(fresh) << kind.name << " looks just like " << it->second;
        info->gameObject->SetActive(false);
    }
}

TEST(UnitPortraits, EveryKindHasASquarePortraitOnAClearBackground) {
    for (int k = 0; k < kArmyKindCount; ++k) {
        std::string name(AllArmyKinds()[k].name);
        auto t = host::Texture::LoadAsset("Ui/Portraits/" + name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_EQ(t->width, t->height) << name;
        auto alpha = [&](int x, int y) { return t->pixels[(static_cast<size_t>(y) * t->width + x) * 4 + 3]; };
        int w = t->width;
        EXPECT_EQ(alpha(0, 0) + alpha(w - 1, 0) + alpha(0, w - 1) + alpha(w - 1, w - 1), 0) << name;
        int shown = 0;  // the figure fills a good part of the square
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) shown += alpha(x, y) > 0;
        EXPECT_GT(shown, w * w / 20) << name;
    }
}
