// A world given a frame time runs whole frames of it as real time gathers, however unevenly the
// shown frames come, so it steps exactly as a world fed that frame time directly.
#include <gtest/gtest.h>

#include <vector>

#include "host/core/Component.h"
#include "host/core/World.h"

namespace {
struct Counter : host::Component {
    std::vector<float> steps;
    void Update() override { steps.push_back(host::World::Current().time().deltaTime); }
};
}  // namespace

TEST(FrameTime, UnevenShownFramesRunWholeFramesOfTheFrameTime) {
    host::World even, uneven;
    auto& a = even.CreateObject("a").AddComponent<Counter>();
    auto& b = uneven.CreateObject("b").AddComponent<Counter>();
    uneven.time().frameTime = 1.0f / 64;
    for (int i = 0; i < 64; ++i) even.Frame(1.0f / 64);
    // One second of real time in shown frames of 1, 3 and 4 128ths of a second (times a float
    // holds exactly), then a hitch of half a second, which runs at most a third of a second (the
    // host's longest frame).
    const float shown[] = {1.0f / 128, 3.0f / 128, 4.0f / 128};
    double real = 0;
    for (int i = 0; i < 48; ++i) {
        uneven.Frame(shown[i % 3]);
        real += shown[i % 3];
    }
    ASSERT_EQ(b.steps.size(), a.steps.size());
    for (float dt : b.steps) EXPECT_EQ(dt, 1.0f / 64);
    EXPECT_NEAR(uneven.time().time, even.time().time, 1e-9);
    EXPECT_NEAR(uneven.time().realtime, real, 1e-6) << "real time is the shown frames' own";
    const size_t before = b.steps.size();
    uneven.Frame(0.5f);
    EXPECT_EQ(b.steps.size() - before, 16u) << "a third of a second at most (21 frames), and never more than 16 at once";
}
