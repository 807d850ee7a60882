// The main menu's look in the authored main scene: one of the two duels fights in front of the
// menu camera while the menu is open, and stops (hidden with the menu stage) when the battle
// or the shop takes over; each re-opening starts a duel afresh from its marks.
#include <gtest/gtest.h>

#include <functional>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "game/battle/menu/MenuFight.h"
#include "host/anim/Animator.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"

using namespace game;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class MenuLook : public ::testing::Test {
protected:
    ArmyBattleScene scene;
    Level_Manager* lm = nullptr;
    MenuFightManager* duels = nullptr;
    host::GameObject* menuCamera = nullptr;

    void SetUp() override {
        ArmySceneOptions options;
        options.troopsNumber = 0;  // the menu needs no unit pools
        options.bossesNumber = 0;
        options.battle.seed = 7;
        std::string error;
        ASSERT_TRUE(scene.Build(options, error)) << error;
        lm = &scene.manager();
        lm->SetLevelDesign(LevelDesign::None);
        ASSERT_EQ(lm->MenuGOs.size(), 1u);
        duels = lm->MenuGOs[0]->GetComponentInChildren<MenuFightManager>(true);
        ASSERT_TRUE(duels && duels->fight1 && duels->fight2) << "the menu stage holds the duels";
        menuCamera = scene.world().Find("Menu Camera");
        ASSERT_TRUE(menuCamera && menuCamera->GetComponent<host::Camera>());
    }

    // The duel on show; null when none or both are.
    host::GameObject* Shown() const {
        bool one = duels->fight1->activeInHierarchy(), two = duels->fight2->activeInHierarchy();
        return one == two ? nullptr : one ? duels->fight1 : duels->fight2;
    }

    static std::vector<PlayerMovement_MainMenu*> Fighters(host::GameObject& duel) {
        return duel.GetComponentsInChildren<PlayerMovement_MainMenu>(true);
    }

    // Runs frames and counts, per fighter, the blows it lands (its weapon's row going up).
    std::vector<int> Fight(host::GameObject& duel, float seconds) {
        std::vector<PlayerMovement_MainMenu*> f = Fighters(duel);
        std::vector<int> landed(f.size(), 0), row(f.size(), 0);
        for (size_t i = 0; i < f.size(); ++i) row[i] = f[i]->weaponMelee->attackOnTheRow;
        for (float t = 0; t < seconds; t += kDt) {
            scene.world().Frame(kDt);
            for (size_t i = 0; i < f.size(); ++i) {
                int now = f[i]->weaponMelee->attackOnTheRow;
                if (now > row[i]) landed[i] += now - row[i];
                row[i] = now;
            }
        }
        return landed;
    }
};

TEST_F(MenuLook, EachDuelTradesBlowsOnItsMarksUntilTheBattleLookHidesIt) {
    EXPECT_TRUE(menuCamera->activeInHierarchy());
    EXPECT_EQ(host::Camera::main(), menuCamera->GetComponent<host::Camera>());
    for (host::GameObject* duel : {duels->fight1, duels->fight2}) {
        for (int i = 0; i < 20 && Shown() != duel; ++i) {  // re-open the menu until it is shown
            lm->SetStartMenu(false);
            lm->SetStartMenu(true);
        }
        ASSERT_EQ(Shown(), duel) << "exactly one duel on show";
        std::vector<PlayerMovement_MainMenu*> f = Fighters(*duel);
        ASSERT_EQ(f.size(), 2u);
        host::Vector3 marks[2] = {f[0]->transform().position(), f[1]->transform().position()};

        std::vector<int> landed = Fight(*duel, 20.0f);
        // Both sides land blows, each fighter's run of them cut off at its limit, so the
        // exchange swings back and forth; nobody falls and nobody is pushed off their mark.
        EXPECT_GE(landed[0], 3) << duel->name;
        EXPECT_GE(landed[1], 3) << duel->name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(f[i]->gameObject().activeInHierarchy());
            EXPECT_LE(f[i]->weaponMelee->attackOnTheRow, 4);
            EXPECT_LT(host::Vector3::Distance(f[i]->transform().position(), marks[i]), 1e-4f);
            EXPECT_EQ(f[i]->currentMovementState, MovementState::ATTACK);
        }
    }

    host::GameObject* duel = Shown();
    lm->SetStartMenu(false);
    lm->SetLevelDesign(LevelDesign::Ruins);
    EXPECT_FALSE(duels->fight1->activeInHierarchy());
    EXPECT_FALSE(duels->fight2->activeInHierarchy());
    EXPECT_FALSE(menuCamera->activeInHierarchy());
    EXPECT_EQ(Fight(*duel, 3.0f), (std::vector<int>{0, 0})) << "a hidden duel is stopped";
}

// Wide, square and upright screens: both fighters stand inside the picture with room for
// their swings; the wide one keeps the authored view.
TEST_F(MenuLook, TheMenuCameraFramesTheDuelOnEveryScreenShape) {
    host::GameObject* duel = Shown();
    ASSERT_TRUE(duel);
    std::vector<PlayerMovement_MainMenu*> f = Fighters(*duel);
    ASSERT_EQ(f.size(), 2u);
    const host::Camera& cam = *menuCamera->GetComponent<host::Camera>();
    struct Shape {
        int w, h;
    };
    host::Vector3 wide;
    for (Shape sc : {Shape{1280, 720}, Shape{1000, 1000}, Shape{720, 1560}, Shape{1080, 2400}}) {
        host::Screen::SetSize(sc.w, sc.h);
        scene.world().Frame(kDt);
        if (sc.w == 1280) wide = menuCamera->transform().position();
        for (PlayerMovement_MainMenu* p : f)
            for (float dx : {-0.8f, 0.8f}) {  // the fighter's reach either side
                host::Vector3 at = p->transform().position() + host::Vector3(dx, 1.0f, 0);
                host::Vector3 px = cam.WorldToScreenPoint(at, static_cast<float>(sc.w), static_cast<float>(sc.h));
                EXPECT_GT(px.x, 0.05f * sc.w) << sc.w << "x" << sc.h;
                EXPECT_LT(px.x, 0.95f * sc.w) << sc.w << "x" << sc.h;
                EXPECT_GT(px.z, 0.0f);
            }
    }
    host::Screen::SetSize(1280, 720);
    scene.world().Frame(kDt);
    EXPECT_LT(host::Vector3::Distance(menuCamera->transform().position(), wide), 1e-4f);
}

TEST_F(MenuLook, ReopeningTheMenuRestartsADuelFromItsMarks) {
    host::GameObject* duel = Shown();
    ASSERT_TRUE(duel);
    std::vector<PlayerMovement_MainMenu*> f = Fighters(*duel);
    host::Vector3 mark = f[0]->transform().position();
    host::Animator* anim = f[0]->animator;
    ASSERT_TRUE(anim);
    Fight(*duel, 3.0f);
    f[0]->transform().SetPosition(mark + host::Vector3(0.5f, 0, 0.3f));  // a clip's drift
    ASSERT_FALSE(anim->IsInState("Idle"));

    // The shop swaps the stages; closing it brings the menu's back with one duel, fresh. Each
    // opening may pick either duel: re-open from the battle look until the first is back.
    lm->SetShopMenu(true);
    EXPECT_EQ(Shown(), nullptr);
    lm->SetShopMenu(false);
    bool seen[2] = {false, false};
    for (int i = 0; i < 12; ++i) {
        host::GameObject* shown = Shown();
        ASSERT_TRUE(shown);
        seen[shown == duels->fight2] = true;
        for (PlayerMovement_MainMenu* p : Fighters(*shown)) {
            EXPECT_GE(p->maxAttacksOnTheRow, 2);
            EXPECT_LE(p->maxAttacksOnTheRow, 4);
            EXPECT_EQ(p->weaponMelee->attackOnTheRow, 0);
        }
        if (shown == duel) {
            EXPECT_LT(host::Vector3::Distance(f[0]->transform().position(), mark), 1e-4f);
            EXPECT_TRUE(anim->IsInState("Idle")) << "animations restart from the default state";
        }
        lm->SetStartMenu(false);
        lm->SetStartMenu(true);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

}  // namespace

TEST_F(MenuLook, EveryDeveloperBattleIsFoughtOnTheBattleLook) {
    // A duel left fighting behind a battle would draw from the battle's random numbers.
    const std::vector<std::pair<const char*, std::function<void()>>> starts = {
        {"profile", [&] { StartProfileBattle(*lm, 0.25f, 2, {Army::Knight}); }},
        {"balance", [&] { StartBalanceBattle(*lm, {Army::Knight}, {Army::Spear}); }},
        {"cells", [&] { SpawnCellArmies(*lm, {{true, {Army::Knight, QuadID::FrontTop, 0, 0}}}); }},
    };
    for (const auto& start : starts) {
        scene.controller().Reset();
        lm->SetStartMenu(true);
        ASSERT_TRUE(Shown());
        start.second();
        EXPECT_EQ(Shown(), nullptr) << start.first;
        EXPECT_FALSE(menuCamera->activeInHierarchy()) << start.first;
    }
}
