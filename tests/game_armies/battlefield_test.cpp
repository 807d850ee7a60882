// Generated battles and battlefield looks in a running scene.
#include "ArmyFixture.h"
#include "game/armies/BattlefieldLayout.h"
#include "host/core/SceneManager.h"
#include "host/render/RenderSettings.h"

using namespace armies_test;

// The fixture's 5 x 5 quads give a side 100 cells, so 0.5 asks for 50 units. Units are placed in
// whole groups of four, so 12 groups fit and each side gets 48.
TEST_F(ArmyScene, ProfilingBattleGivesBothSidesTheSameArmyOnTheirOwnQuads) {
    lm->Troops = {Army::Knight, Army::Bow, Army::Giant};
    lm->armyPecernt = 0.5f;
    Start();
    lm->ProfileArmy();
    int players = 0, enemies = 0;
    for (const auto& e : gc->bots) (e.second->isPlayer ? players : enemies)++;
    EXPECT_EQ(players, 48);
    EXPECT_EQ(enemies, 48);
    EXPECT_TRUE(gc->canPlay);
    // The enemy army is the player's grid cell for cell: the same kind on the same address.
    std::vector<EnemyArmySetUp> enemy, player;
    // Only the first 48 of the 100 player cells are read, one for each unit expected above, so
    // index k here pairs with roster entries k and 48 + k below.
    for (size_t k = 0; k < 48; ++k) {
        const ButtonArmyValues& c = lm->ButtonsPlayerValues[k];
        player.push_back({c.armyValue, c.quadID, c.column, c.row});
    }
    EXPECT_EQ(player[4].quadID, QuadID::BackTop);
    const auto& entries = gc->bots.entries();
    for (size_t k = 0; k < 48; ++k) {
        // Enemy units come first in the roster, then the player's in the same order.
        host::Vector3 pe = entries[k].second->transform->position();
        host::Vector3 pp = entries[48 + k].second->transform->position();
        // The enemy's x comes from its own quad with the same id and column, not from negating the
        // player's x, so this also checks that the enemy quads number their columns in the
        // mirrored direction.
        const QuadValues* eq = lm->ReturnEnemyQuadValue(player[k].quadID);
        EXPECT_FLOAT_EQ(pe.x, eq->ReturnPosX(player[k].column));
        EXPECT_FLOAT_EQ(pe.z, pp.z);  // the sides mirror in x only
        // A roster key begins with the kind's name but may carry more after it, so only that many
        // leading characters are compared.
        std::string kindName = ArmyName(player[k].armyValue);
        EXPECT_EQ(entries[k].first.substr(0, kindName.size()), kindName);
    }
}

// With one kind and 3% of 100 cells, the 3 units wanted do not fill a group of four, so neither
// side fields anyone. The battle must still end, and the result is read only after about 126
// frames have been stepped.
TEST_F(ArmyScene, ProfilingBattleTooSmallForOneGroupIsADraw) {
    lm->Troops = {Army::Knight};
    lm->armyPecernt = 0.03f;  // n = 3
    Start();
    lm->ProfileArmy();
    EXPECT_TRUE(gc->bots.empty());
    Run(2.1f);
    EXPECT_EQ(gc->firstGameOverResult, BattleResult::Draw);
}

// xBalance is the distance of each line from the middle: the player stands at -15 and the enemy at
// +15, spread over z from -20 to 20. Of the twelve player entries one is None, which leaves 11
// units against 10.
TEST_F(ArmyScene, BalanceArmiesStandOnTwoLines) {
    lm->xBalance = 15.0f;
    lm->EnemyArmySetUpBalance.assign(10, Army::Spear);
    lm->ButtonsPlayerValuesBalance.assign(12, Army::Knight);
    lm->ButtonsPlayerValuesBalance[3] = Army::None;  // outside the catalogue: skipped
    Start();
    lm->SpawnEnemyArmyBalance();
    lm->SpawnPlayerArmyBalance();
    int players = 0, enemies = 0;
    for (const auto& e : gc->bots) {
        host::Vector3 p = e.second->transform->position();
        EXPECT_FLOAT_EQ(p.x, e.second->isPlayer ? -15.0f : 15.0f);
        EXPECT_GE(p.z, -20.0f);
        EXPECT_LE(p.z, 20.0f);
        (e.second->isPlayer ? players : enemies)++;
    }
    EXPECT_EQ(enemies, 10);
    EXPECT_EQ(players, 11);
    EXPECT_TRUE(gc->canPlay);
}

namespace {
// Five looks with roots "Look <n>" and distinct colours; entry order follows the look's value.
void AddDesigns(host::World& world, Level_Manager& lm) {
    // Each fog density is a hundredth of the look's value, so a test can tell from the density
    // alone which entry was applied: 0.02 means entry 2.
    for (int d = 0; d <= 4; ++d) {
        LevelDesignValues v;
        v.design = static_cast<LevelDesign>(d);
        v.levelDesignGO = &world.CreateObject("Look " + std::to_string(d));
        v.levelDesignSR = "Sprites/Look" + std::to_string(d);
        v.FogDensity = 0.01f * static_cast<float>(d);
        lm.LevelsDesignValues.push_back(v);
    }
}
// Reads each root's own active flag in entry order, so a whole expected state can be compared at
// once and a second look left showing is caught too.
std::vector<bool> Shown(const Level_Manager& lm) {
    std::vector<bool> s;
    for (const auto& d : lm.LevelsDesignValues) s.push_back(d.levelDesignGO->activeSelf());
    return s;
}
}  // namespace

TEST_F(ArmyScene, LooksShowOneAtATimeAndTheDesignButtonCycles) {
    AddDesigns(world, *lm);
    Start();
    EXPECT_EQ(Shown(*lm), (std::vector<bool>{false, false, false, false, false}));

    // Lava is entry 3 and the button goes on to Ruins, entry 1: the cycle wraps past both entry 4
    // and entry 0.
    lm->customDesign = LevelDesign::Lava;
    lm->ChangeLevelDesignCustom();
    EXPECT_EQ(lm->customDesign, LevelDesign::Ruins);
    EXPECT_EQ(Shown(*lm), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(lm->levelDesign_Img, "Sprites/Look1");

    // Unlike the custom button, the multiplayer call does not advance the choice: None stays
    // stored, and entry 0 is the one shown.
    lm->multiplayerDesign = LevelDesign::None;
    lm->ChangeLevelDesignMultiplayer();
    EXPECT_EQ(lm->multiplayerDesign, LevelDesign::None);
    EXPECT_EQ(Shown(*lm), (std::vector<bool>{true, false, false, false, false}));

    // A look without an entry hides them all.
    lm->LevelsDesignValues.pop_back();
    lm->SetLevelDesign(LevelDesign::Settings);
    EXPECT_EQ(Shown(*lm), (std::vector<bool>{false, false, false, false}));
}

// Three states are walked through: menu, shop and battle. The shop swaps with the menu stage in
// both directions, and leaving the start menu hides the menu stage and turns on the best camera,
// which had been off until then.
TEST_F(ArmyScene, ShopAndMenuDecorationsSwap) {
    host::GameObject& menu = world.CreateObject("Menu Stage");
    host::GameObject& shop = world.CreateObject("Shop Stage");
    host::GameObject& best = world.CreateObject("Camera Best");
    host::GameObject& free = world.CreateObject("Camera Freelook");
    lm->MenuGOs = {&menu};
    lm->ShopGOs = {&shop};
    lm->cameraBestGO = &best;
    lm->cameraFreelookGO = &free;
    Start();  // the menu look
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_FALSE(best.activeSelf());
    EXPECT_FALSE(free.activeSelf());
    lm->SetShopMenu(true);
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(shop.activeSelf());
    lm->SetShopMenu(false);
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_FALSE(shop.activeSelf());
    lm->SetStartMenu(false);
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(best.activeSelf());
}

TEST_F(ArmyScene, ResizedGridKeepsCellSpacingAndTheFrontGap) {
    Start();
    // Ten cells along each quad side make 4 x 10 x 10 = 400 cells. The 12 is the gap between the
    // two armies, so the front quads end 6 from the middle, and the outermost cells stand a
    // further offsetQuad inside that edge.
    LayOutQuads(*lm, 10, 1.0f, 12.0f);
    EXPECT_EQ(lm->ButtonsPlayerValues.size(), 400u);
    for (const auto* quads : {&lm->PlayerQuadsValues, &lm->EnemyQuadsValues})
        for (const QuadValues& q : *quads) {
            EXPECT_NEAR(q.xOffset, 1.0f, 1e-4f);
            EXPECT_NEAR(q.zOffset, 1.0f, 1e-4f);
        }
    const QuadValues* pf = lm->ReturnPlayerQuadValue(QuadID::FrontTop);
    const QuadValues* pb = lm->ReturnPlayerQuadValue(QuadID::BackBottom);
    const QuadValues* ef = lm->ReturnEnemyQuadValue(QuadID::FrontBottom);
    EXPECT_NEAR(pf->xmax, -6.0f - lm->offsetQuad, 1e-4f);
    EXPECT_NEAR(ef->xmin, 6.0f + lm->offsetQuad, 1e-4f);
    // Across a quad boundary the gap is the two quads' margins.
    EXPECT_NEAR(pf->xmin - pb->xmax, 2.0f * lm->offsetQuad, 1e-4f);
    EXPECT_NEAR(pf->zmin, lm->offsetQuad, 1e-4f);
    // The last argument is the widest spacing allowed. Eight cells a quad side fit at 1.5 and get
    // it unchanged, while 23 do not fit in the same field and must be packed closer.
    EXPECT_LT(FittingSpacing(23, 0.75f, 12.0f, 58.0f, 38.0f, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(FittingSpacing(8, 0.75f, 12.0f, 58.0f, 38.0f, 1.5f), 1.5f);
}

// Looks are found by their design value, not by position. Once the Lava entry is erased, index 3
// holds the look with density 0.04, so a density still at 0.02 proves that nothing was applied in
// its place.
TEST_F(ArmyScene, LookSetsTheSceneLightFogAndSkyAndAMissingLookLeavesThem) {
    AddDesigns(world, *lm);
    lm->LevelsDesignValues[2].AmbientColor = host::Color(0.1f, 0.2f, 0.3f, 1);
    lm->LevelsDesignValues[2].skyBox = std::make_shared<host::Material>();
    Start();
    host::RenderSettings::fog = true;
    lm->SetLevelDesign(LevelDesign::Icy);
    EXPECT_FLOAT_EQ(host::RenderSettings::fogDensity, 0.02f);
    EXPECT_FLOAT_EQ(host::RenderSettings::ambientLight.b, 0.3f);
    EXPECT_EQ(host::RenderSettings::skybox, lm->LevelsDesignValues[2].skyBox);
    EXPECT_TRUE(host::RenderSettings::fog);  // on or off is not the look's to change
    lm->LevelsDesignValues.erase(lm->LevelsDesignValues.begin() + 3);  // no Lava entry
    lm->SetLevelDesign(LevelDesign::Lava);
    EXPECT_FLOAT_EQ(host::RenderSettings::fogDensity, 0.02f);
    // Fog is switched on and off only through this separate call here; choosing a look sets its
    // density and leaves the switch alone.
    lm->SetStateFog(false);
    EXPECT_FALSE(host::RenderSettings::fog);
}

// The look is chosen while its root is still empty, and the scenery arrives some frames later. It
// must then take its visibility from the root it is attached to, whichever look was chosen in the
// meantime.
TEST_F(ArmyScene, SceneryShownBeforeItsLoadEndsJoinsItsLookWhenLoaded) {
    // The authored scenery scenes, loaded as on start.
    AddDesigns(world, *lm);
    Start();
    lm->SetLevelDesign(LevelDesign::Icy);
    host::GameObject* icyRoot = lm->LevelsDesignValues[2].levelDesignGO;
    EXPECT_TRUE(icyRoot->activeInHierarchy());
    EXPECT_TRUE(icyRoot->transform().children().empty());  // still loading
    Run(0.5f);
    // Attached under hidden roots, two of them are found through their looks, not by name.
    auto only = [&](int entry) -> host::GameObject* {
        // Exactly one child is required, so scenery attached twice, or under the wrong look, gives
        // null here and stops the test at the assertion below before any pointer is used.
        const auto& kids = lm->LevelsDesignValues[static_cast<size_t>(entry)].levelDesignGO->transform().children();
        return kids.size() == 1 ? &kids[0]->gameObject() : nullptr;
    };
    host::GameObject *ruins = only(1), *icy = only(2), *lava = only(3);
    ASSERT_TRUE(icy && lava && ruins);
    EXPECT_EQ(icy->name, "Icy Environment");
    EXPECT_EQ(lava->name, "Lava Environment");
    EXPECT_EQ(ruins->name, "Ruins Environment");
    EXPECT_TRUE(icy->activeInHierarchy());
    EXPECT_FALSE(lava->activeInHierarchy());  // shows and hides with its look
    // Switching the look touches the roots, and the loaded scenery follows as their child, which
    // is why activeInHierarchy is checked rather than the scenery's own flag.
    lm->SetLevelDesign(LevelDesign::Lava);
    EXPECT_TRUE(lava->activeInHierarchy());
    EXPECT_FALSE(icy->activeInHierarchy());
}
