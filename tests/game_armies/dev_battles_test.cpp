// Developer battle inputs: balance files, army files by cell, matchup formations, sizes.
#include <gtest/gtest.h>

#include "game/armies/DevBattles.h"
#include "game/armies/GeneratedArmies.h"

using namespace game;

// Comment lines and blank lines are skipped, and a kind written twice fields two units in the
// order given. Line numbers in errors count from 1. None is refused like an unknown name, although
// it is a value of the enum.
TEST(BalanceFile, ListsBothLinesAndRefusesUnknownKinds) {
    std::vector<Army> player, enemy;
    std::string error;
    ASSERT_TRUE(ParseBalanceFile("# ten knights against spears\nplayer: Knight Knight Bow\n\nenemy: Spear\n", player,
                                 enemy, error));
    EXPECT_EQ(player, (std::vector<Army>{Army::Knight, Army::Knight, Army::Bow}));
    EXPECT_EQ(enemy, (std::vector<Army>{Army::Spear}));
    EXPECT_FALSE(ParseBalanceFile("player: Knight Wizard\n", player, enemy, error));
    EXPECT_EQ(error, "line 1: no troop kind \"Wizard\"");
    EXPECT_FALSE(ParseBalanceFile("allies: Knight\n", player, enemy, error));
    EXPECT_FALSE(ParseBalanceFile("player: None\n", player, enemy, error));
}

// The 8 passed to the parser is the number of cells along a quad side, so columns and rows run
// from 0 to 7: "7 7" is the last valid cell and column 8 is already outside.
TEST(ArmyFileCells, ParsesSideKindQuadColumnRow) {
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {{"player Knight FrontTop 1 3", true}, {"enemy Mage BackBottom 7 7", true},
                 {"enemy Mage BackBottom 8 0", false}, {"player Knight Middle 0 0", false},
                 {"player Wizard FrontTop 0 0", false}, {"both Knight FrontTop 0 0", false},
                 {"player Knight FrontTop -1 0", false}, {"player Knight FrontTop", false}};
    for (const Case& c : cases) {
        CellPlacement p;
        std::string error;
        EXPECT_EQ(ParseCellPlacement(c.line, 8, p, error), c.ok) << c.line << ": " << error;
    }
    CellPlacement p;
    std::string error;
    // Column and row differ here, so reading them in the wrong order would show.
    ASSERT_TRUE(ParseCellPlacement("enemy Mage BackBottom 7 6", 8, p, error));
    EXPECT_FALSE(p.isPlayer);
    EXPECT_EQ(p.cell, (EnemyArmySetUp{Army::Mage, QuadID::BackBottom, 7, 6}));
}

// With 4 rows a column, indices 0 to 3 fill FrontTop's column 3, 4 to 7 FrontBottom's, and 8
// starts column 2. The 18 units therefore end two cells into FrontTop's column 1.
TEST(Matchup, FormationFillsTheFrontColumnsNearestTheMiddleFirst) {
    auto cells = FormationCells(4, Army::Knight, 18);
    ASSERT_EQ(cells.size(), 18u);
    // Column 3 of both front quads (8 cells), then column 2...
    EXPECT_EQ(cells[0], (EnemyArmySetUp{Army::Knight, QuadID::FrontTop, 3, 0}));
    EXPECT_EQ(cells[4], (EnemyArmySetUp{Army::Knight, QuadID::FrontBottom, 3, 0}));
    EXPECT_EQ(cells[8], (EnemyArmySetUp{Army::Knight, QuadID::FrontTop, 2, 0}));
    EXPECT_EQ(FormationCells(2, Army::Bow, 100).size(), 16u);  // a whole side at most
    // At 2 cells a side the two front quads hold 8 units, so index 8 is the first to go to the
    // back.
    EXPECT_EQ(FormationCells(2, Army::Bow, 100)[8].quadID, QuadID::BackTop);
}

// The grid must have room for the number wanted, but units come in fours: 250 needs at least 8
// cells a side (256 places) and yields 62 groups, or 248 units, while 3 yields none.
TEST(ProfileSizes, GridHoldsTheWantedUnitsInWholeGroups) {
    struct Case {
        int wanted, units;
    } cases[] = {{100, 100}, {250, 248}, {500, 500}, {1000, 1000}, {2000, 2000}, {3, 0}};
    for (const Case& c : cases) {
        ProfileSize s = ProfileSizeFor(c.wanted);
        EXPECT_GE(4 * s.sides * s.sides, c.wanted) << c.wanted;
        EXPECT_EQ(ProfileArmySize(s.sides, s.percent), c.units) << c.wanted;
    }
}
