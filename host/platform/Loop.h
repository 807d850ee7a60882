#pragma once
// The main loop without a display (the null window backend). Headless, it runs the world's frame with a fixed frame time, so a run is a
// pure function of its content, its seed and its frame time. A window loop (with drawing and
// input) runs the same frame at the display rate.
#include <functional>

#include "host/core/World.h"

namespace host {

struct HeadlessLoop {
    // Runs `frames` frames of `dt` seconds each. Stops early when the world asks to quit or
    // `until` (checked after each frame) returns true. Returns the frames run.
    static long Run(World& world, long frames, float dt, const std::function<bool()>& until = {});
    // Runs frames until `seconds` of game time have passed (or the world asks to quit).
    static long RunSeconds(World& world, double seconds, float dt, const std::function<bool()>& until = {});
};

}  // namespace host
