#pragma once
// Achievements: thirteen, each earned by a number of completed campaign levels (the saved
// "LevelsCompleted"). No platform service is connected in this build, so the game keeps them
// itself: the settings screen's achievements button opens their list, and a campaign win that
// crosses a threshold announces the new one and sends the analytics event
// "Achievement_Unlocked" (achievement_id, levels).
#include <string>
#include <vector>

namespace game {

struct CustomAchievement {
    std::string appleID;
    std::string googleID;
    int score = 0;  // completed campaign levels that earn it
};

// The table, in order: 1, 10, 20, ..., 100, 120, 140 levels.
const std::vector<CustomAchievement>& AchievementTable();
// How many of the table `levelsCompleted` has earned (they are earned in order).
int AchievementsEarned(int levelsCompleted);
// The achievements earned by going from `before` to `after` completed levels, in order.
std::vector<const CustomAchievement*> AchievementsCrossed(int before, int after);

}  // namespace game
