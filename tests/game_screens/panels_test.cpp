// The information panels: the rate pop-up offered once from the right level on, the toast
// that hides itself, the level list's completed marks, the modal message.
#include "GameKit.h"
#include "game/persistence/PlayerPrefs_Saves.h"

using gamekit::FlowTest;
using gamekit::Game;

TEST_F(FlowTest, TheRatePopUpComesFromItsLevelOnAndNeverAfterAnAnswer) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    game::Ui_Manager& ui = g.ui();
    int from = ui.game_Gui.rateLevelIndex;
    ui.OpenRatePopUp(from - 1);
    ASSERT_TRUE(g.Play("expect-hidden RateInfo_Panel\n"));
    ui.OpenRatePopUp(from);
    ASSERT_TRUE(g.Play("expect-text RateInfo_Panel/Panel/title_Txt Like this Game\n"
                       "tap RateInfo_Panel/Panel/close_Btn\n"
                       "expect-hidden RateInfo_Panel\n"));
    EXPECT_EQ(host::Prefs::GetInt("CanShowRatePopUp"), 0);
    EXPECT_FALSE(ui.canRate);
    ui.OpenRatePopUp(from + 3);
    ASSERT_TRUE(g.Play("expect-hidden RateInfo_Panel\n"));
    // The same pop-up as a notice only closes.
    ASSERT_TRUE(g.Play("tap settings_Btn\nwait-for achievemetns_Btn 3\nwait 0.3\ntap achievemetns_Btn\n"
                       "expect-text RateInfo_Panel/Panel/description_Txt Coming Soon\n"
                       "tap RateInfo_Panel/Panel/ok_Btn\nexpect-hidden RateInfo_Panel\n"));
}

TEST_F(FlowTest, TheToastShowsForAboutTwoSecondsAndAgainOnANewMessage) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) +
                       "tap playMultiplayer_Btn\n"
                       "expect-text toastMessage_Txt Online play\n"
                       "wait 2.0\n"
                       "expect-shown Toast\n"
                       "wait 0.5\n"
                       "expect-hidden Toast\n"
                       "tap playMultiplayer_Btn\n"
                       "expect-shown Toast\n"));
}

TEST_F(FlowTest, TheLevelListMarksCompletedLevelsInThePlayersLanguage) {
    host::Prefs::SetInt("TermsAccepted", 1);
    host::Prefs::SetInt("LevelsCompleted", 2);
    Game g;
    ASSERT_TRUE(g.Play("wait-for settings_Btn 10\nwait 0.7\ntap settings_Btn\nwait-for levelstats_Btn 3\nwait 0.3\n"
                       "tap levelstats_Btn\nexpect-text \"scrollView/Image 0\" Level 1\nexpect-text \"scrollView/Image 3\" Level 4\n"));
    game::Ui_Manager& ui = g.ui();
    ASSERT_EQ(ui.ResultImages.size(), ui.level_Manager->LevelsValues.size());
    for (size_t i = 0; i < ui.ResultImages.size(); ++i) {
        EXPECT_EQ(ui.ResultImages[i]->sprite, i < 2 ? ui.levelStats_Gui.completed : ui.levelStats_Gui.incompleted) << i;
        // Level 3 is the next to play; the ones after it are dimmed until it is won.
        EXPECT_EQ(ui.ResultImages[i]->color.r < 1.0f, i > 2) << i;
    }
    ASSERT_TRUE(g.Play("tap Settings_Gui/Safe/Panel/settings_Btn\ntap language_Btn\ntap levelstats_Btn\n"
                       "expect-text \"scrollView/Image 1\" 关卡 2\n"));
}

TEST_F(FlowTest, AMessageTakesTheInputUntilItsOkOrTheBackKey) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playLevels_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
    g.ui().OpenMessage("Place a troop first");
    ASSERT_TRUE(g.Play("expect-text Message_Txt Place a troop\n"));
    ::testing::AssertionResult blocked = g.Play("tap startGame_Btn\n");
    EXPECT_FALSE(blocked);
    EXPECT_NE(std::string(blocked.message()).find("covered by \"Dim\""), std::string::npos)
        << "the set-up screen below does not take taps: " << blocked.message();
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Message_Gui);
    ASSERT_TRUE(g.Play("back\nexpect-hidden Message_Txt\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui);
}
