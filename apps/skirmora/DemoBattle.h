#pragma once
// A stand-in battle for the game window until the real screens and troops are wired: two
// generated armies of primitive figures (blue on the left, red on the right) on a ruins look,
// fighting by simple rules, restarted when one side is gone. Seeded, so a screenshot at a
// given time is the same on every run.
#include <cstdint>

#include "host/core/Host.h"

namespace demo {

struct Options {
    uint64_t seed = 1;
    int unitsPerSide = 150;
    float yaw = 0, pitch = 26, distance = 36;  // the orbit camera's start
};

// Builds the look, the camera and the first battle into the current world.
void Build(host::World& world, const Options& options);

}  // namespace demo
