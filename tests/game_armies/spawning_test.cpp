// The army manager's start-up, pools and spawning onto the battlefield quads.
#include <cmath>

#include "ArmyFixture.h"

using namespace armies_test;

namespace {
using Names = std::vector<std::string>;

// Checks how the army manager turns placement lists and grids into units standing on the field.
// Starting the manager builds a pool of inactive units per kind; spawning takes free units from
// the pool, makes more when it runs short, and lists them by name in a roster that the battle
// controller also receives. The enemy army is spawned first because that begins a new roster, and
// the player's grid is then added to it. The tests compare names in order, since a unit's name
// shows which pool entry was used.
Names Numbered(const std::string& base, int from, int to) {
    Names n;
    // Both ends are included, so 0 to 19 gives twenty names.
    for (int i = from; i <= to; ++i) n.push_back(base + " " + std::to_string(i));
    return n;
}
}  // namespace

TEST_F(ArmyScene, StartUpBuildsParentsAndNamedPoolsPerKind) {
    // Set before Start, which fills the pools from this number.
    lm->troopsNumber = 20;
    Start();
    ASSERT_NE(lm->Troops_Parent, nullptr);
    EXPECT_EQ(lm->Troops_Parent->name, "Troops Parent");
    EXPECT_EQ(lm->Bosses_Parent->name, "Bosses Parent");
    ASSERT_NE(lm->Knight_Parent, nullptr);
    EXPECT_EQ(lm->Knight_Parent->name, "Knight Parent");
    EXPECT_EQ(lm->Knight_Parent->transform().parent(), &lm->Troops_Parent->transform());
    EXPECT_EQ(lm->IceDragon_Parent->name, "IceDragon Parent");
    EXPECT_EQ(lm->IceDragon_Parent->transform().parent(), &lm->Bosses_Parent->transform());

    Names knights;
    for (const auto& info : lm->Knight_Values) {
        knights.push_back(info->gameObject->name);
        // An inactive unit is a free one; spawning switches it on.
        EXPECT_FALSE(info->gameObject->activeSelf());
        EXPECT_EQ(info->gameObject->transform().parent(), &lm->Knight_Parent->transform());
    }
    EXPECT_EQ(knights, Numbered("Knight", 0, 19));
    EXPECT_EQ(lm->FireDragon_Values.size(), 1u);
    EXPECT_EQ(lm->Boxer.army, Army::Boxer);
    EXPECT_EQ(lm->armyValue, Army::Boxer);  // the selection on start
    EXPECT_EQ(lm->priceValue, lm->Boxer.price);
    // The grid areas are measured on start: the player's back-top quad spans x -30..-20, z 0..10.
    EXPECT_FLOAT_EQ(lm->PlayerQuadsValues[0].xmin, -29);
    // One in from the quad's edge at 10. These are cell centres, spaced 2 apart, so five columns
    // from -29 reach -21, one short of the far edge at -20.
    EXPECT_FLOAT_EQ(lm->PlayerQuadsValues[0].zmax, 9);
}

TEST_F(ArmyScene, PoolGrowsOneUnitPastItsStockWithTheNextNumber) {
    lm->troopsNumber = 20;
    Start();
    std::vector<EnemyArmySetUp> army;
    // Spreads 21 Knights, one more than the stock, over distinct cells: number 0 takes quad 0,
    // column 0, row 0, and number 20 the same quad and column at row 4.
    for (int i = 0; i < 21; ++i) army.push_back({Army::Knight, static_cast<QuadID>(i % 4), i % 5, i / 5 % 5});
    lm->SpawnEnemyArmy(army);
    ASSERT_EQ(lm->Knight_Values.size(), 21u);
    EXPECT_EQ(lm->Knight_Values[20]->gameObject->name, "Knight 20");
    EXPECT_EQ(RosterNames(), Numbered("Knight", 0, 20));
    for (const auto& e : lm->bots) {
        EXPECT_TRUE(e.second->gameObject->activeSelf());
        EXPECT_FALSE(e.second->isPlayer);
    }
}

TEST_F(ArmyScene, NextBattleReusesTheFirstFreeUnitsInPoolOrder) {
    lm->troopsNumber = 0;  // every unit is made at its first battle
    Start();
    EXPECT_TRUE(lm->Knight_Values.empty());
    // All five name the same cell and all five are spawned: the list is used as given, with no
    // check for a cell taken twice.
    std::vector<EnemyArmySetUp> five(5, {Army::Knight, QuadID::BackTop, 0, 0});
    lm->SpawnEnemyArmy(five);
    EXPECT_EQ(RosterNames(), Numbered("Knight", 0, 4));
    ReturnUnits();
    // Knight 1 is still busy (say, kept by something else): the three come from 0, 2, 3.
    lm->Knight_Values[1]->gameObject->SetActive(true);
    std::vector<EnemyArmySetUp> three(3, {Army::Knight, QuadID::BackTop, 0, 0});
    lm->SpawnEnemyArmy(three);
    EXPECT_EQ(RosterNames(), (Names{"Knight 0", "Knight 2", "Knight 3"}));
    // A busy unit is passed over and the free ones suffice, so nothing new is made.
    EXPECT_EQ(lm->Knight_Values.size(), 5u);
}

TEST_F(ArmyScene, PlacementsStandOnTheirCellsFacingTheOtherArmy) {
    Start();
    lm->EnsureGridCells();
    // Front is placed before back on purpose of order: the roster below still lists the back-top
    // Boxer first, because the grid is read by cell and not by time of placing.
    Place(lm->ButtonsPlayerValues, QuadID::FrontTop, 1, 3, Army::Bow);
    Place(lm->ButtonsPlayerValues, QuadID::BackTop, 0, 0, Army::Boxer);
    lm->SpawnEnemyArmy({{Army::Spear, QuadID::BackBottom, 4, 4}, {Army::None, QuadID::BackTop, 0, 0},
                        {static_cast<Army>(29), QuadID::BackTop, 0, 0}, {Army::Spear, QuadID::FrontTop, 0, 0}});
    lm->SpawnPlayerArmy();

    // Enemy first, in list order (the kinds outside the catalogue skipped), then the player's grid
    // in cell order; the battle controller gets the same roster.
    EXPECT_EQ(RosterNames(), (Names{"Spear 0", "Spear 1", "Boxer 0", "Bow 0"}));
    ASSERT_EQ(gc->bots.size(), 4u);
    EXPECT_EQ(gc->bots.entries()[3].first, "Bow 0");

    // Where each unit should stand. From the centre of column 0, row 0, x grows by 2 per column
    // and z falls by 2 per row: enemy back-bottom begins at 21, -1, so column 4, row 4 is 21 + 8 =
    // 29 and -1 - 8 = -9.
    struct Expect {
        const char* name;
        float x, z, yaw;
        bool isPlayer;
    } expect[] = {
        {"Spear 0", 29, -9, 270, false},  // enemy back-bottom x 20..30, z -10..0: column 4, row 4
        {"Spear 1", 11, 9, 270, false},   // enemy front-top x 10..20: column 0, row 0
        {"Boxer 0", -29, 9, 90, true},
        {"Bow 0", -19 + 2, 9 - 3 * 2, 90, true},  // player front-top x -20..-10, offsets 2
    };
    for (const Expect& e : expect) {
        BotInfo* info = lm->bots.Find(e.name);
        ASSERT_NE(info, nullptr) << e.name;
        host::Vector3 p = info->transform->position();
        EXPECT_FLOAT_EQ(p.x, e.x) << e.name;
        EXPECT_FLOAT_EQ(p.y, 0) << e.name;
        EXPECT_FLOAT_EQ(p.z, e.z) << e.name;
        EXPECT_EQ(info->isPlayer, e.isPlayer) << e.name;
        float yaw = info->transform->eulerAngles().y;
        float off = yaw - e.yaw;
        // A unit may be turned up to 20 degrees from straight ahead, with a little room for
        // rounding. Plain subtraction is enough, as 70 to 110 and 250 to 290 never cross the wrap
        // at 360.
        EXPECT_LE(std::fabs(off), 20.01f) << e.name << " yaw " << yaw;
    }
}

TEST_F(ArmyScene, EnemySpawnStartsFromAnEmptyRoster) {
    Start();
    lm->SpawnEnemyArmy({{Army::Knight, QuadID::BackTop, 0, 0}});
    ReturnUnits();
    lm->SpawnEnemyArmy({{Army::Bow, QuadID::BackTop, 0, 0}});
    // The Knight of the first battle must be gone from the list, not merely switched off.
    EXPECT_EQ(RosterNames(), (Names{"Bow 0"}));
}

TEST_F(ArmyScene, EnemyGridBecomesThePlacementListInCellOrder) {
    Start();
    lm->EnsureGridCells();
    // In this mode the enemy army comes from the enemy grid, so the call below rebuilds the list
    // from the cells and drops whatever it held.
    lm->gameMode = GameMode::Custom;
    Place(lm->ButtonsEnemyValues, QuadID::FrontBottom, 2, 2, Army::Giant);
    Place(lm->ButtonsEnemyValues, QuadID::BackTop, 3, 1, Army::Mage);
    lm->EnemyArmyValues.push_back({Army::Knight, QuadID::BackTop, 0, 0});  // stale, replaced
    const std::vector<EnemyArmySetUp>& army = lm->ModeEnemyArmy();
    EXPECT_EQ(army, (std::vector<EnemyArmySetUp>{{Army::Mage, QuadID::BackTop, 3, 1},
                                                 {Army::Giant, QuadID::FrontBottom, 2, 2}}));
}

TEST_F(ArmyScene, KindLookupFindsRecordPoolAndParentOnlyForTheCatalogue) {
    Start();
    // Ids with no kind behind them. All three lookups answer null, so a caller has to check before
    // using the result.
    for (int v : {0, 29, 999, 1005}) {
        Army a = static_cast<Army>(v);
        EXPECT_EQ(lm->ReturnArmyInspector(a), nullptr) << v;
        EXPECT_EQ(lm->ReturnArmyValues(a), nullptr) << v;
        EXPECT_EQ(lm->ReturnArmyParent(a), nullptr) << v;
    }
    EXPECT_EQ(lm->ReturnArmyInspector(Army::GrenadeThrower), &lm->GrenadeThrower);
    EXPECT_EQ(lm->ReturnArmyValues(Army::Rider), &lm->Rider_Values);
    EXPECT_EQ(lm->ReturnArmyParent(Army::Sword2H), lm->Sword2H_Parent);
    QuadValues* quad = lm->ReturnPlayerQuadValue(QuadID::BackTop);
    // The quad is a real one, so the kind is the only thing wrong; the call must leave the roster
    // empty.
    lm->SetArmyPiece(static_cast<Army>(999), *quad, 0, 0, true);
    EXPECT_TRUE(lm->bots.empty());
}

TEST_F(ArmyScene, EmptyPlayerGridIsADefeatTwoSecondsAfterTheStart) {
    Start();
    lm->SpawnEnemyArmy({{Army::Knight, QuadID::BackTop, 0, 0}});
    // Nothing is placed, so this adds no player unit, and the controller's roster holds just the
    // one Knight.
    lm->SpawnPlayerArmy();
    EXPECT_EQ(gc->bots.size(), 1u);
    gc->Begin();
    // Stops at 1.9 seconds and then at 2.1, leaving a tenth either side of the two-second mark so
    // that the frame length does not decide the result.
    Run(1.9f);
    EXPECT_EQ(gc->gameOverCalls, 0);
    Run(0.2f);
    EXPECT_EQ(gc->gameOverCalls, 1);
    EXPECT_EQ(gc->firstGameOverResult, BattleResult::Defeat);
}
