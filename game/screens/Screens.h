#pragma once
// The screen records held by Ui_Manager: plain data bound from each screen's layout file
// (see ScreenLayout.h). A full screen has its canvas, raycaster and canvas group; SetCanvas
// shows or hides it by switching the first two together and touches nothing else.
#include <memory>
#include <string>
#include <vector>

#include "game/screens/ScreenLayout.h"
#include "host/ui/Ui.h"

namespace game {

struct ScreenRecord {
    host::Canvas* thisCanvas = nullptr;
    host::GraphicRaycaster* thisGraphicRaycaster = nullptr;
    host::CanvasGroup* thisCanvasGroup = nullptr;

    void SetCanvas(bool state);
    bool isShown() const { return thisCanvas && thisCanvas->enabled(); }
    void SetAlpha(float a) {
        if (thisCanvasGroup) thisCanvasGroup->alpha = a;
    }
    void BindCommon(ScreenLoad& s);
};

struct Main_Gui : ScreenRecord {
    host::Button* playLevels_Btn = nullptr;
    host::Button* playCustom_Btn = nullptr;
    host::Button* playMultiplayer_Btn = nullptr;
    host::Button* settings_Btn = nullptr;
    host::Button* shop_Btn = nullptr;
    host::Button* crossPromotion_Btn = nullptr;
    host::Text* consumables_Txt = nullptr;
    void Bind(ScreenLoad& s);
};

struct Settings_Gui : ScreenRecord {
    host::GameObject* settingsContent = nullptr;
    host::GameObject* tutorialContent = nullptr;
    host::GameObject* levelstatsContent = nullptr;
    host::Button* settings_Btn = nullptr;
    host::Button* tutorial_Btn = nullptr;
    host::Button* levelstats_Btn = nullptr;
    host::Button* facebook_Btn = nullptr;
    host::Button* twitter_Btn = nullptr;
    host::Button* achievemetns_Btn = nullptr;
    host::Button* leaderboards_Btn = nullptr;
    host::Button* terms_Btn = nullptr;
    host::Button* back_Btn = nullptr;
    host::Button* language_Btn = nullptr;
    host::Toggle* music_Toggle = nullptr;
    host::Toggle* sound_Toggle = nullptr;
    // Tab pictures and label colours: selected and not.
    std::shared_ptr<host::Sprite> toggle_On, toggle_Off;
    host::Color panelSelected{1.0f, 0.96f, 0.84f, 1.0f};
    host::Color panelNotSelected{0.62f, 0.70f, 0.80f, 1.0f};

    void Bind(ScreenLoad& s);
    void SetSettingsContent(bool state) { SetPage(settingsContent, settings_Btn, state); }
    void SetTutorialContent(bool state) { SetPage(tutorialContent, tutorial_Btn, state); }
    void SetLevelStatsContent(bool state) { SetPage(levelstatsContent, levelstats_Btn, state); }

private:
    void SetPage(host::GameObject* page, host::Button* tab, bool state);
};

// The level list inside the settings screen: one entry per campaign level, copied from the
// sample entry, two a row.
struct LevelStats_Gui {
    host::Vector2 img_Size{240, 64};
    float imgDiffY = 84;
    float img1PosX = -140, img2PosX = 140;
    float imgY = -40;
    host::RectTransform* scrollView = nullptr;
    host::RectTransform* img1_Row1 = nullptr;
    std::shared_ptr<host::Sprite> completed, incompleted;
    void Bind(ScreenLoad& s);
};

// The match flow's own view of the set-up screen: the level, the gold, the army and the
// start and back buttons. The set-up screen proper (grids, troop lists) adds its controls.
struct SetUpArmy_Gui : ScreenRecord {
    host::Button* back_Btn = nullptr;
    host::Button* startGame_Btn = nullptr;
    host::Button* quickArmy_Btn = nullptr;
    host::Button* clear_Btn = nullptr;
    host::Text* level_Txt = nullptr;
    host::Text* gold_Txt = nullptr;
    host::Text* army_Txt = nullptr;
    // The grids: each side's panel holds its four quads by name (BackTop, BackBottom, FrontTop,
    // FrontBottom), filled with copies of the cell sample.
    host::GameObject* playerPanel = nullptr;
    host::GameObject* enemyPanel = nullptr;
    host::GameObject* buttonArmySample = nullptr;
    // Each side's zoom-out from one quad back to the four, and the two armies' totals.
    host::Button* closeToggles_Btn = nullptr;
    host::Button* closeEnemyToggles_Btn = nullptr;
    host::Text* armyBlueGold_Txt = nullptr;
    host::Text* armyRedGold_Txt = nullptr;
    // The campaign's steps between levels (press and hold, NextLevelButton), and the overlay
    // over the grid of a level not yet open.
    host::Button* nextLevel_Btn = nullptr;
    host::Button* previousLevel_Btn = nullptr;
    host::GameObject* LockedPanel = nullptr;
    // The campaign's bonus badges beside the grid: the bonus gold and troops every level's budget
    // includes. They do nothing when pressed; each shows taken (dimmed, its first child the tick).
    host::Button* bonusGold_Btn = nullptr;
    host::Button* bonusArmy_Btn = nullptr;
    host::Text* bonusGold_Txt = nullptr;
    host::Text* bonusArmy_Txt = nullptr;
    float alphaAdButtons = 0.8f;
    // The scrolling bar of troop kinds: entries are copies of the sample under the content.
    host::ScrollRect* kindBar = nullptr;
    host::RectTransform* kindContent = nullptr;
    host::GameObject* kindSample = nullptr;
    void Bind(ScreenLoad& s);
};

class Camera_Head;

struct Game_Gui : ScreenRecord {
    host::GameObject* versusPanel = nullptr;
    host::Text* playerVS_Txt = nullptr;
    host::Text* enemyVS_Txt = nullptr;
    host::Button* pause_Btn = nullptr;
    host::Button* cameraSwitch_Btn = nullptr;
    Camera_Head* cameraHead = nullptr;
    int rateLevelIndex = 2;  // the first level index whose win may bring the rate pop-up
    void Bind(ScreenLoad& s);
};

struct GameOver_Gui : ScreenRecord {
    host::RectTransform* thisRect = nullptr;
    host::Button* restart_Btn = nullptr;
    host::Button* menu_Btn = nullptr;
    host::Button* rate_Btn = nullptr;
    host::Button* share_Btn = nullptr;
    host::Button* stats_Btn = nullptr;  // the battle's statistics (opened by the battle watch)
    host::Text* title_Txt = nullptr;
    host::Text* result_Txt = nullptr;
    host::Text* consumables_Txt = nullptr;
    host::Text* consumablesReward_Txt = nullptr;
    // The video button: watching a rewarded video pays `finalReward` more coins.
    host::Button* consumables_Btn = nullptr;
    host::Text* consumablesRewardButton_Txt = nullptr;
    float alphaAdButtons = 0.45f;  // alpha of a used video button
    int32_t minReward = 50;
    int32_t maxReward = 400;
    int32_t finalReward = 0;
    // The video offer: reward + extra within [minReward, maxReward], shown on the button.
    void SetRewardNumber(int32_t reward, int32_t rewardExtra);
    host::Image* result_Img = nullptr;
    std::shared_ptr<host::Sprite> result_level_win, result_level_fail, result_custom_blue_win, result_custom_red_win,
        result_multi_you_win, result_multi_you_lose, result_custom_multi_draw;
    std::shared_ptr<host::Sprite> continue_image, playagain_image;
    void Bind(ScreenLoad& s);
};

struct Pause_Gui : ScreenRecord {
    host::Button* resume_Btn = nullptr;
    host::Button* menu_Btn = nullptr;
    void Bind(ScreenLoad& s);
};

struct Message_Gui : ScreenRecord {
    host::Button* ok_Btn = nullptr;
    host::Text* Message_Txt = nullptr;
    void Bind(ScreenLoad& s);
};

// The pop-ups share one canvas: the two-button pop-up and the toast.
struct RateInfo_Gui {
    host::GameObject* thisPanel = nullptr;
    host::CanvasGroup* thisCanvasGroup = nullptr;
    host::Button* ok_Btn = nullptr;
    host::Button* close_Btn = nullptr;
    host::Text* title_Txt = nullptr;
    host::Text* description_Txt = nullptr;
    void Bind(ScreenLoad& s);
};

struct ToastCustom_Gui {
    host::GameObject* toast = nullptr;
    host::CanvasGroup* toastCanvasGroup = nullptr;
    host::Text* toastMessage_Txt = nullptr;
    float toastHeight = 0;  // the layout's height of the pill, the least it shows
    void Bind(ScreenLoad& s);
};

// The shop: the shown kind's name and tier, previous and next, the buy panel with its price
// (shown for a locked kind), the "unlocked" label, the balance and the two follow rewards.
struct Shop_Gui : ScreenRecord {
    host::GameObject* buyPanel = nullptr;
    host::Button* next_Btn = nullptr;
    host::Button* previous_Btn = nullptr;
    host::Button* buy_Btn = nullptr;
    host::Button* facebookReward_Btn = nullptr;
    host::Button* twitterReward_Btn = nullptr;
    host::Button* back_Btn = nullptr;
    host::Image* buy_Img = nullptr;
    host::Text* consumables_Txt = nullptr;
    host::Text* price_Txt = nullptr;
    host::Text* name_Txt = nullptr;
    host::Text* tier_Txt = nullptr;
    host::GameObject* unlocked_Txt = nullptr;
    int rewardSocialMedia = 100;  // coins granted by each follow reward
    void Bind(ScreenLoad& s);
};

// The achievements list: one row per achievement, its picture done or locked.
struct Achievements_Gui : ScreenRecord {
    host::Button* close_Btn = nullptr;
    host::Text* count_Txt = nullptr;
    std::vector<host::Image*> rowIcons;
    std::vector<host::Text*> rowTexts;
    std::shared_ptr<host::Sprite> earned, locked;
    void Bind(ScreenLoad& s);
};

struct Animation_Gui : ScreenRecord {
    void Bind(ScreenLoad& s) { BindCommon(s); }
};

struct Loading_Gui : ScreenRecord {
    float Loading_Delay = 0.6f;
    void Bind(ScreenLoad& s) { BindCommon(s); }
};

}  // namespace game
