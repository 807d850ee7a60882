// The set-up screen as a player uses it: picking kinds from the bar, tapping cells of the grid,
// removing and clearing, and the campaign's first level won with an army placed by hand.
#include "GameKit.h"
#include "game/armies/Level_Manager.h"
#include "game/screens/SetUpScreen.h"

using gamekit::FlowTest;
using gamekit::Game;

namespace {
// A cell of the player's grid, as a script names it.
std::string Cell(const char* quad, int column, int row) {
    return "\"PlayerPanel/" + std::string(quad) + "/Button Column " + std::to_string(column) + " Row " +
           std::to_string(row) + "\"";
}

int Placed(game::Level_Manager& lm, game::Army kind) {
    int n = 0;
    for (const game::ButtonArmyValues& c : lm.ButtonsPlayerValues)
        if (c.IsOccupied() && c.armyValue == kind) ++n;
    return n;
}

constexpr const char* kToSetUp =
    "tap playLevels_Btn\n"
    "wait-for startGame_Btn 3\n"
    "wait 0.3\n";
}  // namespace

// Level 1's stored proof army, each troop placed by picking its kind and tapping its cell.
TEST_F(FlowTest, LevelOneWonWithItsProofPlacedByTapsOpensLevelTwoAlsoAfterARestart) {
    {
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
        game::Level_Manager& lm = *g.ui().level_Manager;
        ASSERT_EQ(lm.ButtonsPlayerValues.size(), static_cast<size_t>(4 * lm.sides * lm.sides));
        ASSERT_FALSE(lm.LevelsFiles.empty());
        const game::LevelFile& level = lm.LevelsFiles[0];
        ASSERT_FALSE(level.proof.army.empty());
        static const char* const kQuads[4] = {"BackTop", "BackBottom", "FrontTop", "FrontBottom"};
        std::string taps;
        for (const game::EnemyArmySetUp& e : level.proof.army)
            taps += "tap kind_" + std::string(game::FindArmyKind(e.armyValue)->name) + "\ntap " +
                    Cell(kQuads[static_cast<int>(e.quadID)], e.column, e.row) + "\n";
        const int slots = lm.availableArmy;
        const std::string placed = std::to_string(level.proof.army.size());
        ASSERT_TRUE(g.Play(taps + "expect-text army_Txt Troops " + placed + " / " + std::to_string(slots) + "\n"));
        int onGrid = 0;
        for (const game::ButtonArmyValues& c : lm.ButtonsPlayerValues) onGrid += c.IsOccupied() ? 1 : 0;
        EXPECT_EQ(onGrid, static_cast<int>(level.proof.army.size()));
        EXPECT_EQ(lm.availableArmy, slots - onGrid);
        ASSERT_TRUE(g.Play("tap startGame_Btn\n"
                           "wait-for pause_Btn 3\n"
                           "wait-for GameOver_Gui/Panel/restart_Btn 120\n"
                           "wait 2.5\n"
                           "expect-text result_Txt Victory\n"
                           "tap GameOver_Gui/Panel/restart_Btn\n"
                           "wait-for startGame_Btn 3\n"
                           "wait 0.3\n"
                           "expect-text level_Txt Level 2\n"));
        EXPECT_EQ(host::Prefs::GetInt("LevelsCompleted"), 1);
    }
    Game again;
    ASSERT_TRUE(again.Play(std::string(Game::kAgainToMainMenu) + kToSetUp +
                           "expect-text level_Txt Level 2\n"));
    EXPECT_TRUE(again.ui().level_Manager->IsLevelUnlocked(1));
}

TEST_F(FlowTest, TapsPlaceAndRemoveTroopsWithinTheGoldAndTheClearButtonGivesItBack) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
    game::Level_Manager& lm = *g.ui().level_Manager;
    const int gold = lm.availableGold, slots = lm.availableArmy;
    const int price = lm.ReturnArmyInspector(game::Army::Boxer)->price;
    ASSERT_TRUE(g.Play("tap kind_Boxer\ntap " + Cell("BackTop", 0, 0) + "\ntap " + Cell("BackTop", 1, 0) + "\n" +
                       "expect-text gold_Txt " + std::to_string(gold - 2 * price) + "\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 2);
    // A tap on a placed cell takes the troop off and refunds it.
    ASSERT_TRUE(g.Play("tap " + Cell("BackTop", 0, 0) + "\nexpect-text gold_Txt " + std::to_string(gold - price) + "\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 1);
    EXPECT_EQ(lm.availableArmy, slots - 1);
    // A kind the level does not offer stays locked and places nothing.
    const game::ArmyKind* locked = nullptr;
    for (const game::SetUpScreen::KindEntry& k : g.ui().gameObject().GetComponent<game::SetUpScreen>()->kinds)
        if (k.locked) locked = game::FindArmyKind(k.army);
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(g.Play("expect-shown \"kind_" + std::string(locked->name) + "/Lock\"\n"));
    EXPECT_EQ(lm.armyValue, game::Army::Boxer);
    ASSERT_TRUE(g.Play("tap clear_Btn\nexpect-text gold_Txt " + std::to_string(gold) + "\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 0);
    EXPECT_EQ(lm.availableArmy, slots);
    // The start check refuses an empty army.
    ASSERT_TRUE(g.Play("tap startGame_Btn\nwait 0.5\nexpect-shown startGame_Btn\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui);
}

// The sandbox: both grids take taps, each army is its own, and the battle starts only with both.
TEST_F(FlowTest, TheSandboxPlacesBothArmiesByTapsAndStartsWithBoth) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
    game::Level_Manager& lm = *g.ui().level_Manager;
    ASSERT_EQ(lm.gameMode, game::GameMode::Custom);
    ASSERT_TRUE(g.Play("tap kind_Boxer\ntap " + Cell("FrontTop", 7, 0) + "\ntap startGame_Btn\nwait 0.5\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui) << "no red army yet";
    ASSERT_TRUE(g.Play("tap \"EnemyPanel/FrontTop/Button Column 0 Row 0\"\n"
                       "tap \"EnemyPanel/FrontTop/Button Column 0 Row 1\"\n"));
    EXPECT_EQ(lm.CountActiveArmyPlayer(), 1);
    EXPECT_EQ(lm.CountActiveArmyEnemy(), 2);
    // The refusal's notice goes after about two seconds.
    ASSERT_TRUE(g.Play("wait 2.5\ntap startGame_Btn\nwait-for pause_Btn 3\nwait 0.3\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Game_Gui);
}
