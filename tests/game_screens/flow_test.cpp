// Whole flows of the game, driven as a player would with the scripted input driver.
#include "GameKit.h"
#include "game/battle/GameController.h"
#include "game/battle/menu/MenuFight.h"
#include "game/sound/Audio_Manager.h"
#include "host/audio/AudioSource.h"
#include "host/core/Time.h"
#include "host/render/Camera.h"
#include "host/ui/Ui.h"
#include "game/screens/StartUp.h"

using gamekit::FlowTest;
using gamekit::Game;

TEST_F(FlowTest, FirstRunPlaysCampaignLevelOneAndMovesOnToLevelTwo) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    ASSERT_TRUE(g.hasUi());
    EXPECT_TRUE(g.ui().loadErrors.empty());
    EXPECT_EQ(host::Prefs::GetInt("TermsAccepted"), 1) << "the acceptance is saved";
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), 250) << "the first-run grant";
    ASSERT_TRUE(g.Play(Game::kToBattle));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Game_Gui);
    ASSERT_TRUE(g.Play("wait-for GameOver_Gui/Panel/restart_Btn 120\n"
                       "wait 2.5\n"
                       "expect-text GameOver_Gui/Panel/title_Txt Level 1\n"
                       "expect-text result_Txt Victory\n"
                       "expect-text consumablesReward_Txt +20\n"
                       "tap GameOver_Gui/Panel/restart_Btn\n"
                       "wait-for startGame_Btn 3\n"
                       "wait 0.3\n"
                       "expect-text level_Txt Level 2\n"));
    // Stops the test unless exactly one result was recorded, since the next check reads
    // results[0].
    ASSERT_EQ(g.ui().results.size(), 1u);
    EXPECT_EQ(g.ui().results[0], game::BattleResult::Win);
    EXPECT_EQ(host::Prefs::GetInt("LevelsCompleted"), 1);
    EXPECT_EQ(g.ui().lastReward, 20) << "level 1 won pays 20 coins";
    EXPECT_EQ(g.ui().finalReward, 120) << "and offers 120 for a video";
    // The 250 of the first-run grant plus the 20 for the win. The 120 on offer for a video is not
    // in the balance, as no video was watched.
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), 270);
    // The index counts from 0, so 1 is the level shown as "Level 2"; LevelsCompleted above is a
    // count, and its 1 means that level 1 is done.
    EXPECT_EQ(g.ui().level_Manager->levelIndex, 1);
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui);
    EXPECT_EQ(g.ui().audio_Manager->menuClicks, 4) << "campaign, quick army, start and continue each click";
}

TEST_F(FlowTest, LaterRunsLoadWithoutTheTermsAndGrantNoMoreCoins) {
    { Game first; ASSERT_TRUE(first.Play(Game::kToMainMenu)); }
    Game g;
    // Nothing here accepts the terms: the first Game, closed by its own braces before this one
    // starts, left the acceptance in the store. If the terms came up again, the wait for the menu
    // button would run out.
    ASSERT_TRUE(g.Play("wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10\nexpect-hidden accept_Btn\n"));
    // Still 250 and not 500, so the grant was made once over the two starts.
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), 250);
}

TEST_F(FlowTest, ChineseChosenInTheSettingsShowsOnTheMainMenuAndIsSaved) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) +
                       "expect-text playLevels_Btn Campaign\n"
                       "tap settings_Btn\n"
                       "wait-for Settings_Gui/Safe/Panel/back_Btn 3\n"
                       "wait 0.3\n"
                       "tap language_Btn\n"
                       "wait 0.1\n"
                       "expect-text language_Btn 中文\n"
                       "expect-text Settings_Gui/Safe/Panel/Title 设置\n"
                       "tap Settings_Gui/Safe/Panel/back_Btn\n"
                       "wait-for Main_Gui/Safe/Buttons/playLevels_Btn 3\n"
                       "wait 0.3\n"
                       "expect-text playLevels_Btn 战役\n"
                       "expect-text settings_Btn 设置\n"));
    EXPECT_EQ(host::Prefs::GetString("lang"), "zh");
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::CanQuit);
}

TEST_F(FlowTest, AChannelWithTheNoticeShowsItThenStartsInChinese) {
    Game g("oppo");
    // The notice is checked at 0.1 and again at about 2.6 seconds, and the terms must follow
    // within one more, so it has to stay for at least 2.6 seconds and be gone by about 3.6. The
    // button then reads Chinese though no language was chosen in this run.
    ASSERT_TRUE(g.Play("wait 0.1\n"
                       "expect-shown health\n"
                       "wait 2.5\n"
                       "expect-shown health\n"
                       "wait-for accept_Btn 1\n"
                       "expect-text accept_Btn 同意\n"));
}

TEST_F(FlowTest, TheBackKeyLeavesEveryScreenAndQuitsFromTheMainMenu) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    const struct {
        const char* button;
        const char* shown;
    } screens[] = {{"settings_Btn", "Settings_Gui/Safe/Panel/back_Btn"},
                   {"shop_Btn", "Shop_Gui/Safe/back_Btn"},
                   {"playLevels_Btn", "SetUpArmy_Gui/Safe/TopBar/back_Btn"},
                   {"playCustom_Btn", "SetUpArmy_Gui/Safe/TopBar/back_Btn"},
                   {"playMultiplayer_Btn", "MultiplayerConnect_Gui/Safe/back_Btn"}};
    // One Game serves all five rounds, so each has to end on the main menu for the next one's tap
    // to find its button. The campaign and the custom game open the same set-up screen, which is
    // why they wait for the same back button.
    for (const auto& s : screens) {
        SCOPED_TRACE(s.button);
        // The waits of 0.3 let the fades run out, because the back key is ignored during one (see
        // BackDuringAFadeDoesNothing). Without the last wait, the next round would start in the
        // middle of a fade.
        ASSERT_TRUE(g.Play(std::string("tap ") + s.button + "\nwait-for " + s.shown + " 3\nwait 0.3\nback\n" +
                           "wait-gone " + s.shown + " 3\nwait 0.3\nexpect-shown Main_Gui/Safe/Buttons\n"));
        EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::CanQuit);
    }
    // On the main menu itself the same key asks to quit. This comes after the loop because the
    // rounds above need the game to go on.
    ASSERT_TRUE(g.Play("back\n"));
    EXPECT_TRUE(g.world().quitRequested());
}

// The menu's buttons stand aside, so the duel behind the main menu shows (they covered both
// fighters): beside it on a wide screen, below it on an upright phone; the channel with the
// more-games button too.
TEST_F(FlowTest, TheMainMenuButtonsLeaveTheDuelInSight) {
    const struct {
        int w, h;
    } screens[] = {{1280, 720}, {720, 1560}, {720, 1280}};
    for (const auto& sc : screens)
        for (const char* channel : {"overseas", "oppo"}) {
            SCOPED_TRACE(std::string(channel) + " at " + std::to_string(sc.w) + "x" + std::to_string(sc.h));
            // Each of the six passes (three sizes, two channels) has to start as a first run. With
            // the terms accepted by the pass before, the game would load straight to the menu and
            // the script for a first run would no longer fit.
            host::Prefs::DeleteAll();
            Game g(channel, sc.w, sc.h);
            ASSERT_TRUE(g.Play(Game::kToMainMenu));
            host::GameObject* eye = g.world().Find("Menu Camera");
            ASSERT_TRUE(eye && eye->activeInHierarchy());
            const host::Camera& cam = *eye->GetComponent<host::Camera>();
            host::GameObject* duels = g.world().Find("MenuFight");
            ASSERT_TRUE(duels);
            std::vector<game::PlayerMovement_MainMenu*> fighters = duels->GetComponentsInChildren<game::PlayerMovement_MainMenu>();
            ASSERT_EQ(fighters.size(), 2u);
            std::vector<host::GameObject*> covers;  // the buttons, and the logo and coins above them
            // Buttons that are switched off cover nothing and are left out, so the more-games
            // button counts just where the channel shows it.
            for (host::Transform* b : g.world().Find("Main_Gui")->transform().Find("Safe/Buttons")->children())
                if (b->gameObject().activeInHierarchy()) covers.push_back(&b->gameObject());
            for (const char* other : {"Safe/Logo", "Safe/Coins"})
                covers.push_back(&g.world().Find("Main_Gui")->transform().Find(other)->gameObject());
            for (game::PlayerMovement_MainMenu* f : fighters)
                for (float up : {0.1f, 0.4f, 1.2f, 1.8f}) {  // feet, legs, chest and head
                    // Takes a point on the fighter's body, `up` above its position in the world,
                    // to pixels on a screen of this size, the same space in which the corners of
                    // the buttons are compared below.
                    host::Vector3 p = cam.WorldToScreenPoint(f->transform().position() + host::Vector3(0, up, 0),
                                                             static_cast<float>(sc.w), static_cast<float>(sc.h));
                    // A fighter off the screen would be covered by no button and pass the check
                    // below without being seen, so this is settled first.
                    ASSERT_TRUE(p.x > 0 && p.x < sc.w && p.y > 0 && p.y < sc.h) << f->gameObject().name << " is off the screen";
                    for (host::GameObject* b : covers) {
                        host::Vector3 c[4];
                        b->GetComponent<host::RectTransform>()->GetWorldCorners(c);
                        // Corners 0 and 2 are the lower left and the upper right, enough for an
                        // upright rectangle. A point exactly on an edge does not count as covered.
                        // This is an EXPECT, so one run lists all the covered points.
                        EXPECT_FALSE(p.x > c[0].x && p.x < c[2].x && p.y > c[0].y && p.y < c[2].y)
                            << b->name << " covers " << f->gameObject().name << " " << up << " m up, at " << p.x << ", " << p.y;
                    }
                }
        }
}

TEST_F(FlowTest, BackDuringAFadeDoesNothing) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap settings_Btn\nback\nwait 0.6\n"));
    // The key comes right after the tap, while the screens change. Had the main menu still taken
    // it, the game would be asked to quit; had the settings taken it, they would be closed again.
    // The two checks rule out both.
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Settings_Gui);
    EXPECT_FALSE(g.world().quitRequested());
}

// A pop-up over a screen goes first: the back key closes it and leaves the screen beneath open
// (closing the screen instead left the pop-up standing over the next one).
TEST_F(FlowTest, TheBackKeyClosesAPopUpBeforeTheScreenUnderIt) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    const struct {
        std::string to;     // from the main menu to the screen, the pop-up opened
        const char* popUp;  // a control of the pop-up
        const char* under;  // a control of the screen beneath
        const char* home;   // back to the main menu
    } cases[] = {
        {"tap settings_Btn\nwait-for Settings_Gui/Safe/Panel/back_Btn 3\nwait 0.4\ntap achievemetns_Btn\n",
         "Achievements_Gui/Safe/Panel/close_Btn", "Settings_Gui/Safe/Panel/back_Btn", "back\n"},
        {"tap settings_Btn\nwait-for Settings_Gui/Safe/Panel/back_Btn 3\nwait 0.4\ntap leaderboards_Btn\n",
         "RateInfo_Panel/Panel/close_Btn", "Settings_Gui/Safe/Panel/back_Btn", "back\n"},
        {"tap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.4\ntap code_Btn\n", "codeWatch_Btn", "startGame_Btn",
         "back\n"},
        {(std::string(Game::kToBattle) + "tap faster_Btn\ntap faster_Btn\nwait-for GameOver_Gui/Panel/stats_Btn 60\n"
                                         "wait 2.5\ntap stats_Btn\n"),
         "AfterBattle_Gui/Safe/Panel/watchAgain_Btn", "GameOver_Gui/Panel/menu_Btn", "tap GameOver_Gui/Panel/menu_Btn\n"},
    };
    // All four cases run in one Game, so each finds its own way home before the next. The last one
    // fights a battle, sped up by two taps on faster_Btn, and goes home through the menu button,
    // because the back key does nothing on the game-over screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popUp);
        // The back key is pressed once with the pop-up open. The pop-up has to go and the control
        // beneath has to be there still, which fails if the key closes the screen or both at a
        // time. The script for a later start then confirms the main menu.
        ASSERT_TRUE(g.Play(c.to + "expect-shown " + c.popUp + "\nback\nwait 0.6\nexpect-hidden " + c.popUp +
                           "\nexpect-shown " + c.under + "\n" + c.home + Game::kAgainToMainMenu + "wait 0.6\n"));
    }
}

TEST_F(FlowTest, PauseFreezesTheBattleAndResumeOrMenuRestoresTime) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "tap pause_Btn\nexpect-shown resume_Btn\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Pause_Gui);
    // Paused, the battle stands still: no frame of it runs, so it goes on exactly as unpaused.
    EXPECT_EQ(g.world().time().speed, 0.0f);
    // Game time is read before and after a scripted wait of one second. The script's clock goes on
    // while the game's stands, so the two readings must be equal to the last bit.
    float frozen = host::Time::time();
    ASSERT_TRUE(g.Play("wait 1\n"));
    EXPECT_EQ(host::Time::time(), frozen) << "no game time passes while paused";
    // On the pause screen the back key means resume, and the speed has to return to 1 with it.
    ASSERT_TRUE(g.Play("back\nexpect-shown pause_Btn\n"));
    EXPECT_EQ(g.world().time().speed, 1.0f);
    EXPECT_EQ(host::Time::timeScale(), 1.0f);
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Game_Gui);
    // The second way out of a pause. Leaving for the menu has to set the speed back as well, or
    // the menu and the next battle would stand still.
    ASSERT_TRUE(g.Play("tap pause_Btn\ntap Pause_Gui/Panel/menu_Btn\nexpect-shown Main_Gui/Safe/Buttons/playLevels_Btn\n"));
    EXPECT_EQ(g.world().time().speed, 1.0f);
    EXPECT_EQ(host::Time::timeScale(), 1.0f);
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::CanQuit);
    EXPECT_FALSE(g.ui().gc->canPlay) << "the battle was reset";
}

TEST_F(FlowTest, MusicAndSoundSwitchesAreHonouredSavedAndRestored) {
    {
        // The inner block ends this Game before the next one starts, so what the second one knows
        // of the switches comes from the store. The reference `am` belongs to this Game and must
        // not be used after the block.
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) +
                           "tap settings_Btn\nwait-for music_Toggle 3\nwait 0.3\ntap music_Toggle\n"));
        game::sound::Audio_Manager& am = *g.ui().audio_Manager;
        // The two switches work on different volumes: music on its own source, effects on the
        // listener that all sources share. Switching music off must therefore leave the listener
        // at 1.
        EXPECT_EQ(am.BackGroundMusic_Audio->volume, 0.0f);
        EXPECT_EQ(host::AudioListener::volume(), 1.0f) << "effects stay on";
        EXPECT_EQ(host::Prefs::GetInt("MusicSetUp"), 0);
        // Now the other way round: effects off, music on. With the listener at 0 the music is
        // heard just because its source ignores the listener's volume, which the checks below
        // confirm.
        ASSERT_TRUE(g.Play("tap sound_Toggle\ntap music_Toggle\n"));
        EXPECT_EQ(am.BackGroundMusic_Audio->volume, am.backgroundMusicVolume) << "music back at its own volume";
        EXPECT_EQ(host::AudioListener::volume(), 0.0f);
        EXPECT_TRUE(am.BackGroundMusic_Audio->ignoreListenerVolume) << "music does not follow the effects switch";
        EXPECT_GT(am.BackGroundMusic_Audio->effectiveVolume(), 0.0f);
    }
    // The next start of the application, on the store as saved.
    Game g;
    ASSERT_TRUE(g.Play("wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10\nwait 0.1\n"));
    EXPECT_EQ(host::AudioListener::volume(), 0.0f) << "sound off, as saved";
    EXPECT_FALSE(g.ui().settings_Gui.sound_Toggle->isOn());
    EXPECT_TRUE(g.ui().settings_Gui.music_Toggle->isOn());
    // The listener's volume is static and was left at 0 by the saved switch, so it is put back for
    // the tests that follow.
    host::AudioListener::SetVolume(1);
}

namespace {
// Every label with a text key on the screens (shown or behind a switched-off canvas) shows
// the table's text for the language.
std::string FirstStaleLabel(host::World& world) {
    game::LocalizationManager& lm = game::LocalizationManager::GetInstance();
    std::string stale;
    world.ForEachObject([&](host::GameObject& g) {
        // The walk has no early end, so once a stale label is found the remaining objects are
        // passed over and the first one is reported. Inactive objects are skipped; a label under a
        // switched-off canvas is still active and is checked.
        if (!stale.empty() || !g.activeInHierarchy()) return;
        auto* key = g.GetComponent<game::LocalizationText>();
        auto* text = g.GetComponent<host::Text>();
        // A key the table lacks gives "?", which the label will hardly contain, so it is reported
        // as stale. Objects without a key get an empty text here and are let through by the `key`
        // test below.
        std::string want = key ? lm.GetValue(key->key).value_or("?") : "";
        // A table text such as "Level {n}" is cut to "Level ", and a label reading "Level 2"
        // contains that. Without the mark, find gives npos and the whole text stays. A text that
        // starts with the mark becomes empty and matches any label.
        want = want.substr(0, want.find("{n}"));  // a number the code puts in
        if (key && text && text->text.find(want) == std::string::npos)
            stale = g.name + " shows \"" + text->text + "\" for " + key->key;
    });
    return stale;
}
}  // namespace

TEST_F(FlowTest, ChineseChosenInTheSettingsIsOnEveryScreenAtOnceThroughABattle) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap settings_Btn\nwait-for language_Btn 3\nwait 0.3\n"
                       "tap language_Btn\nwait 0.02\n"));
    EXPECT_EQ(FirstStaleLabel(g.world()), "") << "every screen, shown or not, in the next frame";
    // The overlay is brought up after the switch of language, and the next check runs before
    // another frame does, so its labels must be right from the moment they show.
    game::LoadingShow::Instance()->ActivateAndHideWithProgress();
    EXPECT_EQ(FirstStaleLabel(g.world()), "") << "a label hidden at the switch reads right as it shows";
    // The overlay has to be gone before the script goes on, as it lies over the screens to be
    // tapped.
    ASSERT_TRUE(g.Play("wait-gone loadingShow_Overlay 3\n"));
    game::Ui_Manager& ui = g.ui();
    // This screen has not been opened yet in this run, and its text is put together from a word
    // and a number, so a new language has to rebuild it.
    EXPECT_EQ(ui.setUpArmy_Gui.level_Txt->text, "关卡 1") << "texts the code builds follow too";
    // Looks for the word alone, since the label also holds other text.
    EXPECT_NE(ui.setUpArmy_Gui.army_Txt->text.find("兵力"), std::string::npos);
    // Through a battle in Chinese, with the back key on each screen on the way.
    ASSERT_TRUE(g.Play("back\nwait-for Main_Gui/Safe/Buttons/playLevels_Btn 3\nwait 0.3\n"
                       "expect-text playLevels_Btn 战役\n" +
                       std::string(Game::kToBattle) +
                       "back\nexpect-shown resume_Btn\nexpect-text Pause_Gui/Panel/Title 暂停\n"
                       "back\nexpect-shown pause_Btn\n"
                       "wait-for GameOver_Gui/Panel/restart_Btn 120\nwait 2.5\n"
                       "expect-text GameOver_Gui/Panel/title_Txt 关卡 1\n"
                       "expect-text result_Txt 胜利\n"
                       "back\nwait 0.5\nexpect-shown GameOver_Gui/Panel/restart_Btn\n"));
    EXPECT_EQ(ui.whichGuiIsOpen, game::WhichGuiIsOpen::Between) << "the back key does nothing on the game-over screen";
    EXPECT_FALSE(g.world().quitRequested());
    // Looked at again after a battle, since screens filled in on the way could have put back texts
    // in the old language.
    EXPECT_EQ(FirstStaleLabel(g.world()), "");
    ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/restart_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"
                       "expect-text level_Txt 关卡 2\nexpect-text startGame_Btn 开始\n"));
}
