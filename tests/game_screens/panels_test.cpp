// The information panels: the rate pop-up offered once from the right level on, the toast
// that hides itself, the level list's completed marks, the modal message, the pages opened in
// the browser, the level-stepping hold button, the self-hiding notice and the loading overlay.
#include "GameKit.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/Panels.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/SceneManager.h"
#include "host/platform/Links.h"
#include "host/ui/Ui.h"

using gamekit::FlowTest;
using gamekit::Game;

// Plays the information panels through scripts and checks what they leave behind. The FlowTest
// cases build a Game, feed Play newline-separated steps such as tap, wait and expect-text, then
// read Ui_Manager, Level_Manager or the stored Prefs for what a script cannot see. The Panels
// cases need no game: they make a bare World current, add the component under test and advance
// time in fixed steps. Within a case the steps depend on their order, since a later one starts
// from the screen, level or timer the earlier ones left.
TEST_F(FlowTest, TheRatePopUpComesFromItsLevelOnAndNeverAfterAnAnswer) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    game::Ui_Manager& ui = g.ui();
    // Taken from the panel's own setting, so the checks on both sides of the boundary, from - 1
    // and from, hold whatever level is configured.
    int from = ui.game_Gui.rateLevelIndex;
    ui.OpenRatePopUp(from - 1);
    ASSERT_TRUE(g.Play("expect-hidden RateInfo_Panel\n"));
    ui.OpenRatePopUp(from);
    ASSERT_TRUE(g.Play("expect-text RateInfo_Panel/Panel/title_Txt Like this Game\n"
                       "tap RateInfo_Panel/Panel/close_Btn\n"
                       "expect-hidden RateInfo_Panel\n"));
    // Closing with the close button counts as an answer: both the stored flag and the manager's
    // own canRate drop.
    EXPECT_EQ(host::Prefs::GetInt("CanShowRatePopUp"), 0);
    EXPECT_FALSE(ui.canRate);
    // Well past the threshold, so the level cannot be what keeps the pop-up hidden; the earlier
    // answer must be.
    ui.OpenRatePopUp(from + 3);
    ASSERT_TRUE(g.Play("expect-hidden RateInfo_Panel\n"));
    // The same pop-up as a notice only closes.
    ASSERT_TRUE(g.Play("tap settings_Btn\nwait-for leaderboards_Btn 3\nwait 0.3\ntap leaderboards_Btn\n"
                       "expect-text RateInfo_Panel/Panel/description_Txt Coming Soon\n"
                       "tap RateInfo_Panel/Panel/ok_Btn\nexpect-hidden RateInfo_Panel\n"));
}

TEST_F(FlowTest, TheToastShowsForAboutTwoSecondsAndAgainOnANewMessage) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    g.ui().OpenToast("Not yet");
    // Still up after 2.0 s and gone after 2.5 s: the hiding time is pinned between the two, with
    // room for frame steps.
    ASSERT_TRUE(g.Play("expect-text toastMessage_Txt Not yet\n"
                       "wait 2.0\n"
                       "expect-shown Toast\n"
                       "wait 0.5\n"
                       "expect-hidden Toast\n"));
    // The toast has just hidden itself, so this message has to bring the same object back as well
    // as change its text.
    g.ui().OpenToast("Again");
    ASSERT_TRUE(g.Play("expect-shown Toast\nexpect-text toastMessage_Txt Again\n"));
    // A shared result's four lines fit the pill whole (its battle code was cut off), and the
    // next short message has the pill's own height back.
    game::ToastCustom_Gui& t = g.ui().toastCustom_Gui;
    auto* pill = t.toast->GetComponent<host::RectTransform>();
    // Measured while a one-line message shows; both height checks below compare with it.
    const float shortHeight = pill->rect().height;
    g.ui().OpenToast("I just passed level 1! Battle code:\nSKB1-AQEAAAAAAAAACAAAgAKBAoICuAK5AroCuwK8AwAAgAKBAoIYm-IEAQEAAAAAAAAA");
    // preferredHeight is what the wrapped text needs, so a pill at least that tall cuts no line
    // off.
    EXPECT_GE(pill->rect().height, t.toastMessage_Txt->preferredHeight());
    EXPECT_GT(pill->rect().height, shortHeight);
    g.ui().OpenToast("Again");
    EXPECT_EQ(pill->rect().height, shortHeight);
}

TEST_F(FlowTest, TheLevelListMarksCompletedLevelsInThePlayersLanguage) {
    // Stored before the Game is built, so it starts as for a returning player, which is also why
    // the script is kAgainToMainMenu.
    host::Prefs::SetInt("TermsAccepted", 1);
    host::Prefs::SetInt("LevelsCompleted", 2);
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kAgainToMainMenu) + "tap settings_Btn\nwait-for levelstats_Btn 3\nwait 0.3\n"
                       "tap levelstats_Btn\nexpect-text \"scrollView/Image 0\" Level 1\nexpect-text \"scrollView/Image 3\" Level 4\n"));
    game::Ui_Manager& ui = g.ui();
    // One picture per level, in level order; without that the index could not stand for a level in
    // the loop.
    ASSERT_EQ(ui.ResultImages.size(), ui.level_Manager->LevelsValues.size());
    for (size_t i = 0; i < ui.ResultImages.size(); ++i) {
        // Indices count from 0: with 2 levels completed, 0 and 1 carry the completed mark, and
        // index 2, though playable, has the incompleted one like those after it.
        EXPECT_EQ(ui.ResultImages[i]->sprite, i < 2 ? ui.levelStats_Gui.completed : ui.levelStats_Gui.incompleted) << i;
        // Level 3 is the next to play; the ones after it are dimmed until it is won.
        EXPECT_EQ(ui.ResultImages[i]->color.r < 1.0f, i > 2) << i;
    }
    // The list was already filled in English, so coming back to it after the language change has
    // to relabel its rows.
    ASSERT_TRUE(g.Play("tap Settings_Gui/Safe/Panel/settings_Btn\ntap language_Btn\ntap levelstats_Btn\n"
                       "expect-text \"scrollView/Image 1\" 关卡 2\n"));
}

TEST_F(FlowTest, AMessageTakesTheInputUntilItsOkOrTheBackKey) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playLevels_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
    g.ui().OpenMessage("Place a troop first");
    ASSERT_TRUE(g.Play("expect-text Message_Txt Place a troop\n"));
    ::testing::AssertionResult blocked = g.Play("tap startGame_Btn\n");
    // This tap is meant to fail, so the result is kept instead of asserted and its message can be
    // searched for the object in the way.
    EXPECT_FALSE(blocked);
    EXPECT_NE(std::string(blocked.message()).find("covered by \"Dim\""), std::string::npos)
        << "the set-up screen below does not take taps: " << blocked.message();
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Message_Gui);
    ASSERT_TRUE(g.Play("back\nexpect-hidden Message_Txt\n"));
    // The message took over whichGuiIsOpen; closing it must hand the value back to the screen
    // underneath, not to the main menu.
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui);
}

TEST_F(FlowTest, SocialRateAndPrivacyButtonsOpenTheirPagesInTheBrowser) {
    // Keeps the addresses it is given, so no browser starts. It is declared before the Game and
    // therefore outlives it.
    host::RecordingLinkOpener opener;
    host::Links::SetOpener(&opener);
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap settings_Btn\nwait-for facebook_Btn 3\nwait 0.3\n"));
    game::Ui_Manager& ui = g.ui();
    const struct {
        const char* button;
        std::string page;
    } links[] = {{"facebook_Btn", ui.facebookUrl}, {"twitter_Btn", ui.twitterUrl}, {"terms_Btn", ui.privacyUrl}};
    // A baseline, because the taps that led here may have clicked too; the three taps below may
    // add just two.
    int clicks = ui.audio_Manager->menuClicks;
    for (const auto& l : links) {
        SCOPED_TRACE(l.button);
        // Emptied in each round so that the size check counts the pages of this button alone.
        opener.opened.clear();
        ASSERT_TRUE(g.Play(std::string("tap ") + l.button + "\nexpect-hidden Toast\n"));
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened[0], l.page);
    }
    EXPECT_EQ(ui.audio_Manager->menuClicks, clicks + 2) << "the privacy page opens without a click";
    opener.opened.clear();
    ui.Rate();
    EXPECT_EQ(opener.opened, std::vector<std::string>{ui.rateUrl});
    // An address the opener refuses: nothing is started and the player is told.
    ui.facebookUrl = "javascript:alert(1)";
    opener.opened.clear();
    ASSERT_TRUE(g.Play("tap facebook_Btn\nexpect-text toastMessage_Txt browser\n"));
    EXPECT_TRUE(opener.opened.empty());
    // The opener is a local, so it is taken out of the static Links before it goes out of scope.
    host::Links::SetOpener(nullptr);
}

TEST_F(FlowTest, HoldingTheLevelStepButtonStepsAtOnceThenRepeatsAndIgnoresASecondFinger) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playLevels_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"
                       "tap previousLevel_Btn\nexpect-text level_Txt Level 1\n"));
    game::Ui_Manager& ui = g.ui();
    // levelIndex counts from 0 and the label from 1: index 0 is "Level 1".
    ASSERT_EQ(ui.level_Manager->levelIndex, 0) << "no level before the first";
    EXPECT_FALSE(ui.setUpArmy_Gui.previousLevel_Btn->interactable);
    // The handlers are called directly because the test has to choose the pointer id, to tell one
    // finger from another.
    auto& step = *ui.setUpArmy_Gui.nextLevel_Btn->gameObject().GetComponent<game::NextLevelButton>();
    EXPECT_EQ(step.uimanager, &ui) << "found by the manager's tag";
    auto press = [&](int id, bool down) {
        host::PointerEventData e;
        e.pointerId = id;
        if (down) step.OnPointerDown(e);
        else step.OnPointerUp(e);
    };
    press(0, true);
    // No frame has run since the press, so this step comes from the press itself and not from the
    // repeat timer.
    EXPECT_EQ(ui.level_Manager->levelIndex, 1) << "one step at the press";
    // 0.7 s stops just short of the first repeat at 0.75 s, so the label still shows the single
    // step.
    ASSERT_TRUE(g.Play("wait 0.7\nexpect-text level_Txt Level 2\n"));
    press(1, true);
    press(1, false);
    EXPECT_TRUE(step.isHolding) << "another finger neither steps nor ends the hold";
    EXPECT_EQ(ui.level_Manager->levelIndex, 1);
    ASSERT_TRUE(g.Play("wait 0.3\n"));  // held 1 s: repeats at 0.75, 0.85 and 0.95 s
    press(0, false);
    // Index 1 from the press plus three repeats makes 4, shown as "Level 5".
    EXPECT_EQ(ui.level_Manager->levelIndex, 4);
    // Repeats come 0.1 s apart, so a hold that had not ended would move the level many times in
    // this second.
    ASSERT_TRUE(g.Play("wait 1\nexpect-text level_Txt Level 5\n"));
    EXPECT_EQ(ui.level_Manager->levelIndex, 4) << "released: no more steps";
    EXPECT_TRUE(ui.setUpArmy_Gui.previousLevel_Btn->interactable);
    ASSERT_TRUE(g.Play("tap previousLevel_Btn\nexpect-text level_Txt Level 4\n"));
    // A level not yet open is refused at the start, back on the first one not won.
    ASSERT_TRUE(g.Play("tap quickArmy_Btn\ntap startGame_Btn\nwait 0.5\nexpect-text level_Txt Level 1\n"
                       "expect-shown startGame_Btn\n"));
}

TEST(Panels, ASelfHidingNoticeHidesASecondAfterEachShowing) {
    host::World world;
    world.MakeCurrent();
    host::GameObject& notice = world.CreateObject("notice");
    notice.AddComponent<game::MessageClose>();
    // 0.9 s and then 0.2 s more put the checks on either side of one second.
    host::HeadlessLoop::RunSeconds(world, 0.9, 0.02f);
    EXPECT_TRUE(notice.activeSelf());
    host::HeadlessLoop::RunSeconds(world, 0.2, 0.02f);
    EXPECT_FALSE(notice.activeSelf());
    notice.SetActive(true);
    host::HeadlessLoop::RunSeconds(world, 0.9, 0.02f);
    // Time left over from the first showing would have hidden the notice before this point.
    EXPECT_TRUE(notice.activeSelf()) << "the second second starts at the new showing";
    host::HeadlessLoop::RunSeconds(world, 0.2, 0.02f);
    EXPECT_FALSE(notice.activeSelf());
}

TEST(Panels, ARectangleMadeSquareTakesItsSmallerSide) {
    host::World world;
    world.MakeCurrent();
    host::RegisterUiTypes();
    auto& rt = world.CreateObject("r").AddComponent<host::RectTransform>();
    rt.sizeDelta = {300, 200};
    // The smaller of 300 and 200 is kept: the height stays and the width shrinks to 200.
    game::Ui_Manager::SetAspectRatioSize(&rt);
    EXPECT_EQ(rt.size().x, 200.0f);
    EXPECT_EQ(rt.size().y, 200.0f);
}

TEST(Panels, TheLoadingOverlayCountsItsBarUpOnEachNewSceneAndStaysAlone) {
    host::World world;
    world.MakeCurrent();
    host::RegisterUiTypes();
    // The builder puts its object into World::Current(), so this world has to be the current one
    // when a scene loads.
    for (const char* name : {"First", "Second", "Main"})
        host::SceneManager::RegisterScene(name, [] { host::World::Current().CreateObject("scenery"); });
    host::SceneManager::LoadScene("First");
    // Runs a frame so that First is in place before LoadingShow exists and can look for a change
    // of scene.
    host::HeadlessLoop::Run(world, 1, 0.01f);
    host::GameObject& g = world.CreateObject("LoadingShow");
    host::GameObject& overlay = world.CreateObject("overlay", &g.transform());
    overlay.SetActive(false);
    auto& bar = world.CreateObject("bar", &g.transform()).AddComponent<host::Slider>();
    std::vector<float> shown;
    // Records each value the bar reports, the final reset included, so the whole sequence can be
    // checked afterwards.
    bar.onValueChanged.AddListener([&](float v) { shown.push_back(v); });
    auto& show = g.AddComponent<game::LoadingShow>();
    show.objectToActivate = &overlay;
    show.progressBar = &bar;
    host::HeadlessLoop::Run(world, 2, 0.01f);
    EXPECT_FALSE(overlay.activeSelf()) << "the scene it started in is not a change";
    // A copy that comes with another scene removes itself; the first one plays.
    world.CreateObject("LoadingShow 2").AddComponent<game::LoadingShow>();
    host::SceneManager::LoadScene("Second");
    host::HeadlessLoop::Run(world, 3, 0.01f);
    EXPECT_EQ(world.Find("LoadingShow 2"), nullptr);
    EXPECT_EQ(game::LoadingShow::Instance(), &show);
    EXPECT_TRUE(overlay.activeSelf());
    // With the three frames before it this makes 1.23 s, just inside the showing; the 0.1 s
    // further down goes past its end.
    host::HeadlessLoop::RunSeconds(world, 1.2, 0.01f);
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_NEAR(bar.value(), 0.96f, 1e-5f) << "the last step shown";
    host::HeadlessLoop::RunSeconds(world, 0.1, 0.01f);
    EXPECT_FALSE(overlay.activeSelf()) << "hidden about 1.25 s after it showed";
    // 24 steps of 0.04 reach 0.96, and the return to 0 is the 25th change.
    ASSERT_EQ(shown.size(), 25u) << "0.04 to 0.96, then back to 0";
    EXPECT_NEAR(shown[0], 0.04f, 1e-6f);
    EXPECT_NEAR(shown[23], 0.96f, 1e-5f);
    EXPECT_EQ(shown[24], 0.0f);
    host::SceneManager::LoadScene("Main");
    host::HeadlessLoop::Run(world, 3, 0.01f);
    EXPECT_FALSE(overlay.activeSelf()) << "not for a scene named Main";
}
