// The achievements list and the announcement of a newly earned one.
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/Rewards.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Achievements.h"
#include "game/services/Analytics.h"
#include "game/services/LocalizationManager.h"

namespace game {

// Shows which achievements are earned and announces new ones, working from the stored number of
// completed levels. No separate earned flag is read here: a row is earned once that number reaches
// its score. ShowAchievements rereads the number at each opening, while Synchronize compares it
// with an earlier value.
void Ui_Manager::ShowAchievements() {
    Achievements_Gui& a = achievements_Gui;
    const int done = persistence::PlayerPrefs_Saves::LoadLevelsCompleted();
    const std::vector<CustomAchievement>& table = AchievementTable();
    for (size_t i = 0; i < table.size() && i < a.rowTexts.size(); ++i) {
        const bool earned = done >= table[i].score;
        if (a.rowTexts[i]) a.rowTexts[i]->text = WithNumber(Tr("achievements.row"), table[i].score);
        if (a.rowIcons[i]) a.rowIcons[i]->sprite = earned ? a.earned : a.locked;
    }
    if (a.count_Txt) a.count_Txt->text = WithNumber(Tr("achievements.count"), AchievementsEarned(done));
    a.SetCanvas(true);
}

void Ui_Manager::CloseAchievements() { achievements_Gui.SetCanvas(false); }

// The caller reads before ahead of its own save and calls this after it, because the later value
// comes from the store.
void Ui_Manager::Synchronize(int before) {
    const int after = persistence::PlayerPrefs_Saves::LoadLevelsCompleted();
    for (const CustomAchievement* a : AchievementsCrossed(before, after)) {
        analytics::Event("Achievement_Unlocked", {{"achievement_id", a->appleID}, {"levels", std::to_string(a->score)}});
        OpenToast(WithNumber(Tr("achievements.new"), a->score));
    }
}

}  // namespace game
