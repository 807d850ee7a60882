/*
 * Loads the game's screens, connects their buttons and moves the player between them. LoadScreens
 * has to run before Start, because Start wires whatever buttons the screen records hold by then.
 * An opening or closing goes through RestartFade: a cover fades in, the screens are swapped behind
 * it, and the new screen is recorded in whichGuiIsOpen once the cover is gone. The back key reads
 * that same value to choose its answer, after the pop-up handlers in backClosesFirst have had
 * their turn. Without a Canvas, start-up and the per-frame work are skipped.
 */
#include "game/screens/Ui_Manager.h"
#include "game/screens/OnlineFlow.h"

#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/persistence/PlayerPrefs_Settings.h"
#include "game/services/ButtonMgr.h"
#include "game/services/Constant.h"
#include "game/shop/Shop_Manager.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/AudioBattleManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/input/Input.h"
#include "host/core/Application.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Font.h"

namespace game {

namespace {
// The names used in the log and in the visited list. CanQuit is the main menu, so it reads
// "Main_Gui". The switch has no default, which lets a compiler warn when a new value is not named
// here.
const char* GuiName(WhichGuiIsOpen w) {
    switch (w) {
        case WhichGuiIsOpen::Between: return "Between";
        case WhichGuiIsOpen::CanQuit: return "Main_Gui";
        case WhichGuiIsOpen::Settings_Gui: return "Settings_Gui";
        case WhichGuiIsOpen::SetUpArmy_Gui: return "SetUpArmy_Gui";
        case WhichGuiIsOpen::Game_Gui: return "Game_Gui";
        case WhichGuiIsOpen::Shop_Gui: return "Shop_Gui";
        case WhichGuiIsOpen::MultiplayerConnect_Gui: return "MultiplayerConnect_Gui";
        case WhichGuiIsOpen::Pause_Gui: return "Pause_Gui";
        case WhichGuiIsOpen::Message_Gui: return "Message_Gui";
    }
    return "?";
}
}  // namespace

void Ui_Manager::Describe(host::TypeBuilder<Ui_Manager>& t) {
    t.field("level_Manager", &Ui_Manager::level_Manager)
        .field("gc", &Ui_Manager::gc)
        .field("Canvas", &Ui_Manager::Canvas)
        .field("playerName", &Ui_Manager::playerName)
        .field("rateUrl", &Ui_Manager::rateUrl)
        .field("facebookUrl", &Ui_Manager::facebookUrl)
        .field("twitterUrl", &Ui_Manager::twitterUrl)
        .field("privacyUrl", &Ui_Manager::privacyUrl)
        .field("enemyName", &Ui_Manager::enemyName);
}

// Goes on after a failed screen, so one call gathers the errors of all the files; the result is
// true only when the list stays empty. Without a Canvas it returns early, and that error is only
// in loadErrors, not in the log.
bool Ui_Manager::LoadScreens() {
    loadErrors.clear();
    if (!Canvas) {
        loadErrors.push_back("Ui_Manager: no root canvas to put the screens under");
        return false;
    }
    ScreenLayouts::RegisterArt(loadErrors);
    LocalizationManager& lm = LocalizationManager::GetInstance();
    if (!lm.loadError.empty()) loadErrors.push_back(lm.loadError);
    if (!host::Font::Default()) loadErrors.push_back("Fonts/Default.ttf: the interface font is missing");
    // A screen whose file gives no root is not bound. Binding gets the same error list, so what it
    // reports also counts against the result.
    auto load = [this](const char* path, auto&& bind) {
        ScreenLoad s;
        s.file = std::string(path) + ".json";
        s.errors = &loadErrors;
        s.root = ScreenLayouts::Load(path, &Canvas->transform(), loadErrors);
        if (s.root) bind(s);
    };
    load("Ui/Main", [this](ScreenLoad& s) { main_Gui.Bind(s); });
    load("Ui/Game", [this](ScreenLoad& s) { game_Gui.Bind(s); });
    load("Ui/SetUpArmy", [this](ScreenLoad& s) { setUpArmy_Gui.Bind(s); });
    // One file serves two records: the level list is part of the settings screen's layout.
    load("Ui/Settings", [this](ScreenLoad& s) {
        settings_Gui.Bind(s);
        levelStats_Gui.Bind(s);
    });
    load("Ui/Shop", [this](ScreenLoad& s) { shop_Gui.Bind(s); });
    load("Ui/Pause", [this](ScreenLoad& s) { pause_Gui.Bind(s); });
    load("Ui/GameOver", [this](ScreenLoad& s) { gameOver_Gui.Bind(s); });
    load("Ui/Message", [this](ScreenLoad& s) { message_Gui.Bind(s); });
    load("Ui/Popups", [this](ScreenLoad& s) {
        rateInfo_Gui.Bind(s);
        toastCustom_Gui.Bind(s);
    });
    load("Ui/Loading", [this](ScreenLoad& s) { loading_Gui.Bind(s); });
    load("Ui/Animation", [this](ScreenLoad& s) { animation_Gui.Bind(s); });
    // The round icon buttons and the result picture stay round and unstretched.
    AspectRatioRects.clear();
    // Only collects the rectangles, skipping absent parts; Start sizes them later through
    // SetAspectRatioRects.
    auto square = [this](host::Component* c) {
        if (c)
            if (auto* r = c->gameObject().GetComponent<host::RectTransform>()) AspectRatioRects.push_back(r);
    };
    square(settings_Gui.back_Btn);
    square(shop_Gui.back_Btn);
    square(setUpArmy_Gui.back_Btn);
    square(game_Gui.pause_Btn);
    square(gameOver_Gui.result_Img);
    load("Ui/Achievements", [this](ScreenLoad& s) { achievements_Gui.Bind(s); });
    for (const std::string& e : loadErrors) host::Log::Line("Ui_Manager: " + e);
    return loadErrors.empty();
}

// ---------------------------------------------------------------- start-up

void Ui_Manager::Awake() {
    // Set ahead of the Canvas check, so the value is defined even when no screens exist.
    whichGuiIsOpen = WhichGuiIsOpen::CanQuit;
    if (!Canvas) return;  // a battle watched without the game's screens: nothing to show or grant
    host::Tweens::SetCapacity(2500, 2500);
    if (Canvas) Canvas->SetActive(true);
    // The first-run gift: the stored amount is set to 250, not raised by it. The flag is cleared
    // and saved in the same go, so a later start does not set the amount again.
    if (persistence::PlayerPrefs_Saves::LoadRunOnlyOnce()) {
        persistence::PlayerPrefs_Saves::SaveConsumables(250);
        persistence::PlayerPrefs_Saves::SaveRunOnlyOnce(0);
        host::Prefs::Save();
    }
}

void Ui_Manager::Start() {
    if (!Canvas) return;
    if (Constant::instance) {
        Constant::instance->changeState(1);
        // Tips from the channel service appear as toasts. The handler holds this object, so it
        // must not be called after the manager is gone.
        Constant::instance->onTip = [this](const std::string& tip) { OpenToast(tip); };
    }
    // The five bosses are always available, whatever the store holds for them.
    if (playerPrefs_Players) playerPrefs_Players->UnlockBosses();
    // The loading overlay is left out when the level manager is in its profile or level-making
    // mode.
    if (!level_Manager || !(level_Manager->IsProfile || level_Manager->CreateLevels)) Loading();
    CanvasInitialize();
    SetAspectRatioRects();
    // The first screen is entered by hand, because SetWhichGuiIsOpen records nothing until
    // started_ is set at the end of this method.
    visited.push_back(GuiName(whichGuiIsOpen));
    host::Log::Line(std::string("Screen: ") + GuiName(whichGuiIsOpen));
    started_ = true;
}

void Ui_Manager::SetAspectRatioRects() {
    for (host::RectTransform* r : AspectRatioRects) SetAspectRatioSize(r);
}

// Makes the rectangle a square on its shorter side: 120 by 80 becomes 80 by 80. The side is worked
// out before either axis is changed, so both get the same length.
void Ui_Manager::SetAspectRatioSize(host::RectTransform* tempRect) {
    if (!tempRect) return;
    host::Vector2 size = tempRect->size();
    float side = host::Mathf::Min(size.x, size.y);
    tempRect->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Horizontal, side);
    tempRect->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Vertical, side);
}

void Ui_Manager::LateUpdate() {
    // The back key is read in the late step, which runs in a paused battle's still frames too,
    // and only in the last of a fast-motion frame's steps: one press, one answer.
    if (Canvas && host::Input::backKeyDown() && gameObject().world().time().shownFrame) Android_BackButton();
}

void Ui_Manager::Update() {
    if (!Canvas) return;
    unsigned gen = LocalizationManager::GetInstance().generation();
    // Compares a counter instead of the language itself, so the texts are rewritten once for each
    // change and not every frame.
    if (gen != languageSeen_) {
        languageSeen_ = gen;
        ApplyLanguageTexts();
    }
    // The phone turned during a battle: the overview was framed for the other shape and would
    // show little of the battle now, so it frames the living units again. Another camera the
    // player chose is left as it is.
    const int upright = host::Screen::height() > host::Screen::width() ? 1 : 0;
    // A negative uprightSeen_ means no orientation has been noted yet, so the first one is stored
    // without reframing. A square screen counts as landscape.
    if (upright != uprightSeen_) {
        if (uprightSeen_ >= 0 && battleCameras && battleCameras->currentCamera == Custom_CameraType::Best &&
            (game_Gui.isShown() || pause_Gui.isShown()))
            battleCameras->FrameBattle();
        uprightSeen_ = upright;
    }
}

void Ui_Manager::SetWhichGuiIsOpen(WhichGuiIsOpen guiIsOpen) {
    // Between is stored but not recorded. Going from the menu to the shop passes Main_Gui,
    // Between, Shop_Gui and adds the single entry "Shop_Gui". Coming back to a screen after
    // Between counts as a new visit.
    if (guiIsOpen != whichGuiIsOpen && guiIsOpen != WhichGuiIsOpen::Between && started_) {
        visited.push_back(GuiName(guiIsOpen));
        host::Log::Line(std::string("Screen: ") + GuiName(guiIsOpen));
    }
    whichGuiIsOpen = guiIsOpen;
}

void Ui_Manager::Loading() {
    StopRoutine("Loading_CR");
    StartRoutine("Loading_CR", Loading_CR());
}

// Keeps the listed screens invisible during the delay, then switches their canvases off and puts
// their alpha back to 1, so a later SetCanvas(true) shows them at full strength. main_Gui is not
// in the list and stays on.
host::Routine Ui_Manager::Loading_CR() {
    ScreenRecord* others[] = {&settings_Gui,  &setUpArmy_Gui, &game_Gui,      &shop_Gui,      &gameOver_Gui,
                              &pause_Gui,     &message_Gui,   &animation_Gui, &loading_Gui};
    main_Gui.SetCanvas(true);
    loading_Gui.SetCanvas(true);
    // The list includes loading_Gui, so its own alpha has to be set after this loop; the other way
    // round the overlay would vanish too.
    for (ScreenRecord* r : others) r->SetAlpha(0);
    loading_Gui.SetAlpha(1);  // the overlay itself stays visible over the waking main scene
    co_await host::WaitForSeconds(loading_Gui.Loading_Delay);
    for (ScreenRecord* r : others) {
        r->SetAlpha(1);
        r->SetCanvas(false);
    }
}

// A layout may lack a button: a null one is skipped, so callers need not check. The action runs
// before the click sound, and click = false leaves the sound to the action or leaves it out.
void Ui_Manager::Wire(host::Button* b, std::function<void()> action, bool click) {
    if (!b) return;
    b->onClick.AddListener([this, action = std::move(action), click] {
        action();
        if (click) Click();
    });
}

void Ui_Manager::Click() {
    if (audio_Manager) audio_Manager->MenuClick();
}

// Meant to run once, from Start: listeners are added and not replaced, so a second run would make
// each press act twice.
void Ui_Manager::CanvasInitialize() {
    // Comes before the toggles get their listeners, so a value set in here cannot reach
    // HandleMusic or HandleSound, or sound a click.
    InitToggles();
    // The more-games button is the channel's own page: only where the channel has one.
    SetCrossPromotionState(Constant::instance &&
                           ChannelShowsButton(BTN::MOREGAME, Constant::instance->getChannel(),
                                              Constant::instance->getReward(), Constant::instance->getAge()));
    // A handler returns true when it has used the back key, and false to pass it on. Handlers are
    // asked from the last added to the first, so the rate pop-up added further down is asked
    // before this one.
    backClosesFirst.push_back([this] {
        if (!achievements_Gui.isShown()) return false;
        CloseAchievements();
        return true;
    });
    Wire(main_Gui.crossPromotion_Btn, [] {
        if (Constant::instance) Constant::instance->moreGame();
    });
    // Main menu.
    Wire(main_Gui.playLevels_Btn, [this] {
        // The mode must be set before the screen opens, because the swap in OpenSetUpArmy chooses
        // the level design by it.
        if (level_Manager) level_Manager->gameMode = GameMode::Levels;
        OpenSetUpArmy();
    });
    Wire(main_Gui.playCustom_Btn, [this] {
        if (level_Manager) level_Manager->gameMode = GameMode::Custom;
        OpenSetUpArmy();
    });
    // Online play has its own lobby; a build without it says so.
    Wire(main_Gui.playMultiplayer_Btn, [this] {
        if (online)
            online->CheckCanPlayMultiplayer();
        else
            OpenToast(Tr("toast.online"));
    });
    Wire(main_Gui.settings_Btn, [this] { OpenSettings(); });
    Wire(main_Gui.shop_Btn, [this] { OpenShop(); });
    // Settings.
    ResetSettingsPanels();
    Wire(settings_Gui.settings_Btn, [this] { SettingPanel(); });
    Wire(settings_Gui.tutorial_Btn, [this] { TutorialPanel(); });
    Wire(settings_Gui.levelstats_Btn, [this] { LevelstatsPanel(); });
    Wire(settings_Gui.facebook_Btn, [this] { LinkFacebook(); });
    Wire(settings_Gui.twitter_Btn, [this] { LinkTwitter(); });
    Wire(settings_Gui.achievemetns_Btn, [this] { ShowAchievements(); });
    Wire(achievements_Gui.close_Btn, [this] { CloseAchievements(); });
    achievements_Gui.SetCanvas(false);
    Wire(settings_Gui.leaderboards_Btn, [this] { MessagePopUp(); });
    Wire(settings_Gui.terms_Btn, [this] { OpenUrl("terms", privacyUrl); }, false);
    Wire(settings_Gui.language_Btn, [this] { SwitchLanguage(); });
    Wire(settings_Gui.back_Btn, [this] { CloseSettings(); });
    if (settings_Gui.music_Toggle)
        settings_Gui.music_Toggle->onValueChanged.AddListener([this](bool v) {
            HandleMusic(v);
            Click();
        });
    if (settings_Gui.sound_Toggle)
        settings_Gui.sound_Toggle->onValueChanged.AddListener([this](bool v) {
            HandleSound(v);
            Click();
        });
    // Set-up screen (the match flow's part of it).
    Wire(setUpArmy_Gui.startGame_Btn, [this] { StartPressed(); });
    // The player's own grid is cleared first; in an online match the online side is then told to
    // reset as well.
    Wire(setUpArmy_Gui.clear_Btn, [this] {
        ClearPlayerArmy();
        if (Online()) online->ResetArmyMultiplayer();
    });
    Wire(setUpArmy_Gui.quickArmy_Btn, [this] { QuickArmy(); });
    // Leaves the online set-up before the screen starts to close. Outside an online match only the
    // closing happens.
    Wire(setUpArmy_Gui.back_Btn, [this] {
        if (Online()) online->LeaveSetUp();
        CloseSetUpArmy();
    });
    // The level steps act on the press (NextLevelButton); the release only clicks.
    Wire(setUpArmy_Gui.previousLevel_Btn, [] {});
    Wire(setUpArmy_Gui.nextLevel_Btn, [] {});
    // Battle screen.
    Wire(game_Gui.pause_Btn, [this] { Pause(); });
    Wire(game_Gui.cameraSwitch_Btn, [this] { NextCamera(); });
    // Shop.
    Wire(shop_Gui.back_Btn, [this] { CloseShop(); });
    Wire(shop_Gui.next_Btn, [this] {
        if (shop_Manager) shop_Manager->ChooseNext();
    });
    Wire(shop_Gui.previous_Btn, [this] {
        if (shop_Manager) shop_Manager->ChoosePrevious();
    });
    Wire(shop_Gui.buy_Btn, [this] {
        if (shop_Manager) shop_Manager->BuyPlayer();
    });
    Wire(shop_Gui.facebookReward_Btn, [this] { LinkFacebookReward(); });
    Wire(shop_Gui.twitterReward_Btn, [this] { LinkTwitterReward(); });
    // A follow reward already collected is gone for good.
    if (shop_Gui.facebookReward_Btn && !persistence::PlayerPrefs_Saves::LoadFacebookReward())
        shop_Gui.facebookReward_Btn->gameObject().SetActive(false);
    if (shop_Gui.twitterReward_Btn && !persistence::PlayerPrefs_Saves::LoadTwitterReward())
        shop_Gui.twitterReward_Btn->gameObject().SetActive(false);
    // The online lobby's daily reward.
    if (multiplayerConnect_Gui) Wire(multiplayerConnect_Gui->dailyReward_Btn, [this] { GetDailyReward(); });
    SetDateTimeVariables();
    SetStarImages();
    SetDailyRewardPanels();
    // Level list.
    LevelStats_Initialize();
    // Game over.
    Wire(gameOver_Gui.restart_Btn, [this] { Restart(); });
    Wire(gameOver_Gui.menu_Btn, [this] { MainMenu(); });
    Wire(gameOver_Gui.rate_Btn, [this] { Rate(); });
    Wire(gameOver_Gui.share_Btn, [this] { ShareResult(); });
    Wire(gameOver_Gui.consumables_Btn, [this] { AdLogic(); });
    // Pause.
    Wire(pause_Gui.resume_Btn, [this] { Resume(); });
    Wire(pause_Gui.menu_Btn, [this] { MainMenu(); });
    // Message and pop-up.
    Wire(message_Gui.ok_Btn, [this] { CloseMessage(); });
    Wire(rateInfo_Gui.ok_Btn, [this] {
        CloseRateInfoPanel();
        // Without canRate the button just closes the panel. With it, the stored setting is turned
        // off and canRate cleared before Rate runs, so the same question cannot be answered twice.
        if (canRate) {
            persistence::PlayerPrefs_Settings::SaveCanShowRatePopUp(0);
            host::Prefs::Save();
            canRate = false;
            Rate();
        }
    });
    // Turning the question down also switches the pop-up off for good in the settings, as
    // accepting does, but without calling Rate. It captures only this object, so the copies held
    // by the close button and the back key act alike.
    auto closeRate = [this] {
        CloseRateInfoPanel();
        if (canRate) {
            persistence::PlayerPrefs_Settings::SaveCanShowRatePopUp(0);
            host::Prefs::Save();
            canRate = false;
        }
    };
    Wire(rateInfo_Gui.close_Btn, closeRate);
    // The back key answers a pop-up as its close button does.
    backClosesFirst.push_back([this, closeRate] {
        // A missing or hidden panel passes the key on to the next handler.
        if (!rateInfo_Gui.thisPanel || !rateInfo_Gui.thisPanel->activeSelf()) return false;
        closeRate();
        return true;
    });
    SetConsumablesTexts();
    SetAvailableTexts();
}

// ---------------------------------------------------------------- fades

host::Routine Ui_Manager::Fade(float duration, bool setBetween, std::function<void()> swap, std::function<void()> end) {
    // While Between is set the back key's switch does nothing, so a press cannot start another
    // change of screen halfway. Callers that pass false keep the current screen's value.
    if (setBetween) SetWhichGuiIsOpen(WhichGuiIsOpen::Between);
    animation_Gui.SetCanvas(true);
    animation_Gui.SetAlpha(0);
    float t = 0;
    while (true) {
        // The duration must be above zero, as it divides the frame time. With 0.25 s and frames of
        // 0.05 s, t grows by 0.2 a frame, about five frames each way. A long frame can carry t
        // past 1, hence the clamp on the alpha.
        t += host::Time::deltaTime() / duration;
        animation_Gui.SetAlpha(host::Mathf::Clamp01(t));
        co_await host::NextFrame();
        // Tested after the wait, so one frame is drawn with the cover at full strength before the
        // screens are swapped.
        if (t >= 1) break;
    }
    if (swap) swap();
    t = 0;
    while (true) {
        t += host::Time::deltaTime() / duration;
        animation_Gui.SetAlpha(1 - host::Mathf::Clamp01(t));
        if (t >= 1) break;
        co_await host::NextFrame();
    }
    // Gives the cover, now fully clear, one more frame before its canvas goes off. The end
    // callback comes last, so the new screen is set only when the cover is gone.
    co_await host::NextFrame();
    animation_Gui.SetCanvas(false);
    if (end) end();
}

// The name decides what is replaced: a routine of the same name is stopped, and if it had not
// reached its swap, that swap does not happen. Both callbacks are moved into Fade, which takes
// them by value, so they stay alive across its waits after this call has returned.
void Ui_Manager::RestartFade(const char* name, float duration, std::function<void()> swap, std::function<void()> end,
                             bool setBetween) {
    StopRoutine(name);
    StartRoutine(name, Fade(duration, setBetween, std::move(swap), std::move(end)));
}

void Ui_Manager::OpenSetUpArmy() {
    RestartFade(
        "OpenSetUpArmy_CR", 0.25f,
        [this] {
            main_Gui.SetCanvas(false);
            if (level_Manager) {
                level_Manager->SetStartMenu(false);
                if (level_Manager->gameMode == GameMode::Levels) {
                    // The target level is set before levelIndex is used to look up the design.
                    level_Manager->SetTargetLevel();
                    level_Manager->GetAvailableValues();
                    // An index outside the list leaves the design as it was: with ten levels, 0 to
                    // 9 pass and 10 does not. An empty list lets none through.
                    if (level_Manager->levelIndex >= 0 &&
                        level_Manager->levelIndex < static_cast<int>(level_Manager->LevelsValues.size()))
                        level_Manager->SetLevelDesign(
                            level_Manager->LevelsValues[static_cast<size_t>(level_Manager->levelIndex)].design);
                } else if (level_Manager->gameMode == GameMode::Multiplayer) {
                    level_Manager->SetLevelDesignMultiplayer();
                } else {
                    level_Manager->SetLevelDesignCustom();
                }
            }
            SetState_RewardedButtons(true);
            setUpArmy_Gui.SetCanvas(true);
            CamerasToStart();
            ChargePlayerArmy();
            // Called after the level design and the player's army have been dealt with, so the
            // set-up screen opens on both. The check matters because calling an empty
            // std::function throws.
            if (onOpenSetUpArmy) onOpenSetUpArmy();
            SetAvailableTexts();
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::SetUpArmy_Gui); });
}

// Undoes the opening: the menu canvas returns, the start menu is on again and the level design
// goes back to None. The back key cannot quit the game until the fade has ended and CanQuit is
// set.
void Ui_Manager::CloseSetUpArmy() {
    RestartFade(
        "CloseSetUpArmy_CR", 0.25f,
        [this] {
            main_Gui.SetCanvas(true);
            setUpArmy_Gui.SetCanvas(false);
            if (level_Manager) {
                level_Manager->SetStartMenu(true);
                level_Manager->SetLevelDesign(LevelDesign::None);
            }
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::CanQuit); });
}

void Ui_Manager::OpenSettings() {
    if (Constant::instance) Constant::instance->changeState(8);
    // Brings the level list up to date before the fade starts, so it is ready when the screen is
    // revealed.
    SetLevelsStats();
    RestartFade(
        "OpenSettings_CR", 0.25f,
        [this] {
            main_Gui.SetCanvas(false);
            settings_Gui.SetCanvas(true);
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::Settings_Gui); });
}

// The level manager is not touched, because opening the settings did not change it.
void Ui_Manager::CloseSettings() {
    RestartFade(
        "CloseSettings_CR", 0.25f,
        [this] {
            main_Gui.SetCanvas(true);
            settings_Gui.SetCanvas(false);
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::CanQuit); });
}

void Ui_Manager::OpenShop() {
    if (Constant::instance) Constant::instance->changeState(7);
    // The amounts, reward buttons and boss locks are brought up to date before the fade, while the
    // menu is still the screen shown.
    SetConsumablesTexts();
    SetState_RewardedButtons(true);
    if (shop_Manager) shop_Manager->CheckIfBossIsLocked();
    RestartFade(
        "OpenShop_CR", 0.3f,
        [this] {
            main_Gui.SetCanvas(false);
            shop_Gui.SetCanvas(true);
            if (level_Manager) {
                level_Manager->SetShopMenu(true);
                // The shop uses the Settings design as its setting; CloseShop returns it to None.
                level_Manager->SetLevelDesign(LevelDesign::Settings);
            }
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::Shop_Gui); });
}

void Ui_Manager::CloseShop() {
    RestartFade(
        "CloseShop_CR", 0.3f,
        [this] {
            main_Gui.SetCanvas(true);
            shop_Gui.SetCanvas(false);
            if (level_Manager) {
                level_Manager->SetShopMenu(false);
                level_Manager->SetLevelDesign(LevelDesign::None);
            }
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::CanQuit); });
}

// One of the three panels shows at a time; this puts the settings panel in front as the starting
// state.
void Ui_Manager::ResetSettingsPanels() {
    settings_Gui.SetSettingsContent(true);
    settings_Gui.SetTutorialContent(false);
    settings_Gui.SetLevelStatsContent(false);
}

// Answers in a fixed order: an online set-up ignores the key, then the pop-up handlers are asked,
// and only then does the current screen decide.
void Ui_Manager::Android_BackButton() {
    // Returns before the pop-up loop too, so during an online set-up the key does not close a
    // pop-up either.
    if (level_Manager && level_Manager->gameMode == GameMode::Multiplayer && setUpArmy_Gui.isShown()) return;
    // Newest handler first; the first to return true ends the search, so one press closes one
    // thing.
    for (auto it = backClosesFirst.rbegin(); it != backClosesFirst.rend(); ++it)
        if ((*it)()) return;
    switch (whichGuiIsOpen) {
        case WhichGuiIsOpen::Between: break;
        case WhichGuiIsOpen::CanQuit: host::Application::Quit(); break;
        case WhichGuiIsOpen::Settings_Gui: CloseSettings(); break;
        // The LeaveSetUp call of the screen's own back button is not needed here, since a
        // multiplayer set-up has already returned above.
        case WhichGuiIsOpen::SetUpArmy_Gui: CloseSetUpArmy(); break;
        case WhichGuiIsOpen::Game_Gui:
            // Riding a unit's head, back leaves it; otherwise it pauses.
            if (battleCameras && battleCameras->currentCamera == Custom_CameraType::Head)
                NextCamera();
            else
                Pause();
            break;
        case WhichGuiIsOpen::Shop_Gui: CloseShop(); break;
        case WhichGuiIsOpen::MultiplayerConnect_Gui:
            if (online) online->CloseMultiplayerConnect();
            break;
        case WhichGuiIsOpen::Pause_Gui: Resume(); break;
        case WhichGuiIsOpen::Message_Gui: CloseMessage(); break;
    }
}

// True only with an online object, a level manager and the multiplayer mode together, so callers
// may use online without a further check once this holds.
bool Ui_Manager::Online() const {
    return online && level_Manager && level_Manager->gameMode == GameMode::Multiplayer;
}

void Ui_Manager::NextCamera() {
    // Keeps the camera in use before the step, whichever way the next one is chosen.
    lastCamera = currentCamera;
    if (battleCameras) {
        battleCameras->NextCamera();
        return;
    }
    // Without battle cameras the value steps through 0 to 4 and wraps round: from 4, (4 + 1) % 5
    // gives 0.
    ChangeCamera(static_cast<Custom_CameraType>((static_cast<int>(currentCamera) + 1) % 5));
}

}  // namespace game
