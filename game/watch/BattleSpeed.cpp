/*
 * Turns a speed step and a pause flag into the world's time speed. Every change ends in Apply, and
 * the chosen step survives a pause.
 */
#include "game/watch/BattleSpeed.h"

#include "game/sound/AudioBattleManager.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"

namespace game {

void BattleSpeed::SetSpeedIndex(int index) {
    // Clamped, so Faster at 4x and Slower at 0.25x change nothing.
    if (index < 0) index = 0;
    if (index >= static_cast<int>(kSpeeds.size())) index = static_cast<int>(kSpeeds.size()) - 1;
    speedIndex = index;
    Apply();
}

void BattleSpeed::SetPaused(bool on) {
    // Acts only on a real change, so ResetSpeed on a running battle sends no extra unmute.
    if (sound && on != paused) {
        if (on)
            sound->MuteAudio();
        else
            sound->UnmuteAudio();
    }
    paused = on;
    Apply();
}

void BattleSpeed::ResetSpeed() {
    speedIndex = 2;
    SetPaused(false);
}

const char* BattleSpeed::Label() const {
    // Must keep the order and length of kSpeeds.
    static const char* const labels[] = {"0.25x", "0.5x", "1x", "2x", "4x"};
    return paused ? "Paused" : labels[speedIndex];
}

void BattleSpeed::Apply() {
    host::TimeState& t = gameObject().world().time();
    t.speed = paused ? 0.0f : speed();
    // A new speed starts on a whole frame: what slow motion had gathered is let go.
    t.speedAccumulator = 0.0;
}

void BattleSpeed::OnDestroy() { gameObject().world().time().speed = 1.0f; }

}  // namespace game
