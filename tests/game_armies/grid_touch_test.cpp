// The set-up grid's cells and one-finger painting: the cells tile a quad panel, a press and a
// drag act on each cell entered once, a gap and back does not act again, a second finger is
// ignored, and the enemy's cells are mirrored.
#include <gtest/gtest.h>

#include "../host_ui/UiKit.h"
#include "ArmyFixture.h"
#include "game/armies/ArmyButton.h"
#include "game/armies/SetUpPress.h"

namespace armies_test {

using uikit::MakeCanvas;
using uikit::MakeImage;
using uikit::MakeRect;
using uikit::ScreenRect;

// Drives the set-up grid with simulated fingers and reads the result from the cell values. SetUp
// builds a canvas with one panel of 5 x 5 cells cloned from a sample button, and ties the button
// manager to the press rule. Down, Move and Up post a pointer event and process it at once, so a
// gesture runs through the manager and the press rule before the next line checks it. The
// fixture's counter tells how often the rule ran, which shows repeats that the cell state alone
// could hide.
class GridTouch : public ArmyScene {
protected:
    SetUpPress press;
    int presses = 0;  // every run of the press rule rewrites the totals
    host::GameObject* sample = nullptr;
    host::GameObject* panel = nullptr;
    ArmyButtonManager* manager = nullptr;

    void SetUp() override {
        // The base fixture goes first, because the lines below already use its lm.
        ArmyScene::SetUp();
        // Sizes in the tests are in pixels of this screen; TearDown puts 1280 x 720 back, as the
        // screen size is static and outlives the test.
        host::Screen::SetSize(800, 600);
        lm->offsetButtons = 4;
        Start();
        lm->gameMode = GameMode::Custom;
        // Painting needs a selected kind, and this makes it the Knight, whose price the drag test
        // multiplies.
        lm->SetValuesArmyInspector(lm->Knight);
        press.level_Manager = lm;
        press.totalsChanged = [this] { ++presses; };
        host::GameObject& canvas = MakeCanvas("Canvas");
        host::GameObject& area = MakeImage(canvas, "ButtonsRect", {0, 0}, {400, 400});
        manager = &area.AddComponent<ArmyButtonManager>();
        manager->uimanager = &press;
        panel = &MakeRect(area, "BackTopButtons", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        sample = &MakeImage(canvas, "ButtonArmySample", {0, 0}, {50, 50});
        sample->SetTag("ButtonArmySample");
        sample->AddComponent<ArmyButton>();
        // The picture lies over the button, so it must not catch the pointer in the cell's place.
        MakeImage(*sample, "Army_Img", {0, 0}, {40, 40}).GetComponent<host::Image>()->raycastTarget = false;
        // The sample is a pattern for the cells; inactive, it takes no part in the pointer tests
        // itself.
        sample->SetActive(false);
        // Room for four quads of 25 cells, so adding cells up to that number does not move those
        // already in the vector.
        lm->ButtonsPlayerValues.reserve(100);
        InitButtonsArmy(*panel, *sample, QuadID::BackTop, lm->ButtonsPlayerValues, lm->sides, lm->offsetButtons,
                        {400, 400}, false, &press);
    }
    void TearDown() override { host::Screen::SetSize(1280, 720); }

    host::GameObject& Cell(int column, int row) {
        // Valid for the BackTop quad, the one SetUp fills; the index rises by row first and then
        // by column.
        return *lm->ButtonsPlayerValues[static_cast<size_t>(CellIndex(QuadID::BackTop, column, row, lm->sides))].button;
    }
    host::Vector2 At(int column, int row) { return ScreenRect(Cell(column, row)).center(); }
    bool Occupied(int column, int row) {
        return lm->ButtonsPlayerValues[static_cast<size_t>(CellIndex(QuadID::BackTop, column, row, lm->sides))]
            .IsOccupied();
    }
    void Down(int id, host::Vector2 p) {
        host::EventSystem::PointerDown(id, p);
        // Handling the input after each event keeps a drag as separate steps; without it a test
        // would check the cells before the event took effect.
        host::EventSystem::ProcessInput();
    }
    void Move(int id, host::Vector2 p) {
        host::EventSystem::PointerMove(id, p);
        host::EventSystem::ProcessInput();
    }
    void Up(int id, host::Vector2 p) {
        host::EventSystem::PointerUp(id, p);
        host::EventSystem::ProcessInput();
    }
};

TEST_F(GridTouch, CellsTileThePanelInGridOrder) {
    ASSERT_EQ(lm->ButtonsPlayerValues.size(), 25u);
    host::Rect panelRect = ScreenRect(*panel);
    host::Rect first = ScreenRect(Cell(0, 0)), last = ScreenRect(Cell(4, 4));
    // Five cells share 400 pixels, 80 each, and the offset of 4 leaves 76. Centres lie at 40, 120
    // and so on up to 4 x 80 + 40 = 360, measured from the left and from the top.
    EXPECT_NEAR(first.width, 76, 1e-3);
    EXPECT_NEAR(first.height, 76, 1e-3);
    EXPECT_NEAR(first.center().x - panelRect.xMin(), 40, 1e-3);
    EXPECT_NEAR(panelRect.yMax() - first.center().y, 40, 1e-3);
    EXPECT_NEAR(last.center().x - panelRect.xMin(), 360, 1e-3);
    EXPECT_NEAR(panelRect.yMax() - last.center().y, 360, 1e-3);
    EXPECT_EQ(Cell(2, 3).name, "Button Column 2 Row 3");
    // Cell 13 is column 2, row 3: 2 x 5 + 3.
    const ButtonArmyValues& v = lm->ButtonsPlayerValues[13];
    EXPECT_EQ(v.column, 2);
    EXPECT_EQ(v.row, 3);
    EXPECT_FALSE(v.IsOccupied());
    // Anchored: the same cell at half the size when the panel sits in an overview slot.
    panel->GetComponent<host::RectTransform>()->SetAnchors({0, 0.5f}, {0.5f, 1});
    EXPECT_NEAR(ScreenRect(Cell(0, 0)).width, 38, 1e-3);
}

TEST_F(GridTouch, ADragActsOnEveryCellEnteredInOrder) {
    Down(0, At(0, 0));
    for (int c = 1; c < 5; ++c) Move(0, At(c, 0));
    Up(0, At(4, 0));
    EXPECT_EQ(presses, 5);
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(Occupied(c, 0)) << c;
    EXPECT_EQ(press.armyBlueGold_Txt, std::to_string(5 * lm->Knight.price));
    EXPECT_EQ(press.previousResult, EventResultTroop::None);  // the release ended the gesture
    // A new gesture starting on a troop removes along the way.
    Down(0, At(4, 0));
    Move(0, At(3, 0));
    Up(0, At(3, 0));
    EXPECT_FALSE(Occupied(4, 0));
    EXPECT_FALSE(Occupied(3, 0));
    EXPECT_TRUE(Occupied(2, 0));
}

TEST_F(GridTouch, AGapAndBackDoesNotActAgainButAnotherCellAndBackDoes) {
    host::Rect a = ScreenRect(Cell(0, 0));
    // Cells are 4 pixels apart, so 2 past the right edge is the middle of the gap, over no cell.
    host::Vector2 gap{a.xMax() + 2, a.center().y};
    Down(0, At(0, 0));
    Move(0, gap);
    Move(0, At(0, 0));
    EXPECT_EQ(presses, 1);
    Move(0, At(1, 0));
    Move(0, At(0, 0));
    // One run for the first press, one for cell (1, 0) and one for coming back: the rule remembers
    // the last cell entered, and a gap does not clear it.
    EXPECT_EQ(presses, 3);
    Up(0, At(0, 0));
}

TEST_F(GridTouch, ASecondFingerIsIgnoredDuringAGesture) {
    Down(0, At(0, 0));
    Down(1, At(3, 3));
    Move(1, At(3, 4));
    Up(1, At(3, 4));
    EXPECT_FALSE(Occupied(3, 3));
    EXPECT_FALSE(Occupied(3, 4));
    // The manager holds the id of the finger that began the gesture, here 0, and -2 once that
    // finger is lifted.
    EXPECT_EQ(manager->pointerID, 0);
    Up(0, At(0, 0));
    EXPECT_EQ(manager->pointerID, -2);
    Down(1, At(3, 3));  // free again for the next finger
    Up(1, At(3, 3));
    EXPECT_TRUE(Occupied(3, 3));
}

TEST_F(GridTouch, EnemyCellsAreMirrored) {
    host::GameObject& area = panel->transform().parent()->gameObject();
    host::GameObject& enemyPanel = MakeRect(area, "EnemyFrontTopButtons", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    lm->ButtonsEnemyValues.reserve(100);
    InitButtonsArmy(enemyPanel, *sample, QuadID::FrontTop, lm->ButtonsEnemyValues, lm->sides, lm->offsetButtons,
                    {400, 400}, true, &press);
    ASSERT_EQ(lm->ButtonsEnemyValues.size(), 25u);
    // The cell itself is flipped by a scale of -1 in x, while the player's cells keep 1.
    EXPECT_EQ(lm->ButtonsEnemyValues[0].button->transform().localScale().x, -1);
    EXPECT_EQ(lm->ButtonsEnemyValues[0].quadID, QuadID::FrontTop);
    EXPECT_EQ(Cell(0, 0).transform().localScale().x, 1);
}

}  // namespace armies_test
