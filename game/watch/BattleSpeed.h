#pragma once
// The battle's time controls: pause, 0.25x, 0.5x, 1x, 2x and 4x. Fast and slow motion run more
// or fewer whole frames of the same frame time per shown frame (the world's speed), never a
// longer step, so a battle ends the same way at every speed. Paused, game time stands while the
// cameras can still look around.
#include <array>

#include "host/core/Component.h"

namespace game {

class AudioBattleManager;

class BattleSpeed : public host::Component {
public:
    static constexpr std::array<float, 5> kSpeeds = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    int speedIndex = 2;  // 1x
    bool paused = false;
    AudioBattleManager* sound = nullptr;  // its blows and dragon fire fall silent while paused

    void SetSpeedIndex(int index);
    void Faster() { SetSpeedIndex(speedIndex + 1); }
    void Slower() { SetSpeedIndex(speedIndex - 1); }
    void SetPaused(bool on);
    void TogglePause() { SetPaused(!paused); }
    float speed() const { return kSpeeds[static_cast<size_t>(speedIndex)]; }
    // "0.25x" ... "4x", or "Paused".
    const char* Label() const;
    // Back to 1x, running (a new battle, the menu).
    void ResetSpeed();

    void OnDestroy() override;

private:
    void Apply();
};

}  // namespace game
