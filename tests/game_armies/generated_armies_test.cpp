// Generated armies and the battlefield look cycle, as rules on data.
#include <gtest/gtest.h>

#include "game/armies/GeneratedArmies.h"
#include "game/armies/LevelDesignValues.h"
#include "host/core/Random.h"

using namespace game;

// Runs the rules for generated armies on plain values, without building a scene. The dealer works
// on the cells FillGridCells has made, so that call comes first; it rewrites the cells in place
// and returns the matching list of units, and the test compares the two. The balance test puts a
// seeded generator through BalanceLinePosition, and the last test walks the look cycle one step at
// a time.
TEST(ProfileArmy, DealsWholeGroupsOfFourOverTheQuadsInTurn) {
    std::vector<ButtonArmyValues> cells;
    FillGridCells(cells, 5);
    int drawn = 0;
    auto army = DealOutProfileArmy(cells, 5, 0.5f, [&] {
        ++drawn;
        return drawn % 2 ? Army::Knight : Army::Bow;
    });
    ASSERT_EQ(army.size(), 48u);  // n = 50: twelve groups
    EXPECT_EQ(drawn, 48);
    const QuadID expected[] = {QuadID::BackTop, QuadID::BackBottom, QuadID::FrontTop, QuadID::FrontBottom,
                               QuadID::BackTop};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(cells[static_cast<size_t>(k)].quadID, expected[k]) << k;
    for (size_t k = 0; k < army.size(); ++k) {
        const ButtonArmyValues& c = cells[k];
        EXPECT_TRUE(c.IsOccupied());
        EXPECT_EQ(army[k], (EnemyArmySetUp{c.armyValue, c.quadID, c.column, c.row}));
    }
    // Cell 5 keeps its column and row (quad 0: column 1, row 0) under its new quad.
    EXPECT_EQ(army[5].column, 1);
    EXPECT_EQ(army[5].row, 0);
    EXPECT_EQ(army[5].quadID, QuadID::BackBottom);
    // Half of 100 cells is 50, but the last two do not fill a group of four, so cell 48 is the
    // first one left empty.
    EXPECT_FALSE(cells[48].IsOccupied());
    EXPECT_EQ(cells[48].armyValue, Army::None);
}

TEST(ProfileArmy, FewerThanFourCellsGiveEmptyArmies) {
    // The size is 4 x sides x sides x percent, cut down to a multiple of four: 100 x 0.03 = 3
    // gives 0, 16 x 0.2 = 3.2 gives 0, 256 x 0.5 = 128 stays 128.
    struct Case {
        int sides;
        float percent;
        int units;
    } cases[] = {{5, 0.03f, 0}, {5, 0.04f, 4}, {2, 0.2f, 0}, {5, 0.0f, 0}, {5, 1.0f, 100}, {8, 0.5f, 128}};
    for (const Case& c : cases) EXPECT_EQ(ProfileArmySize(c.sides, c.percent), c.units) << c.sides << " " << c.percent;

    std::vector<ButtonArmyValues> cells;
    FillGridCells(cells, 5);
    auto army = DealOutProfileArmy(cells, 5, 0.03f, [] { return Army::Knight; });
    EXPECT_TRUE(army.empty());
    for (const ButtonArmyValues& c : cells) EXPECT_FALSE(c.IsOccupied());
}

TEST(BalanceArmy, LinesStandAtPlusMinusXBalanceWithZInRange) {
    host::RandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        // Even rounds ask for the player's line at minus x, odd rounds for the enemy's at plus x.
        bool isPlayer = i % 2 == 0;
        host::Vector3 p = BalanceLinePosition(isPlayer, 12.5f, random);
        EXPECT_FLOAT_EQ(p.x, isPlayer ? -12.5f : 12.5f);
        EXPECT_FLOAT_EQ(p.y, 0);
        EXPECT_GE(p.z, -20.0f);
        EXPECT_LE(p.z, 20.0f);
    }
}

TEST(DesignCycle, BattleLooksCycleOthersStay) {
    EXPECT_EQ(NextLevelDesign(LevelDesign::Ruins), LevelDesign::Icy);
    EXPECT_EQ(NextLevelDesign(LevelDesign::Icy), LevelDesign::Lava);
    EXPECT_EQ(NextLevelDesign(LevelDesign::Lava), LevelDesign::Ruins);
    EXPECT_EQ(NextLevelDesign(LevelDesign::None), LevelDesign::None);
    EXPECT_EQ(NextLevelDesign(LevelDesign::Settings), LevelDesign::Settings);
}
