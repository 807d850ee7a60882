// The army grid as data: quad areas and cell positions, the cell order, the kind lookup.
#include <gtest/gtest.h>

#include "game/armies/ArmyKinds.h"

using namespace game;
#include "game/armies/ButtonArmyValues.h"
#include "game/armies/QuadValues.h"
#include "host/core/Host.h"

namespace {
// Builds flat boxes and checks how they turn into an army grid. QuadValues takes a box, the number
// of cells per side and a margin, and derives the inset edges and the step between cells;
// CellPosition then reads those, so SetQuadValues has to run first. The other tests check that
// CellIndex agrees with the order FillGridCells writes, and that kinds are found by their enum
// value.
host::Bounds Box(float x0, float x1, float z0, float z1) {
    host::Bounds b;
    b.SetMinMax({x0, 0, z0}, {x1, 0, z1});
    return b;
}
}  // namespace

TEST(QuadArea, InsetEdgesCarryTheOutermostCells) {
    QuadValues q;
    // The margin takes 1 off each edge of a box 10 wide, which leaves 11 to 19. Five cells have
    // four gaps between them, so the step is 8 / 4 = 2. Row 0 lies at zmax and rows run down
    // towards zmin.
    q.SetQuadValues(Box(10, 20, -5, 5), 5, 1.0f);
    EXPECT_FLOAT_EQ(q.xmin, 11);
    EXPECT_FLOAT_EQ(q.xmax, 19);
    EXPECT_FLOAT_EQ(q.zmin, -4);
    EXPECT_FLOAT_EQ(q.zmax, 4);
    EXPECT_FLOAT_EQ(q.xOffset, 2);
    EXPECT_FLOAT_EQ(q.zOffset, 2);
    host::Vector3 first = q.CellPosition(0, 0), last = q.CellPosition(4, 4);
    EXPECT_FLOAT_EQ(first.x, 11);
    EXPECT_FLOAT_EQ(first.y, 0);
    EXPECT_FLOAT_EQ(first.z, 4);
    EXPECT_FLOAT_EQ(last.x, 19);
    EXPECT_FLOAT_EQ(last.z, -4);
}

TEST(QuadArea, BoxNarrowerThanTwiceTheMarginRunsColumnsTowardsMinusX) {
    QuadValues q;
    q.SetQuadValues(Box(0, 1, 0, 10), 3, 1.0f);  // 1 wide, margin 1 on each side
    EXPECT_FLOAT_EQ(q.xmin, 1);
    EXPECT_FLOAT_EQ(q.xmax, 0);
    // The inset edges have crossed, so the step over two gaps is (0 - 1) / 2 = -0.5 and is kept
    // negative.
    EXPECT_FLOAT_EQ(q.xOffset, -0.5f);
    EXPECT_LT(q.ReturnPosX(2), q.ReturnPosX(0));
}

TEST(QuadArea, GroundObjectMeasuresItsPlacedBox) {
    host::World world;
    host::GameObject& ground = world.CreateObject("Quad");
    // Centre 15 and scale 10 span x from 10 to 20 and z from -5 to 5, the same area as the box in
    // the first test.
    ground.transform().SetPosition({15, 0, 0});
    ground.transform().SetLocalScale({10, 1, 10});
    QuadValues q;
    q.Quad = &ground;
    q.SetQuadValues(5, 1.0f);
    EXPECT_FLOAT_EQ(q.xmin, 11);
    EXPECT_FLOAT_EQ(q.zmax, 4);
}

TEST(CellOrder, QuadsThenColumnsThenRows) {
    std::vector<ButtonArmyValues> cells;
    FillGridCells(cells, 5);
    ASSERT_EQ(cells.size(), 100u);
    // FrontTop is the third quad, so its cells start at 2 x 25 = 50; column 1 adds 5 and row 3
    // adds 3, which gives 58.
    int i = CellIndex(QuadID::FrontTop, 1, 3, 5);
    EXPECT_EQ(i, 58);
    EXPECT_EQ(cells[58].quadID, QuadID::FrontTop);
    EXPECT_EQ(cells[58].column, 1);
    EXPECT_EQ(cells[58].row, 3);
    for (size_t k = 0; k < cells.size(); ++k)
        EXPECT_EQ(CellIndex(cells[k].quadID, cells[k].column, cells[k].row, 5), static_cast<int>(k));
    EXPECT_FALSE(cells[0].IsOccupied());
}

TEST(KindLookup, TheThirtyThreeKindsAndNothingElse) {
    struct Case {
        int value;
        const char* name;  // null: not a kind
    } cases[] = {{0, nullptr},     {1, "Sword2H"},    {7, "Knight"},    {28, "GrenadeThrower"},
                 {29, nullptr},    {999, nullptr},    {1000, "FireDragon"}, {1004, "IceDragon"},
                 {1005, nullptr},  {-1, nullptr}};
    for (const Case& c : cases) {
        const ArmyKind* k = FindArmyKind(static_cast<Army>(c.value));
        if (!c.name) {
            EXPECT_EQ(k, nullptr) << c.value;
            continue;
        }
        ASSERT_NE(k, nullptr) << c.value;
        EXPECT_EQ(k->name, c.name);
        EXPECT_EQ(static_cast<int>(k->army), c.value);
        // The index is the kind's place in the list and not its enum value, which for bosses
        // starts at 1000.
        EXPECT_EQ(&AllArmyKinds()[k->index], k);
    }
    EXPECT_TRUE(IsBoss(Army::FireDragon));
    EXPECT_FALSE(IsBoss(Army::GrenadeThrower));
}
