#pragma once
// Seeded uniform random numbers, the same sequence on every machine for one seed.
// Range(float a, float b) includes both ends; Range(int a, int b) excludes b.
#include <cstdint>

#include "host/math/Quaternion.h"

namespace host {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // In [0, 1], both ends included.
    float Value();
    float Range(float a, float b) { return a + (b - a) * Value(); }
    int Range(int a, int b);

private:
    uint64_t state_ = 0, inc_ = 0;
};

// The world's generator, through static calls as game code uses it.
struct Random {
    static void InitState(uint64_t seed);
    static float value();
    static float Range(float a, float b);
    static int Range(int a, int b);
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static RandomGenerator& Generator();
};

}  // namespace host
