#pragma once
// Coins paid after a battle: the reward granted at once and the extra that only the video
// offer adds, by mode and result, and the video offer kept within [minReward, maxReward].
#include <cstdint>
#include <string>

#include "game/common/GameTypes.h"

namespace game {

struct BattleReward {
    int32_t reward = 0;  // granted at once
    int32_t extra = 0;   // added to the video offer only
    int32_t offer = 0;   // reward + extra, clamped
};

constexpr int32_t kMinVideoReward = 50;
constexpr int32_t kMaxVideoReward = 400;

// `levelIndex` counts from 0; `bossReward` is read only for a won boss level.
BattleReward RewardFor(GameMode mode, BattleResult result, int32_t levelIndex, bool isBossLevel, int32_t bossReward);

// The number a counting reward text shows `t` seconds into a count lasting `duration`.
int32_t CountedReward(int32_t reward, float t, float duration);

// The share text: `text` with every "SCORE_HERE" replaced by `score`, then the battle's code.
std::string ShareText(const std::string& text, int score, const std::string& code);

// "{n}" in a text becomes the number, or the value.
std::string WithNumber(std::string text, int n);
std::string WithText(std::string text, const std::string& value);
// A bonus or reward as shown: "+" and the number.
std::string Plus(int n);

}  // namespace game
