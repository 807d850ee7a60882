/*
 * Builds the fixed table of level thresholds once and answers questions about it by comparing
 * completed levels with each row. Nothing about earned achievements is stored here.
 */
#include "game/services/Achievements.h"

namespace game {

const std::vector<CustomAchievement>& AchievementTable() {
    static const std::vector<CustomAchievement> table = [] {
        std::vector<CustomAchievement> t;
        for (int score : {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140}) {
            const std::string n = std::to_string(score);
            t.push_back({"vorlane_achievement_level_" + n, "achievement_level_" + n, score});
        }
        return t;
    }();
    return table;
}

int AchievementsEarned(int levelsCompleted) {
    int n = 0;
    // With 25 completed levels the rows 1, 10 and 20 match, giving 3.
    for (const CustomAchievement& a : AchievementTable())
        if (levelsCompleted >= a.score) ++n;
    return n;
}

std::vector<const CustomAchievement*> AchievementsCrossed(int before, int after) {
    std::vector<const CustomAchievement*> out;
    // Going from 9 to 20 returns the rows for 10 and 20; equal counts return none. The pointers
    // lead into the static table, so they stay valid after the call.
    for (const CustomAchievement& a : AchievementTable())
        if (before < a.score && after >= a.score) out.push_back(&a);
    return out;
}

}  // namespace game
