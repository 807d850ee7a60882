// The press rule on the set-up grids: budgets, slots, caps, the boss limit, one action per
// gesture, the sandbox totals and the online budget; the counters and the grid resets.
#include <gtest/gtest.h>

#include "ArmyFixture.h"
#include "game/armies/SetUpPress.h"

namespace armies_test {

// Drives one press handler against a live army scene and checks what each tap does to gold, slots,
// counters and the grid. The fixture fills the level budgets, starts the manager, builds the cells
// and hooks the handler's callbacks to plain counters and a message list. A test then picks a kind
// with its price and cap, taps cells, and reads the result from the manager they share. The panel
// flag decides which side is being set up, so it has to match the cells a test taps. Prices, caps
// and budgets stay in the manager between taps, so loops over modes reset them each round.
class Placement : public ArmyScene {
protected:
    SetUpPress press;
    bool playerPanel = true;
    int fails = 0, tips = 0;
    std::vector<std::string> sent;

    void SetUp() override {
        ArmyScene::SetUp();
        LevelSetUp* none = nullptr;
        LevelValues level;
        level.levelSetUp = none;
        level.availableGold = 1000;
        level.availableArmy = 10;
        // Filled before Start, because the first test reads the finished budgets straight after
        // set-up without asking for them again.
        lm->LevelsValues = {level, level};
        Start();
        lm->EnsureGridCells();
        press.level_Manager = lm;
        // Both panel callbacks read the same flag, so exactly one side is open at a time, and
        // flipping the flag takes effect at the next press.
        press.playerPanelActive = [this] { return playerPanel; };
        press.enemyPanelActive = [this] { return !playerPanel; };
        press.playFail = [this] { ++fails; };
        press.showNoMoneyTips = [this] { ++tips; };
        // Logs a placement as a sign, the kind, then quad, column and row: "+Spear 2,1,3" is a
        // Spear added at front-top, column 1, row 3.
        press.sendToOpponent = [this](QuadID q, Army k, int c, int r, bool added) {
            sent.push_back(std::string(added ? "+" : "-") + ArmyName(k) + " " + std::to_string(static_cast<int>(q)) +
                           "," + std::to_string(c) + "," + std::to_string(r));
        };
    }

    // Selects a kind with a given price and cap, as its toggle does.
    void Select(Army kind, int price, int cap = 50) {
        // The kind must be in the catalogue: the lookup gives null for others and the result is
        // used unchecked. Price and cap are written to the manager's own record before it becomes
        // the selection. The default cap of 50 is far above what these tests place, so it matters
        // only where a test sets its own.
        ArmyInspector* inspector = lm->ReturnArmyInspector(kind);
        inspector->price = price;
        inspector->counterMax = cap;
        lm->SetValuesArmyInspector(*inspector);
    }
    ButtonArmyValues& Player(int i) { return lm->ButtonsPlayerValues[static_cast<size_t>(i)]; }
    ButtonArmyValues& Enemy(int i) { return lm->ButtonsEnemyValues[static_cast<size_t>(i)]; }
    // One tap: a gesture of one cell.
    EventResultTroop Tap(ButtonArmyValues& cell) {
        // Ending the gesture first drops a direction left by direct presses; ending it afterwards
        // lets the next tap choose its own. Without that, a second tap on the same cell would
        // still belong to the placing gesture and could not remove the troop.
        press.EndGesture();
        EventResultTroop r = press.ButtonsEvent(cell);
        press.EndGesture();
        return r;
    }
};

// The level grants 1000 gold and 10 slots; the bonus adds 300 and 3, giving 1300 and 13.
TEST_F(Placement, CampaignBudgetsIncludeTheBonusAndChargePlacedTroops) {
    EXPECT_EQ(lm->availableGold, 1300);
    EXPECT_EQ(lm->availableArmy, 13);
    EXPECT_EQ(lm->maxArmy, 13);
    Select(Army::Knight, 200);
    Tap(Player(0));
    Tap(Player(1));
    // Reading the budget again and then charging the kept troops must land where the taps did,
    // 1300 - 2 * 200 = 900 gold and 13 - 2 = 11 slots, with neither a refund nor a second charge.
    lm->GetAvailableValues();  // the screen reopened with the troops kept
    lm->CalculatePlayerArmyValues();
    EXPECT_EQ(lm->availableGold, 1300 - 400);
    EXPECT_EQ(lm->availableArmy, 11);
}

TEST_F(Placement, CampaignRefusesWhenGoldOrSlotsRunOut) {
    struct Case {
        int gold, slots, price;
        EventResultTroop first, second;
    } cases[] = {
        {150, 5, 150, EventResultTroop::AddTroop, EventResultTroop::FailAddTroop},  // exactly affordable once
        {1000, 1, 10, EventResultTroop::AddTroop, EventResultTroop::FailAddTroop},  // one slot
        {1000, 0, 10, EventResultTroop::FailAddTroop, EventResultTroop::FailAddTroop},
    };
    for (const Case& c : cases) {
        // Empties the cells between cases; a troop left on cell 0 would turn the next case's first
        // tap into a removal. The budgets are set after this, so the reset cannot disturb them.
        lm->ResetPlayerButtons();
        lm->availableGold = c.gold;
        lm->availableArmy = c.slots;
        Select(Army::Sword2H, c.price);
        fails = tips = 0;
        EXPECT_EQ(Tap(Player(0)), c.first) << c.gold << " " << c.slots;
        EXPECT_EQ(Tap(Player(1)), c.second) << c.gold << " " << c.slots;
        // Each refusal must fire the fail sound and the money tip once: the first two cases expect
        // one of each, the last expects two.
        int refused = (c.first == EventResultTroop::FailAddTroop) + (c.second == EventResultTroop::FailAddTroop);
        EXPECT_EQ(fails, refused);
        EXPECT_EQ(tips, refused);
        EXPECT_GE(lm->availableGold, 0);
    }
}

TEST_F(Placement, RemovalGivesBackThePriceAndTheSlot) {
    Select(Army::Bow, 120, 3);
    Tap(Player(4));
    EXPECT_EQ(lm->availableGold, 1180);
    // The same cell tapped again in a new gesture removes the troop, so 1180 + 120 returns to
    // 1300.
    EXPECT_EQ(Tap(Player(4)), EventResultTroop::RemoveTroop);
    EXPECT_EQ(lm->availableGold, 1300);
    EXPECT_EQ(lm->availableArmy, 13);
    EXPECT_FALSE(Player(4).IsOccupied());
    EXPECT_EQ(Player(4).armyValue, Army::None);
    EXPECT_EQ(lm->Bow.counterPlayer, 0);
}

TEST_F(Placement, CapHoldsInCampaignAndOnlineButNotInTheSandbox) {
    for (GameMode mode : {GameMode::Levels, GameMode::Multiplayer, GameMode::Custom}) {
        lm->ResetPlayerButtons();
        lm->gameMode = mode;
        lm->GetAvailableValues();
        // Four troops at 100 cost 400, well within the campaign's 1300 and this online 5000, so a
        // refused fourth tap can only come from the cap of 3.
        lm->tempUserAvailableGold = 5000;
        Select(Army::CannonMan, 100, 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Tap(Player(i)), EventResultTroop::AddTroop);
        bool capped = mode != GameMode::Custom;
        // At the cap the label turns to "Max" with a full bar; the sandbox shows the plain count
        // and an empty bar.
        EXPECT_EQ(lm->CannonMan.counterLabel(), capped ? "Max" : "3");
        EXPECT_FLOAT_EQ(lm->CannonMan.fillAmount(), capped ? 1.0f : 0.0f);
        EXPECT_EQ(Tap(Player(3)), capped ? EventResultTroop::FailAddTroop : EventResultTroop::AddTroop)
            << static_cast<int>(mode);
    }
}

TEST_F(Placement, OneOfEachBossASideInEveryMode) {
    for (bool authoring : {false, true})
        for (GameMode mode : {GameMode::Levels, GameMode::Custom, GameMode::Multiplayer}) {
            lm->ResetPlayerButtons();
            lm->ResetEnemyButtons();
            lm->CreateLevels = authoring;
            lm->gameMode = mode;
            // Plenty in both budgets, so no refusal here is about money. In the sandbox the cap
            // does not hold either, which leaves the one-per-side boss rule as the only reason to
            // refuse.
            lm->availableGold = lm->tempUserAvailableGold = 100000;
            lm->availableArmy = 20;
            // The sandbox round ends with the enemy panel open; the online round after it taps
            // player cells and needs the player's panel back.
            playerPanel = true;
            Select(Army::FireDragon, 500, 1);
            EXPECT_EQ(Tap(Player(0)), EventResultTroop::AddTroop);
            EXPECT_EQ(Tap(Player(1)), EventResultTroop::FailAddTroop) << static_cast<int>(mode) << authoring;
            Select(Army::Mage, 500, 1);  // another boss on the same side is fine
            EXPECT_EQ(Tap(Player(1)), EventResultTroop::AddTroop);
            if (mode == GameMode::Custom) {  // and the same boss on the other side
                playerPanel = false;
                Select(Army::FireDragon, 500, 1);
                EXPECT_EQ(Tap(Enemy(0)), EventResultTroop::AddTroop);
            }
        }
}

TEST_F(Placement, AGestureOnlyPlacesOrOnlyRemoves) {
    lm->gameMode = GameMode::Levels;
    Select(Army::Axe, 10);
    Tap(Player(1));
    // Starting on an occupied cell: clears occupied cells and skips empty ones.
    press.EndGesture();
    EXPECT_EQ(press.ButtonsEvent(Player(1)), EventResultTroop::RemoveTroop);
    EXPECT_EQ(press.ButtonsEvent(Player(2)), EventResultTroop::None);
    EXPECT_FALSE(Player(2).IsOccupied());
    // Starting on an empty cell: fills empty cells and leaves troops in place.
    Tap(Player(5));
    press.EndGesture();
    // This first press sets the gesture to placing, so the occupied cell 5 is passed over instead
    // of cleared.
    EXPECT_EQ(press.ButtonsEvent(Player(4)), EventResultTroop::AddTroop);
    EXPECT_EQ(press.ButtonsEvent(Player(5)), EventResultTroop::None);
    EXPECT_TRUE(Player(5).IsOccupied());
    // A first refusal does not decide the gesture: later cells may still be filled.
    press.EndGesture();
    lm->availableGold = 5;
    EXPECT_EQ(press.ButtonsEvent(Player(6)), EventResultTroop::FailAddTroop);
    // Only a placement or a removal fixes the direction. Were the refusal stored here, the
    // affordable press on cell 7 would not start out undecided.
    EXPECT_EQ(press.previousResult, EventResultTroop::None);
    lm->availableGold = 100;
    EXPECT_EQ(press.ButtonsEvent(Player(7)), EventResultTroop::AddTroop);
}

TEST_F(Placement, SandboxTotalsFollowTheShownSideAndIgnoreTheBudget) {
    lm->gameMode = GameMode::Custom;
    int gold = lm->availableGold;
    Select(Army::Knight, 200);
    Tap(Player(0));
    // Blue is the player's total and red the enemy's; each changes only through taps on its own
    // side.
    EXPECT_EQ(press.armyBlueGold_Txt, "200");
    EXPECT_EQ(press.armyRedGold_Txt, "0");
    EXPECT_EQ(lm->availableGold, gold);
    playerPanel = false;
    Tap(Enemy(0));
    Tap(Enemy(1));
    EXPECT_EQ(press.armyRedGold_Txt, "400");
    // Cell 0 already holds a Knight, so this tap removes it and red drops from 400 to 200.
    Tap(Enemy(0));
    EXPECT_EQ(press.armyRedGold_Txt, "200");
    // Removing gives back a price that placing never charged; the sandbox does not show it.
    EXPECT_EQ(lm->availableGold, gold + 200);
    // After clearing one side, the counters are recounted over what is left on both.
    lm->ResetPlayerButtons();
    press.ResetBlueArmyGoldCustom();
    lm->SetCountersValuesCustom();
    // The player's grid is empty by now, so the 1 is the Knight left on enemy cell 1: in the
    // sandbox this counter covers both sides.
    EXPECT_EQ(lm->Knight.counterPlayer, 1);
    EXPECT_EQ(press.armyBlueGold_Txt, "0");
}

TEST_F(Placement, OnlineChecksItsOwnBudgetAndTellsTheOpponent) {
    lm->gameMode = GameMode::Multiplayer;
    lm->tempUserAvailableGold = 300;
    lm->availableArmy = 0;  // online slots are not checked, though they still count down
    Select(Army::Spear, 150);
    EXPECT_EQ(Tap(Player(CellIndex(QuadID::FrontTop, 1, 3, lm->sides))), EventResultTroop::AddTroop);
    EXPECT_EQ(lm->tempUserAvailableGold, 150);
    EXPECT_EQ(lm->availableArmy, -1);
    Tap(Player(CellIndex(QuadID::FrontTop, 1, 3, lm->sides)));
    EXPECT_EQ(lm->tempUserAvailableGold, 300);
    // The messages keep the order of the taps and carry the sender's own column, 1, not its mirror
    // image.
    EXPECT_EQ(sent, (std::vector<std::string>{"+Spear 2,1,3", "-Spear 2,1,3"}));
}

TEST_F(Placement, CountsAndResets) {
    Select(Army::Guard, 10, 1);
    Tap(Player(0));
    Select(Army::Knight, 10);
    Tap(Player(1));
    playerPanel = false;
    Tap(Enemy(3));
    EXPECT_EQ(lm->CountActiveArmyPlayer(), 2);
    EXPECT_EQ(lm->CountActiveArmyEnemy(), 1);
    EXPECT_EQ(lm->CountPlayerBosses(Army::Guard), 1);
    EXPECT_EQ(lm->CountEnemyBosses(Army::Guard), 0);
    // The second argument picks the side, true for the player: the Guard on player cell 0 blocks
    // another there but leaves the enemy side open.
    EXPECT_TRUE(lm->CanAddBossEachTeamCustom(Army::Guard, false));
    EXPECT_FALSE(lm->CanAddBossEachTeamCustom(Army::Guard, true));
    lm->ResetEnemyButtons();
    EXPECT_EQ(lm->CountActiveArmyEnemy(), 0);
    EXPECT_EQ(lm->CountActiveArmyPlayer(), 2);  // the other side stays
    // A Knight still stands on player cell 1 although its counter reads 0, so after a one-sided
    // reset the counter cannot be taken as the number on the grid.
    EXPECT_EQ(lm->Knight.counterPlayer, 0);     // counters start over
    lm->ResetPlayerButtons();
    EXPECT_EQ(lm->CountActiveArmyPlayer(), 0);
}

TEST(GridMirror, OpponentColumnCountsFromTheOtherEdge) {
    for (int sides : {5, 8})
        for (int c = 0; c < sides; ++c) {
            EXPECT_EQ(MirrorColumn(c, sides), sides - 1 - c);
            // Mirroring twice gives the column back: with eight columns, 2 becomes 5 and 5 becomes
            // 2 again, so one function serves both directions.
            EXPECT_EQ(MirrorColumn(MirrorColumn(c, sides), sides), c);
        }
    EXPECT_EQ(MirrorColumn(0, 5), 4);  // the five-column grid's 4 - c
}

}  // namespace armies_test
