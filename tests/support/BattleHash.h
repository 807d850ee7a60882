#pragma once
// A hash of a battle's end: the result, when it came, and every unit's place, facing, health
// and state, bit for bit.
#include <cstdint>
#include <cstring>

#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/Transform.h"

namespace watch_test {

inline uint64_t BattleHash(const game::GameController& gc) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&gc.firstGameOverResult, sizeof gc.firstGameOverResult);
    float over = gc.firstGameOverTime - gc.beginTime;
    mix(&over, sizeof over);
    for (const auto& e : gc.bots) {
        const game::PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        host::Vector3 p = pm->transform().position();
        host::Quaternion q = pm->transform().rotation();
        float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, pm->m_health};
        mix(values, sizeof values);
        mix(&pm->isDead, sizeof pm->isDead);
        mix(&pm->currentMovementState, sizeof pm->currentMovementState);
    }
    return h;
}

}  // namespace watch_test
