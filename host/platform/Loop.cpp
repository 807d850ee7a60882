/*
 * Steps a world at a fixed frame time until a frame count or a span of game time is used up, the
 * world asks to quit, or the caller's condition holds.
 */
#include "host/platform/Loop.h"

namespace host {

long HeadlessLoop::Run(World& world, long frames, float dt, const std::function<bool()>& until) {
    long n = 0;
    while (n < frames && !world.quitRequested()) {
        world.Frame(dt);
        ++n;
        if (until && until()) break;
    }
    return n;
}

long HeadlessLoop::RunSeconds(World& world, double seconds, float dt, const std::function<bool()>& until) {
    double end = world.time().time + seconds;
    long n = 0;
    // The small margin keeps rounding in the summed time from adding one extra frame.
    while (world.time().time + 1e-9 < end && !world.quitRequested()) {
        world.Frame(dt);
        ++n;
        if (until && until()) break;
        // Frozen game time never reaches the end.
        if (world.time().timeScale <= 0.0f || world.time().speed <= 0.0f) break;
    }
    return n;
}

}  // namespace host
