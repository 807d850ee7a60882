// The settings screen and its switches, the level list, the rate pop-up and notices, the
// toast and the modal message.
#include <algorithm>
#include <cmath>

#include "game/armies/Level_Manager.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/persistence/PlayerPrefs_Settings.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Template.h"
#include "host/platform/Links.h"
#include "host/prefs/Prefs.h"
#include "host/tween/Ease.h"

namespace game {

// Keeps the settings, the level list and the notices in step with the stored values. Switches are
// loaded silently, and each later change goes to the sound and the store in one call.
// LevelStats_Initialize fills ResultImages, which ApplyLanguageTexts labels and SetLevelsStats
// colours, so the list has to be built before those two can affect it. A toast is a chain of two
// fades, and a new one cuts the old chain short.
void Ui_Manager::InitToggles() {
    // Before the listeners are added, so the handlers do not run.
    if (settings_Gui.sound_Toggle)
        settings_Gui.sound_Toggle->SetIsOnWithoutNotify(persistence::PlayerPrefs_Settings::LoadSoundSetUp());
    if (settings_Gui.music_Toggle)
        settings_Gui.music_Toggle->SetIsOnWithoutNotify(persistence::PlayerPrefs_Settings::LoadMusicSetUp());
}

// This and the next two methods each set all three panels, so the right one shows whatever was
// open before.
void Ui_Manager::SettingPanel() {
    settings_Gui.SetSettingsContent(true);
    settings_Gui.SetTutorialContent(false);
    settings_Gui.SetLevelStatsContent(false);
}

void Ui_Manager::TutorialPanel() {
    settings_Gui.SetSettingsContent(false);
    settings_Gui.SetTutorialContent(true);
    settings_Gui.SetLevelStatsContent(false);
}

void Ui_Manager::LevelstatsPanel() {
    settings_Gui.SetSettingsContent(false);
    settings_Gui.SetTutorialContent(false);
    settings_Gui.SetLevelStatsContent(true);
}

void Ui_Manager::HandleMusic(bool status) {
    // Off means volume zero; on goes back to the manager's configured level. The choice is saved
    // even when there is no audio manager.
    if (audio_Manager) audio_Manager->SetBackGroundMusicVolume(status ? audio_Manager->backgroundMusicVolume : 0.0f);
    persistence::PlayerPrefs_Settings::SaveMusicSetUp(status ? 1 : 0);
    // Saved at once: a setting the player changed must survive the game being closed.
    host::Prefs::Save();
}

void Ui_Manager::HandleSound(bool status) {
    if (audio_Manager) audio_Manager->SetAudioListernerVolume(status ? 1.0f : 0.0f);
    persistence::PlayerPrefs_Settings::SaveSoundSetUp(status ? 1 : 0);
    host::Prefs::Save();
}

void Ui_Manager::SwitchLanguage() {
    LocalizationManager& lm = LocalizationManager::GetInstance();
    // Any language other than Chinese switches to Chinese.
    lm.setLang(lm.language == LocalizationManager::chinese ? LocalizationManager::english : LocalizationManager::chinese);
    host::Prefs::Save();
}

void Ui_Manager::ApplyLanguageTexts() {
    SetConsumablesTexts();
    SetAvailableTexts();
    std::string label = Tr("level.title");
    for (size_t i = 0; i < ResultImages.size(); ++i) {
        host::Image* img = ResultImages[i];
        if (!img || img->transform().children().empty()) continue;
        // The label is expected on the first child. Index 0 is named as level 1.
        if (auto* t = img->transform().children().front()->gameObject().GetComponent<host::Text>()) {
            std::string s = label;
            size_t at = s.find("{n}");
            if (at != std::string::npos) s.replace(at, 3, std::to_string(i + 1));
            t->text = s;
        }
    }
}

// Run this once per list, since it appends to ResultImages without clearing it.
void Ui_Manager::LevelStats_Initialize() {
    LevelStats_Gui& ls = levelStats_Gui;
    if (!level_Manager || !ls.scrollView || !ls.img1_Row1) return;
    int n = static_cast<int>(level_Manager->LevelsValues.size());
    // Two images share a row, so 7 levels need (7 + 1) / 2 = 4 rows. With imgY at -100 and
    // imgDiffY at 150 the height is 200 + 3 * 150 = 650: a margin at both ends and three steps
    // between.
    float h = 2 * std::fabs(ls.imgY) + (static_cast<float>((n + 1) / 2) - 1) * ls.imgDiffY;
    float cur = ls.scrollView->size().y;
    // The content only grows; a short list keeps the size it was laid out with.
    if (h > cur) ls.scrollView->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Vertical, h);
    float y = ls.imgY;
    for (int i = 0; i < n; ++i) {
        // Every even index after 0 starts a new row, so 0 and 1 share the first and 2 moves down.
        if (i > 0 && i % 2 == 0) y -= ls.imgDiffY;
        host::GameObject* copy = host::Instantiate(ls.img1_Row1->gameObject(), &ls.scrollView->transform());
        if (!copy) continue;
        copy->SetActive(true);
        copy->name = "Image " + std::to_string(i);
        // A copy without an Image still takes its place as null, so later positions keep matching
        // their levels. The readers skip such entries.
        ResultImages.push_back(copy->GetComponent<host::Image>());
        if (auto* rt = copy->GetComponent<host::RectTransform>()) {
            rt->sizeDelta = ls.img_Size;
            rt->anchoredPosition = {i % 2 == 0 ? ls.img1PosX : ls.img2PosX, y};
        }
    }
    ApplyLanguageTexts();
}

void Ui_Manager::SetLevelsStats() {
    int done = persistence::PlayerPrefs_Saves::LoadLevelsCompleted();
    // Won levels show as done, the next one to play bright, the ones after it dimmed as locked;
    // a boss level's name is red.
    const host::Color open{1, 1, 1, 1}, locked{0.45f, 0.47f, 0.55f, 1}, boss{1, 0.6f, 0.55f, 1};
    for (size_t i = 0; i < ResultImages.size(); ++i) {
        host::Image* img = ResultImages[i];
        if (!img) continue;
        const int n = static_cast<int>(i);
        // With 3 levels done, indices 0 to 2 show as completed, 3 has the incomplete picture at
        // full brightness, and 4 onwards are dimmed.
        img->sprite = n < done ? levelStats_Gui.completed : levelStats_Gui.incompleted;
        img->color = n <= done ? open : locked;
        const bool isBoss = level_Manager && i < level_Manager->LevelsValues.size() && level_Manager->LevelsValues[i].isBossLevel;
        if (!img->transform().children().empty())
            if (auto* t = img->transform().children().front()->gameObject().GetComponent<host::Text>())
                t->color = isBoss ? boss : open;
    }
}

void Ui_Manager::OpenUrl(const std::string& what, const std::string& url) {
    host::Log::Line("Ui_Manager: " + what + " page " + url);
    // Where no browser could be started, the player at least learns why nothing happened.
    if (!host::Links::Open(url)) OpenToast(Tr("toast.web"));
}

void Ui_Manager::Rate() { OpenUrl("rating", rateUrl); }
void Ui_Manager::LinkFacebook() { OpenUrl("social", facebookUrl); }
void Ui_Manager::LinkTwitter() { OpenUrl("social", twitterUrl); }

void Ui_Manager::OpenRatePopUp(int Level) {
    if (!Canvas) return;
    // Reaching rateLevelIndex is enough, but the stored setting can still keep the pop-up away.
    if (Level < game_Gui.rateLevelIndex || !persistence::PlayerPrefs_Settings::LoadShowRatePopUp()) return;
    // Tells a rating request from the plain notice of MessagePopUp, which opens the same panel
    // without setting this.
    canRate = true;
    OpenRateInfoPanel(Tr("rate.title"), Tr("rate.text"));
}

void Ui_Manager::OpenRateInfoPanel(const std::string& title, const std::string& descr) {
    if (rateInfo_Gui.thisPanel) rateInfo_Gui.thisPanel->SetActive(true);
    if (rateInfo_Gui.title_Txt) rateInfo_Gui.title_Txt->text = title;
    if (rateInfo_Gui.description_Txt) rateInfo_Gui.description_Txt->text = descr;
}

void Ui_Manager::CloseRateInfoPanel() {
    if (rateInfo_Gui.thisPanel) rateInfo_Gui.thisPanel->SetActive(false);
}

void Ui_Manager::MessagePopUp() { OpenRateInfoPanel(Tr("popup.na.title"), Tr("popup.na.text")); }

void Ui_Manager::OpenToast(const std::string& message) {
    ToastCustom_Gui& t = toastCustom_Gui;
    if (!t.toast || !t.toastCanvasGroup) return;
    t.toast->SetActive(true);
    if (t.toastMessage_Txt) {
        t.toastMessage_Txt->text = message;
        // A long message (a shared result with its battle code) makes the pill taller instead
        // of spilling over it; a short one keeps the pill's own height.
        if (auto* rt = t.toast->GetComponent<host::RectTransform>()) {
            // The pill's own height is kept the first time, before any stretching, or one long
            // message would become the minimum for the rest. With a height of 60, a text of 100
            // gives 124, while one of 20 stays at 60.
            if (t.toastHeight <= 0) t.toastHeight = rt->sizeDelta.y;
            rt->sizeDelta.y = std::max(t.toastHeight, t.toastMessage_Txt->preferredHeight() + 24.0f);
        }
    }
    // An earlier toast may still be fading out, and its completion would hide the new message.
    host::Tweens::Kill(t.toastCanvasGroup);
    t.toastCanvasGroup->alpha = 0;
    host::Tweens::Fade(*t.toastCanvasGroup, 1.0f, 0.4f).SetEase(host::Ease::OutCirc).OnComplete([this] { CloseToast(); });
}

void Ui_Manager::CloseToast() {
    ToastCustom_Gui& t = toastCustom_Gui;
    if (!t.toastCanvasGroup) return;
    // After the 0.4 second fade-in the message stays for 1.5 seconds and fades for another 0.4,
    // about 2.3 in all. The object is switched off only once it is invisible.
    host::Tweens::Fade(*t.toastCanvasGroup, 0.0f, 0.4f).SetDelay(1.5f).SetEase(host::Ease::InCirc).OnComplete([this] {
        if (toastCustom_Gui.toast) toastCustom_Gui.toast->SetActive(false);
    });
}

void Ui_Manager::OpenMessage(const std::string& message) {
    SetWhichGuiIsOpen(WhichGuiIsOpen::Message_Gui);
    message_Gui.SetCanvas(true);
    if (message_Gui.Message_Txt) message_Gui.Message_Txt->text = message;
}

void Ui_Manager::CloseMessage() {
    // Closing names the set-up screen as the open one, whichever was open before the message.
    SetWhichGuiIsOpen(WhichGuiIsOpen::SetUpArmy_Gui);
    message_Gui.SetCanvas(false);
}

void Ui_Manager::SetCrossPromotionState(bool state) {
    if (main_Gui.crossPromotion_Btn) main_Gui.crossPromotion_Btn->gameObject().SetActive(state);
}

}  // namespace game
