/*
 * Supplies the random numbers of the current World, whose generator the static Random calls share.
 * Each draw advances that one state, so the same seed and the same order of calls repeat the same
 * results.
 */
#include "host/core/Random.h"

#include "host/core/World.h"

namespace host {

// PCG32 (permuted congruential generator): small, fast, and identical everywhere.
void RandomGenerator::Seed(uint64_t seed) {
    state_ = 0;
    // The low bit keeps the increment odd, which the generator needs for its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

uint32_t RandomGenerator::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask handles rot = 0, where a shift by 32 would be undefined; both halves are then the
    // unrotated value.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float RandomGenerator::Value() {
    // 24 bits over (2^24 - 1) reaches exactly 0 and exactly 1.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int RandomGenerator::Range(int a, int b) {
    if (a == b) return a;
    bool swapped = b < a;
    // `a` stays included and `b` excluded in either order: Range(5, 2) gives lo = 3 and hi = 6, so
    // 3, 4 or 5.
    int lo = swapped ? b + 1 : a, hi = swapped ? a + 1 : b;  // [lo, hi)
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    // Lemire's unbiased bounded draw.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For span 3 it is 1, so a draw of 0 is repeated and the remaining
        // 2^32 - 1 draws split evenly in three.
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return lo + static_cast<int>(m >> 32);
}

RandomGenerator& Random::Generator() { return World::Current().random(); }
void Random::InitState(uint64_t seed) { Generator().Seed(seed); }
float Random::value() { return Generator().Value(); }
float Random::Range(float a, float b) { return Generator().Range(a, b); }
int Random::Range(int a, int b) { return Generator().Range(a, b); }

Vector2 Random::insideUnitCircle() {
    RandomGenerator& g = Generator();
    for (;;) {
        Vector2 v(g.Range(-1.0f, 1.0f), g.Range(-1.0f, 1.0f));
        // Points in the square's corners are redrawn, which keeps the spread even but makes the
        // number of draws vary.
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::insideUnitSphere() {
    RandomGenerator& g = Generator();
    for (;;) {
        Vector3 v(g.Range(-1.0f, 1.0f), g.Range(-1.0f, 1.0f), g.Range(-1.0f, 1.0f));
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        // Points very near the centre are redrawn, as their length is too small to normalize
        // reliably.
        if (v.sqrMagnitude() > 1e-6f) return v.normalized();
    }
}

}  // namespace host
