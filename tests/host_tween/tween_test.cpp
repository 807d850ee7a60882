// Tweens: eases, timing (delays, time scale, real time), completion and kill, paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "host/core/Host.h"
#include "host/tween/Tween.h"

using namespace host;

// Counts allocations, to show frames of running tweens allocate nothing.
namespace {
// Steps a World by hand and checks what tweens do to their targets. The fixture creates
// transforms, a test starts tweens through the static Tweens functions, Run advances whole frames,
// and the target is read back against values worked out from the duration and ease. The running
// count and the time scale are static too, so exact counts hold only when earlier tests leave no
// tween behind. The replaced operator new feeds this counter, which the last test compares before
// and after a stretch of frames.
long g_allocations = 0;
}
// Replacing the global operator new counts allocations across the whole test binary, containers
// included. malloc may return null for zero bytes, but operator new must return a usable pointer,
// so a size of 0 asks for 1.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Reports failure by returning null, since it is noexcept, and counts the attempt either way.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
// The memory came from malloc, so each of these forms must hand it to free; leaving one to the
// library could mix two allocators.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct Group {  // anything with an alpha, as a canvas group
    float alpha = 1.0f;
};
// The same alpha on a component, so a test can destroy the tween's target while its object lives
// on.
struct GroupComponent : Component {
    float alpha = 1.0f;
};

class TweenTest : public ::testing::Test {
protected:
    // The position is set before any tween starts, so it is the value a move or path sets out
    // from.
    Transform& Make(Vector3 at = Vector3::zero()) {
        GameObject& g = world.CreateObject("T");
        g.transform().SetPosition(at);
        return g.transform();
    }
    // Rounds to the nearest frame count, because a quotient landing just below a whole number
    // would lose a frame if truncated. Run(0.5f, 0.1f) is five frames.
    void Run(float seconds, float dt) {
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    World world;
};

}  // namespace

TEST(Ease, CurvesMatchTheirFormulas) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    struct Case {
        Ease ease;
        // A plain function pointer takes only lambdas without captures, so the back-ease constants
        // reach the formulas through statics, which must be set before a formula is called.
        float (*formula)(float);
    };
    // The formulas written out independently of the implementation.
    static float sc1, sc3;
    sc1 = c1;
    sc3 = c3;
    const Case cases[] = {
        {Ease::Linear, [](float t) { return t; }},
        {Ease::InQuad, [](float t) { return t * t; }},
        {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }},
        {Ease::InCubic, [](float t) { return t * t * t; }},
        {Ease::OutCubic, [](float t) { return 1 - std::pow(1 - t, 3.0f); }},
        {Ease::InSine, [](float t) { return 1 - std::cos(t * 3.14159265f / 2); }},
        {Ease::OutSine, [](float t) { return std::sin(t * 3.14159265f / 2); }},
        {Ease::InExpo, [](float t) { return std::pow(2.0f, 10 * t - 10); }},
        {Ease::OutExpo, [](float t) { return 1 - std::pow(2.0f, -10 * t); }},
        {Ease::InCirc, [](float t) { return 1 - std::sqrt(1 - t * t); }},
        {Ease::OutCirc, [](float t) { return std::sqrt(1 - std::pow(t - 1, 2.0f)); }},
        {Ease::InOutCirc,
         [](float t) {
             // The halves meet at t = 0.5, where the second gives (sqrt(1 - 1) + 1) / 2 = 0.5.
             return t < 0.5f ? (1 - std::sqrt(1 - std::pow(2 * t, 2.0f))) / 2
                             : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
         }},
        {Ease::InBack, [](float t) { return sc3 * t * t * t - sc1 * t * t; }},
        {Ease::OutBack, [](float t) { return 1 + sc3 * std::pow(t - 1, 3.0f) + sc1 * std::pow(t - 1, 2.0f); }},
        {Ease::OutBounce,
         [](float t) {
             // Four arcs of the same parabola, which join at height 1. The first reaches 7.5625 /
             // 2.75² = 1 at t = 1/2.75; the second dips to 0.75 at t = 1.5/2.75 and is back at 1
             // at t = 2/2.75.
             if (t < 1 / 2.75f) return 7.5625f * t * t;
             if (t < 2 / 2.75f) return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
             if (t < 2.5f / 2.75f) return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
             return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
         }},
    };
    for (const Case& c : cases)
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
            EXPECT_NEAR(EaseValue(c.ease, t), c.formula(t), 1e-5f) << static_cast<int>(c.ease) << " at " << t;
    // Every curve starts at 0 and ends at 1; back eases overshoot on the way.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // Exact equality needs the ends to be pinned: the InExpo formula alone gives 2^-10, about
        // 0.001, at t = 0. The loop relies on InOutBounce being the last enumerator, so an ease
        // added after it would go untested.
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    // With the constants above, InBack at 0.2 is 2.70158 * 0.008 - 1.70158 * 0.04, about -0.046;
    // OutBack mirrors it to about 1.046 at 0.8.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
}

TEST_F(TweenTest, MoveFollowsItsEaseAndEndsExactlyOnTargetThenCallsBack) {
    Transform& t = Make({0, 0, 0});
    int done = 0;
    Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::InCirc).OnComplete([&] { ++done; });
    Run(0.5f, 0.1f);
    EXPECT_NEAR(t.position().x, 10 * EaseValue(Ease::InCirc, 0.5f), 1e-4f);
    // One frame more than the remaining half second needs, so rounding in the summed frame times
    // cannot leave the tween just short of its end.
    Run(0.6f, 0.1f);
    EXPECT_EQ(t.position(), Vector3(10, 0, 0));
    EXPECT_EQ(done, 1);
    // A further second would expose a callback that runs again or a finished tween that stays in
    // the list.
    Run(1.0f, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::runningCount(), 0);
}

TEST_F(TweenTest, DelayedTweenStartsFromTheValueAtTheEndOfItsDelay) {
    Transform& t = Make();
    t.SetLocalScale({1.2f, 1.2f, 1.2f});
    Tween tw = Tweens::Scale(t, 1.0f, 1.0f).SetDelay(1.0f).SetEase(Ease::Linear);
    t.SetLocalScale({2, 2, 2});  // changed while waiting: the tween starts from here
    // Ten frames use up the delay alone: the scale is still the one set while waiting, yet the
    // tween already counts as active.
    Run(1.0f, 0.1f);
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(tw.IsActive());
    // Halfway from 2 to 1 is 1.5. A start value taken when the tween was created would give 1.1
    // instead.
    Run(0.5f, 0.1f);
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4f);
    Run(0.6f, 0.1f);
    EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(tw.IsActive());

    t.SetLocalScale({2, 3, 0});  // a flame growing to its length
    Tweens::ScaleZ(t, 10.0f, 0.5f).SetEase(Ease::Linear);
    // Half of the 0.5 s takes z from 0 to 5, while x and y keep their own values.
    Run(0.25f, 0.05f);
    EXPECT_EQ(t.localScale(), Vector3(2, 3, 5));
}

TEST_F(TweenTest, KillWithoutCompletingSkipsTheCallbackAndKillWithCompletingRunsIt) {
    Group toast, other;
    int closed = 0, otherDone = 0;
    Tweens::Fade(toast, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++closed; });
    Tweens::Fade(other, 0.0f, 1.0f).OnComplete([&] { ++otherDone; });
    Run(0.5f, 0.1f);
    // Kill finds tweens by the target's address and returns how many it ended; without the second
    // argument they do not complete.
    EXPECT_EQ(Tweens::Kill(&toast), 1);
    EXPECT_NEAR(toast.alpha, 0.5f, 1e-4f);  // left where it was
    Run(1.0f, 0.1f);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(otherDone, 1);  // another target's tween ran on

    // A callback starting the next tween on the same target (fade in, then fade out later).
    int out = 0;
    Tweens::Fade(toast, 1.0f, 0.4f).OnComplete([&] {
        Tweens::Fade(toast, 0.0f, 0.4f).SetDelay(1.5f).OnComplete([&] { ++out; });
    });
    // The callback runs inside Kill and starts a fade on the target being killed. That new fade
    // must be neither counted nor ended by the same call, hence 1 here and a target that is still
    // tweening.
    EXPECT_EQ(Tweens::Kill(&toast, true), 1);  // completes: alpha 1 and the next fade is queued
    EXPECT_EQ(toast.alpha, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(&toast));
    // The queued fade needs 1.5 s of delay plus 0.4 s of fading, 1.9 s in all: unfinished after
    // 1.8 s, done after 2.0 s.
    Run(1.8f, 0.1f);
    EXPECT_EQ(out, 0);
    Run(0.2f, 0.1f);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(toast.alpha, 0.0f);
}

TEST_F(TweenTest, GameTimeTweensFreezeWithTheTimeScaleRealTimeOnesRunOn) {
    Group game, real;
    Tweens::Fade(game, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Fade(real, 0.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Run(0.5f, 0.1f);
    EXPECT_EQ(game.alpha, 1.0f);
    EXPECT_NEAR(real.alpha, 0.5f, 1e-4f);
    // The time scale is static and outlives this test, so it has to be put back for the tests that
    // follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, ValueAndColourTweensHandEachStepToTheirSetter) {
    float seen = -1;
    Color c = Color::white();
    Tweens::Value(2.0f, 4.0f, 1.0f, [&](float v) { seen = v; }).SetEase(Ease::Linear);
    Tweens::ColorTo([&] { return c; }, [&](Color v) { c = v; }, Color::red(), 1.0f, &c).SetEase(Ease::Linear);
    Run(0.5f, 0.1f);
    EXPECT_NEAR(seen, 3.0f, 1e-4f);
    // From white to red only green and blue fall, so halfway green is 0.5 and red never leaves 1.
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_EQ(c.r, 1.0f);
    Run(0.5f, 0.1f);
    EXPECT_EQ(seen, 4.0f);
    EXPECT_EQ(c, Color::red());
}

TEST_F(TweenTest, CatmullRomPathPassesThroughEveryWaypointAtConstantSpeed) {
    Transform& t = Make({0, 0, 0});
    std::vector<Vector3> points = {{-20, 5, -15}, {0, 5, -15}, {0, 5, 15}, {0, 0, 0}};
    bool landed = false;
    Tweens::Path(t, points, 10.0f, PathType::CatmullRom, PathMode::Full3D, 10).SetLookAt(0.01f).OnComplete([&] {
        landed = true;
    });
    std::vector<float> nearest(points.size(), 1e9f);
    Vector3 last = t.position();
    std::vector<float> steps;
    // Ten seconds at one millisecond is 10000 frames. The cap also ends the loop if the callback
    // never comes, turning a hang into a failure.
    for (int i = 0; i < 10000 && !landed; ++i) {
        world.Frame(0.001f);
        for (size_t k = 0; k < points.size(); ++k)
            nearest[k] = std::min(nearest[k], Vector3::Distance(t.position(), points[k]));
        steps.push_back(Vector3::Distance(last, t.position()));
        last = t.position();
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(t.position(), points.back());
    // The straight legs alone add up to about 91 units, so a frame covers roughly 0.01; a limit of
    // 0.05 allows for the frames that fall on either side of a waypoint.
    for (size_t k = 0; k < points.size(); ++k) EXPECT_LT(nearest[k], 0.05f) << k;
    // Constant speed: each quarter of the time covers the same distance, though the legs
    // between waypoints differ in length.
    float quarter[4] = {0, 0, 0, 0};
    // Maps a step's index to its quarter: of 10000 steps, 2499 falls in quarter 0 and 2500 in
    // quarter 1.
    for (size_t i = 0; i < steps.size(); ++i) quarter[std::min<size_t>(3, i * 4 / steps.size())] += steps[i];
    for (float q : quarter) EXPECT_NEAR(q, quarter[0], 0.01f * quarter[0]);
}

TEST_F(TweenTest, LookAheadFacesAlongAStraightLeg) {
    Transform& t = Make({0, 0, 0});
    Tweens::Path(t, {{0, 0, 10}, {0, 0, 20}, {10, 0, 20}}, 3.0f).SetLookAt(0.01f);
    // The three legs are about 30 units over 3 s, so 0.6 s is about 6 units along, short of the
    // first waypoint at 10.
    Run(0.6f, 0.05f);  // on the straight first leg
    EXPECT_NEAR(t.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(t.forward(), Vector3::forward()), 1.0f, 1e-4f);
    // Flattened orientation: a climbing path still faces level ground.
    Transform& climber = Make({0, 0, 0});
    // The current position supplies the path's other end, so one waypoint is enough. Facing along
    // this 45 degree climb would give a dot product of about 0.71 instead of 1.
    Tweens::Path(climber, {{0, 10, 10}}, 1.0f, PathType::Linear, PathMode::TopDown2D).SetLookAt(0.1f);
    Run(0.5f, 0.05f);
    EXPECT_NEAR(climber.position().y, 5.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(climber.forward(), Vector3::forward()), 1.0f, 1e-4f);
}

TEST_F(TweenTest, PathKilledWithoutCompletingStopsWhereItIsAndStaysSilent) {
    Transform& t = Make({0, 0, 0});
    bool landed = false;
    Tweens::Path(t, {{10, 0, 0}, {20, 0, 0}}, 2.0f).OnComplete([&] { landed = true; });
    Run(1.0f, 0.1f);
    Vector3 at = t.position();
    Tweens::Kill(&t);
    Run(2.0f, 0.1f);
    EXPECT_FALSE(landed);
    EXPECT_EQ(t.position(), at);
    // Half the time covers half the 20 units without any SetEase, so a path runs at an even pace
    // by default.
    EXPECT_NEAR(at.x, 10.0f, 1e-3f);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweensSilently) {
    Transform& t = Make();
    bool done = false;
    Tweens::Move(t, {5, 0, 0}, 1.0f).OnComplete([&] { done = true; });
    GameObject& panel = world.CreateObject("Panel");
    GroupComponent& group = panel.AddComponent<GroupComponent>();
    Tweens::Fade(group, 0.0f, 1.0f).OnComplete([&] { done = true; });
    world.Destroy(t.gameObject());
    world.Destroy(group);  // the component alone
    // Twice the tweens' duration, so one that outlived its target would have finished and set the
    // flag.
    Run(2.0f, 0.1f);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweens::runningCount(), 0);
}

TEST_F(TweenTest, RunningThousandsOfTweensAllocatesNothingPerFrame) {
    Tweens::SetCapacity(3000);
    std::vector<Transform*> ts;
    for (int i = 0; i < 1000; ++i) ts.push_back(&Make({static_cast<float>(i), 0, 0}));
    // Sized once up front: the fades write to these elements, so the vector must not move them.
    std::vector<Group> groups(1000);
    for (int i = 0; i < 1000; ++i) {
        // Move and Path share a transform and both stay in the count, so starting a tween does not
        // replace an earlier one on the same target.
        Tweens::Move(*ts[static_cast<size_t>(i)], {0, 10, 0}, 5.0f);
        Tweens::Path(*ts[static_cast<size_t>(i)], {{1, 2, 3}, {4, 5, 6}, {0, 0, 9}}, 5.0f).SetLookAt(0.01f);
        Tweens::Fade(groups[static_cast<size_t>(i)], 0.0f, 5.0f);
    }
    world.Frame(0.02f);  // paths are sampled when they start
    long before = g_allocations;
    Run(1.0f, 0.02f);
    EXPECT_EQ(g_allocations - before, 0);
    // About 1 s of 5 s has passed, so all 1000 * 3 tweens must still run; otherwise zero
    // allocations could merely mean that no work was done.
    EXPECT_EQ(Tweens::runningCount(), 3000);
}
