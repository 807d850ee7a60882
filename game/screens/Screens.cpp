/*
 * Binds each screen's record to the objects of its loaded layout and holds the few helpers that
 * switch a bound screen. A Bind call receives the ScreenLoad of one layout and stores raw pointers
 * found by path, so a record is usable only after Bind and while that layout's objects exist. A
 * lookup that fails adds an error and leaves null, and binding carries on, so one load reports all
 * its missing names together. Sprites are held by shared_ptr and checked the same way. The helpers
 * test their pointers for null and can run on a partly bound record.
 */
#include "game/screens/Screens.h"

namespace game {

// isShown reads the canvas alone, so a caller that switched thisCanvas directly would leave the
// raycaster out of step with what isShown reports. The object itself stays active either way.
void ScreenRecord::SetCanvas(bool state) {
    if (thisCanvas) thisCanvas->SetEnabled(state);
    if (thisGraphicRaycaster) thisGraphicRaycaster->SetEnabled(state);
}

// The path "." is the root, so these three components must sit on the layout's root object and not
// on a child such as Safe.
void ScreenRecord::BindCommon(ScreenLoad& s) {
    thisCanvas = s.Get<host::Canvas>(".", "Canvas");
    thisGraphicRaycaster = s.Get<host::GraphicRaycaster>(".", "GraphicRaycaster");
    thisCanvasGroup = s.Get<host::CanvasGroup>(".", "CanvasGroup");
}

void Main_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    playLevels_Btn = s.Get<host::Button>("Safe/Buttons/playLevels_Btn", "Button");
    playCustom_Btn = s.Get<host::Button>("Safe/Buttons/playCustom_Btn", "Button");
    playMultiplayer_Btn = s.Get<host::Button>("Safe/Buttons/playMultiplayer_Btn", "Button");
    shop_Btn = s.Get<host::Button>("Safe/Buttons/shop_Btn", "Button");
    settings_Btn = s.Get<host::Button>("Safe/Buttons/settings_Btn", "Button");
    crossPromotion_Btn = s.Get<host::Button>("Safe/Buttons/crossPromotion_Btn", "Button");
    consumables_Txt = s.Get<host::Text>("Safe/Coins/consumables_Txt", "Text");
}

void Settings_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    // The three pages are siblings under the panel, each paired with one tab button below. SetPage
    // needs the whole object, to switch it on or off, so no component is asked for.
    settingsContent = s.Object("Safe/Panel/settingsContent");
    tutorialContent = s.Object("Safe/Panel/tutorialContent");
    levelstatsContent = s.Object("Safe/Panel/levelstatsContent");
    settings_Btn = s.Get<host::Button>("Safe/Panel/settings_Btn", "Button");
    tutorial_Btn = s.Get<host::Button>("Safe/Panel/tutorial_Btn", "Button");
    levelstats_Btn = s.Get<host::Button>("Safe/Panel/levelstats_Btn", "Button");
    back_Btn = s.Get<host::Button>("Safe/Panel/back_Btn", "Button");
    const char* page = "Safe/Panel/settingsContent/";
    // The joined path is a temporary string that lives until the end of the statement, long enough
    // for the string_view that Get takes. Keeping a view of it for a later statement would leave
    // it dangling.
    auto in = [&](const char* n) { return std::string(page) + n; };
    facebook_Btn = s.Get<host::Button>(in("facebook_Btn"), "Button");
    twitter_Btn = s.Get<host::Button>(in("twitter_Btn"), "Button");
    achievemetns_Btn = s.Get<host::Button>(in("achievemetns_Btn"), "Button");
    leaderboards_Btn = s.Get<host::Button>(in("leaderboards_Btn"), "Button");
    terms_Btn = s.Get<host::Button>(in("terms_Btn"), "Button");
    language_Btn = s.Get<host::Button>(in("language_Btn"), "Button");
    music_Toggle = s.Get<host::Toggle>(in("music_Toggle"), "Toggle");
    sound_Toggle = s.Get<host::Toggle>(in("sound_Toggle"), "Toggle");
    // One pair of pictures serves the three tabs. SetPage assigns them later, so they are loaded
    // here, where a failure can still refuse the screen.
    toggle_On = host::Sprite::LoadAsset("Ui/Art/TabOn");
    toggle_Off = host::Sprite::LoadAsset("Ui/Art/Tab");
    if (!toggle_On || !toggle_Off) s.Error("the tab pictures Ui/Art/TabOn and Ui/Art/Tab are missing");
}

// Handles one page and its tab, and knows nothing of the others. Moving from settings to the
// tutorial therefore takes SetSettingsContent(false) as well as SetTutorialContent(true), or both
// pages show at once.
void Settings_Gui::SetPage(host::GameObject* page, host::Button* tab, bool state) {
    if (page) page->SetActive(state);
    if (!tab) return;
    // A tab without an Image keeps its look, and the label below is still coloured.
    if (auto* img = tab->gameObject().GetComponent<host::Image>()) img->sprite = state ? toggle_On : toggle_Off;
    // The label is taken by position, not by name: it must be the tab's first child in the layout.
    // If another child comes first and has no Text, the colour stays as it was.
    if (!tab->transform().children().empty())
        if (auto* label = tab->transform().children().front()->gameObject().GetComponent<host::Text>())
            label->color = state ? panelSelected : panelNotSelected;
}

// This record has no canvas of its own, so there is no BindCommon. Its paths start at the settings
// screen's root, which means it must be given that screen's ScreenLoad.
void LevelStats_Gui::Bind(ScreenLoad& s) {
    scrollView = s.Get<host::RectTransform>("Safe/Panel/levelstatsContent/scrollView", "RectTransform");
    img1_Row1 = s.Get<host::RectTransform>("Safe/Panel/levelstatsContent/scrollView/img1_Row1", "RectTransform");
    completed = host::Sprite::LoadAsset("Ui/Art/LevelDone");
    incompleted = host::Sprite::LoadAsset("Ui/Art/Button");
    if (!completed || !incompleted) s.Error("the level list pictures Ui/Art/LevelDone and Ui/Art/Button are missing");
}

void SetUpArmy_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    back_Btn = s.Get<host::Button>("Safe/TopBar/back_Btn", "Button");
    level_Txt = s.Get<host::Text>("Safe/TopBar/level_Txt", "Text");
    gold_Txt = s.Get<host::Text>("Safe/TopBar/Gold/gold_Txt", "Text");
    army_Txt = s.Get<host::Text>("Safe/BottomBar/army_Txt", "Text");
    quickArmy_Btn = s.Get<host::Button>("Safe/BottomBar/quickArmy_Btn", "Button");
    startGame_Btn = s.Get<host::Button>("Safe/BottomBar/startGame_Btn", "Button");
    clear_Btn = s.Get<host::Button>("Safe/BottomBar/clear_Btn", "Button");
    // Panels and samples are taken as plain objects: SetUpScreen looks up the quads and components
    // below them by itself, and hides and copies the samples when it builds.
    playerPanel = s.Object("Safe/Board/PlayerPanel");
    enemyPanel = s.Object("Safe/Board/EnemyPanel");
    buttonArmySample = s.Object("Safe/Board/ButtonArmySample");
    closeToggles_Btn = s.Get<host::Button>("Safe/Board/closeToggles_Btn", "Button");
    closeEnemyToggles_Btn = s.Get<host::Button>("Safe/Board/closeEnemyToggles_Btn", "Button");
    armyBlueGold_Txt = s.Get<host::Text>("Safe/Board/Totals/armyBlueGold_Txt", "Text");
    armyRedGold_Txt = s.Get<host::Text>("Safe/Board/Totals/armyRedGold_Txt", "Text");
    nextLevel_Btn = s.Get<host::Button>("Safe/nextLevel_Btn", "Button");
    previousLevel_Btn = s.Get<host::Button>("Safe/previousLevel_Btn", "Button");
    LockedPanel = s.Object("Safe/Board/LockedPanel");
    bonusGold_Btn = s.Get<host::Button>("Safe/Board/bonusGold_Btn", "Button");
    bonusArmy_Btn = s.Get<host::Button>("Safe/Board/bonusArmy_Btn", "Button");
    // The two bonus texts lie inside their buttons, so hiding a badge hides its number too.
    bonusGold_Txt = s.Get<host::Text>("Safe/Board/bonusGold_Btn/bonusGold_Txt", "Text");
    bonusArmy_Txt = s.Get<host::Text>("Safe/Board/bonusArmy_Btn/bonusArmy_Txt", "Text");
    // The bar, its content and the sample form one chain of parents. Copies of the sample go under
    // the content, whose width decides how far the bar scrolls.
    kindBar = s.Get<host::ScrollRect>("Safe/KindBar", "ScrollRect");
    kindContent = s.Get<host::RectTransform>("Safe/KindBar/Content", "RectTransform");
    kindSample = s.Object("Safe/KindBar/Content/kindSample");
}

// cameraHead is no part of the layout and keeps its value here; whoever uses it must have set it
// separately.
void Game_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    pause_Btn = s.Get<host::Button>("Safe/pause_Btn", "Button");
    cameraSwitch_Btn = s.Get<host::Button>("Safe/cameraSwitch_Btn", "Button");
    versusPanel = s.Object("Safe/versusPanel");
    playerVS_Txt = s.Get<host::Text>("Safe/versusPanel/playerVS_Txt", "Text");
    enemyVS_Txt = s.Get<host::Text>("Safe/versusPanel/enemyVS_Txt", "Text");
}

void GameOver_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    // The rectangle is the inner panel's, while the canvas and group from BindCommon belong to the
    // root. Moving or scaling thisRect leaves the root where it is.
    thisRect = s.Get<host::RectTransform>("Panel", "RectTransform");
    restart_Btn = s.Get<host::Button>("Panel/restart_Btn", "Button");
    menu_Btn = s.Get<host::Button>("Panel/menu_Btn", "Button");
    rate_Btn = s.Get<host::Button>("Panel/rate_Btn", "Button");
    share_Btn = s.Get<host::Button>("Panel/share_Btn", "Button");
    stats_Btn = s.Get<host::Button>("Panel/stats_Btn", "Button");
    title_Txt = s.Get<host::Text>("Panel/title_Txt", "Text");
    result_Txt = s.Get<host::Text>("Panel/result_Txt", "Text");
    consumables_Txt = s.Get<host::Text>("Panel/Coins/consumables_Txt", "Text");
    consumablesReward_Txt = s.Get<host::Text>("Panel/Coins/consumablesReward_Txt", "Text");
    consumables_Btn = s.Get<host::Button>("Panel/consumables_Btn", "Button");
    // This text is the video button's own Label child, so a new caption replaces the one the
    // layout gave the button.
    consumablesRewardButton_Txt = s.Get<host::Text>("Panel/consumables_Btn/Label", "Text");
    result_Img = s.Get<host::Image>("Panel/result_Img", "Image");
    struct {
        std::shared_ptr<host::Sprite>* field;
        const char* path;
    } pictures[] = {{&result_level_win, "Ui/Art/ResultWin"},       {&result_level_fail, "Ui/Art/ResultLose"},
                    {&result_custom_blue_win, "Ui/Art/ResultBlue"}, {&result_custom_red_win, "Ui/Art/ResultRed"},
                    {&result_multi_you_win, "Ui/Art/ResultWin"},    {&result_multi_you_lose, "Ui/Art/ResultLose"},
                    {&result_custom_multi_draw, "Ui/Art/ResultDraw"}, {&continue_image, "Ui/Art/ButtonGo"},
                    {&playagain_image, "Ui/Art/Button"}};
    // Each entry pairs a field's address with its picture, so another result needs only one more
    // row in the table. Two fields may name the same picture, as a won level and a won multiplayer
    // match both use ResultWin.
    for (auto& p : pictures) {
        *p.field = host::Sprite::LoadAsset(p.path);
        // The check is made for each picture, so the error names exactly the one that failed, and
        // the rest still load.
        if (!*p.field) s.Error(std::string("the picture ") + p.path + " is missing");
    }
}

void Pause_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    resume_Btn = s.Get<host::Button>("Panel/resume_Btn", "Button");
    menu_Btn = s.Get<host::Button>("Panel/menu_Btn", "Button");
}

void Message_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    ok_Btn = s.Get<host::Button>("Panel/ok_Btn", "Button");
    Message_Txt = s.Get<host::Text>("Panel/Message_Txt", "Text");
}

void RateInfo_Gui::Bind(ScreenLoad& s) {
    thisPanel = s.Object("RateInfo_Panel");
    // This group is on the root, whereas the toast below takes the one on its own Toast object.
    // Fading the toast thus leaves the root's alpha alone.
    thisCanvasGroup = s.Get<host::CanvasGroup>(".", "CanvasGroup");
    ok_Btn = s.Get<host::Button>("RateInfo_Panel/Panel/ok_Btn", "Button");
    close_Btn = s.Get<host::Button>("RateInfo_Panel/Panel/close_Btn", "Button");
    title_Txt = s.Get<host::Text>("RateInfo_Panel/Panel/title_Txt", "Text");
    description_Txt = s.Get<host::Text>("RateInfo_Panel/Panel/description_Txt", "Text");
}

// toastHeight is not read from the layout here and stays 0 until other code sets it.
void ToastCustom_Gui::Bind(ScreenLoad& s) {
    toast = s.Object("Toast");
    toastCanvasGroup = s.Get<host::CanvasGroup>("Toast", "CanvasGroup");
    toastMessage_Txt = s.Get<host::Text>("Toast/toastMessage_Txt", "Text");
}

void Shop_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    back_Btn = s.Get<host::Button>("Safe/back_Btn", "Button");
    consumables_Txt = s.Get<host::Text>("Safe/Coins/consumables_Txt", "Text");
    buyPanel = s.Object("Safe/buyPanel");
    buy_Btn = s.Get<host::Button>("Safe/buyPanel/buy_Btn", "Button");
    buy_Img = s.Get<host::Image>("Safe/buyPanel/Price/buy_Img", "Image");
    price_Txt = s.Get<host::Text>("Safe/buyPanel/Price/price_Txt", "Text");
    next_Btn = s.Get<host::Button>("Safe/next_Btn", "Button");
    previous_Btn = s.Get<host::Button>("Safe/previous_Btn", "Button");
    facebookReward_Btn = s.Get<host::Button>("Safe/facebookReward_Btn", "Button");
    twitterReward_Btn = s.Get<host::Button>("Safe/twitterReward_Btn", "Button");
    name_Txt = s.Get<host::Text>("Safe/name_Txt", "Text");
    tier_Txt = s.Get<host::Text>("Safe/tier_Txt", "Text");
    // Despite its name this is the object and not a Text, since the label is shown or hidden as a
    // whole.
    unlocked_Txt = s.Object("Safe/unlocked_Txt");
}

void Achievements_Gui::Bind(ScreenLoad& s) {
    BindCommon(s);
    close_Btn = s.Get<host::Button>("Safe/Panel/close_Btn", "Button");
    count_Txt = s.Get<host::Text>("Safe/Panel/count_Txt", "Text");
    // The layout must hold row_0 to row_12. A failed lookup still adds a null, so index i means
    // the same row in both vectors. The rows are appended without clearing, so Bind should run
    // once on a record: a second run would give 26 entries.
    for (int i = 0; i < 13; ++i) {
        const std::string row = "Safe/Panel/row_" + std::to_string(i);
        rowIcons.push_back(s.Get<host::Image>(row + "/Icon", "Image"));
        rowTexts.push_back(s.Get<host::Text>(row + "/Label", "Text"));
    }
    earned = host::Sprite::LoadAsset("Ui/Art/LevelDone");
    locked = host::Sprite::LoadAsset("Ui/Art/Lock");
    if (!earned || !locked) s.Error("the pictures Ui/Art/LevelDone and Ui/Art/Lock are missing");
}

}  // namespace game
