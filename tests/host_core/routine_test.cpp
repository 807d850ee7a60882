// Routines, delayed calls, game time and time scale, and the seeded random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/Host.h"

using namespace host;

namespace {
// The routines here add a line to the log on one or both sides of a wait, so a test reads the
// order and the moment of each resumption from the log. Some lines carry the frame number, which
// shows whether two steps ran in the same frame.
struct Timed : Component {
    std::vector<std::string> log;
    int calls = 0;

    // Invoke finds the operation by this name; a delayed call to a name without an entry is logged
    // and dropped.
    static void Describe(TypeBuilder<Timed>& t) { t.op("Ping", &Timed::Ping); }
    void Ping() {
        ++calls;
        log.push_back("Ping@" + std::to_string(Time::frameCount()));
    }

    // The tag is taken by value because the routine outlives the call that makes it. A reference
    // to the caller's temporary string would dangle once the routine was suspended.
    Routine Steps(std::string tag, float wait) {
        log.push_back(tag + ".start");
        co_await WaitForSeconds(wait);
        log.push_back(tag + ".after");
    }
    Routine Realtime(float wait) {
        co_await WaitForSecondsRealtime(wait);
        log.push_back("real.after");
    }
    Routine Frames() {
        log.push_back("f0");
        co_await NextFrame();
        log.push_back("f1@" + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame();
        log.push_back("eof@" + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        log.push_back("inner.start");
        co_await WaitForSeconds(0.5f);
        log.push_back("inner.end");
    }
    Routine Outer() {
        log.push_back("outer.start");
        co_await Inner();
        log.push_back("outer.end");
    }
    Routine AtEndOfFrame(std::string tag) {
        co_await WaitForEndOfFrame();
        log.push_back(tag);
    }
    // StartRoutine runs the body up to its first wait, so the stop comes from inside that call,
    // while this routine is still on the stack. The wait after it is never resumed.
    Routine StopsItself() {
        log.push_back("self.start");
        StopRoutine("Self");
        co_await NextFrame();
        log.push_back("self.never");
    }
};

// The world is declared before the reference because members are initialised in order and the
// component is made in that world. Each test gets a new world, so game time and frame count start
// again from zero.
struct Fixture : ::testing::Test {
    World world;
    Timed& t = world.CreateObject("T").AddComponent<Timed>();
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
};
using Routines = Fixture;
using Strings = std::vector<std::string>;
}  // namespace

TEST_F(Routines, StartRunsToTheFirstWaitBeforeReturning) {
    t.StartRoutine("A", t.Steps("a", 0.25f));
    EXPECT_EQ(t.log, (Strings{"a.start"}));
    EXPECT_TRUE(t.IsRoutineRunning("A"));
    // The wait of 0.25 s falls between the second frame (0.2 s) and the third (0.3 s), so rounding
    // in the summed time cannot change the frame in which it ends.
    Run(2);  // 0.2 s
    EXPECT_EQ(t.log.size(), 1u);
    Run(1);  // 0.3 s
    EXPECT_EQ(t.log, (Strings{"a.start", "a.after"}));
    EXPECT_FALSE(t.IsRoutineRunning("A"));
}

TEST_F(Routines, StopByNameStopsEveryRoutineOfThatName) {
    t.StartRoutine("A", t.Steps("a1", 0.1f));
    t.StartRoutine("A", t.Steps("a2", 0.1f));
    t.StartRoutine("B", t.Steps("b", 0.1f));
    // Starting a second "A" did not replace the first, so both are waiting here. One stop by name
    // ends the two of them and leaves "B" to finish.
    t.StopRoutine("A");
    Run(3);
    EXPECT_EQ(t.log, (Strings{"a1.start", "a2.start", "b.start", "b.after"}));
}

TEST_F(Routines, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeOnes) {
    t.StartRoutine("G", t.Steps("g", 0.5f));
    t.StartRoutine("R", t.Realtime(0.5f));
    Time::SetTimeScale(0.0f);
    // Ten frames give 1 s of real time but no game time. That ends the real wait of 0.5 s, while
    // the game wait still has its whole 0.5 s to go.
    Run(10);
    EXPECT_EQ(t.log, (Strings{"g.start", "real.after"}));
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(world.lastProfile().fixedSteps, 0);
    Time::SetTimeScale(1.0f);
    // Six frames make 0.6 s of game time, enough for the untouched 0.5 s wait.
    Run(6);
    EXPECT_EQ(t.log.back(), "g.after");
}

TEST_F(Routines, FrameAndEndOfFrameWaits) {
    t.StartRoutine("F", t.Frames());
    EXPECT_EQ(t.log, (Strings{"f0"}));
    Run(1);
    // Both waits end in frame 1: the routine resumes for the new frame, then waits for the end of
    // that same frame, not of the next one.
    EXPECT_EQ(t.log, (Strings{"f0", "f1@1", "eof@1"}));
}

// Stopped routines leave the waiting ones as they were, however many stop and wherever they
// stood in the list.
TEST_F(Routines, StoppingSomeWaitersLeavesTheOthersOnTime) {
    // "A" stands before "B" among the waiters, so removing it must not make the frame pass over
    // "B".
    t.StartRoutine("A", t.AtEndOfFrame("a"));
    t.StartRoutine("B", t.AtEndOfFrame("b"));
    t.StopRoutine("A");
    Run(1);
    EXPECT_EQ(t.log, (Strings{"b"}));
    t.log.clear();
    t.StartRoutine("C", t.AtEndOfFrame("c"));
    Run(1);
    EXPECT_EQ(t.log, (Strings{"c"}));

    t.log.clear();
    // The 100 stopped routines stand before the 30 that stay. Those wait 0.35 s, so they are
    // silent after three frames (0.3 s) and due in the fourth (0.4 s).
    for (int i = 0; i < 100; ++i) t.StartRoutine("Late", t.Steps("late", 10.0f));
    for (int i = 0; i < 30; ++i) t.StartRoutine("Soon", t.Steps("soon", 0.35f));
    t.StopRoutine("Late");
    t.log.clear();
    Run(3);
    EXPECT_TRUE(t.log.empty());
    Run(1);
    // The exact count shows that no waiter was lost and none resumed twice.
    EXPECT_EQ(t.log, Strings(30, "soon.after"));
}

TEST_F(Routines, AwaitingARoutineRunsItToTheEndFirst) {
    t.StartRoutine("O", t.Outer());
    EXPECT_EQ(t.log, (Strings{"outer.start", "inner.start"}));
    // The inner wait of 0.5 s ends in the fifth frame, and the outer routine goes on in that same
    // frame, without a further one in between.
    Run(5);
    EXPECT_EQ(t.log, (Strings{"outer.start", "inner.start", "inner.end", "outer.end"}));
    EXPECT_FALSE(t.IsRoutineRunning("O"));
}

TEST_F(Routines, ARoutineMayStopItselfByName) {
    t.StartRoutine("Self", t.StopsItself());
    EXPECT_FALSE(t.IsRoutineRunning("Self"));
    Run(2);
    EXPECT_EQ(t.log, (Strings{"self.start"}));
}

TEST_F(Routines, DeactivatingOrDestroyingTheObjectEndsItsRoutines) {
    t.StartRoutine("A", t.Steps("a", 0.1f));
    t.gameObject().SetActive(false);
    EXPECT_FALSE(t.IsRoutineRunning("A"));
    // Activating the object again does not bring back a routine that deactivation ended, so
    // "a.after" must stay away even after 0.3 s.
    t.gameObject().SetActive(true);
    Run(3);
    EXPECT_EQ(t.log, (Strings{"a.start"}));
    // Disabling the component alone does not stop them.
    t.StartRoutine("B", t.Steps("b", 0.1f));
    t.SetEnabled(false);
    Run(2);
    EXPECT_EQ(t.log.back(), "b.after");
    // An inactive object cannot start one.
    t.gameObject().SetActive(false);
    t.StartRoutine("C", t.Steps("c", 0.1f));
    // The routine does not even run to its first wait: "c.start" would otherwise be the last line.
    EXPECT_EQ(t.log.back(), "b.after");
}

TEST_F(Routines, DelayedCallsByName) {
    t.Invoke("Ping", 0.25f);
    t.Invoke("Ping", 0.45f);
    EXPECT_TRUE(t.IsInvoking("Ping"));
    Run(3);  // 0.3 s
    EXPECT_EQ(t.calls, 1);
    // The first call fired at 0.3 s, so the cancel removes the one due at 0.45 s. The next five
    // frames pass that moment with the count still at 1.
    t.CancelInvoke("Ping");
    Run(5);
    EXPECT_EQ(t.calls, 1);
    // A zero delay runs on the next frame, not at once.
    t.Invoke("Ping", 0.0f);
    EXPECT_EQ(t.calls, 1);
    Run(1);
    EXPECT_EQ(t.calls, 2);
    // An unknown operation is logged and skipped.
    std::vector<std::string> lines;
    int sub = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
    t.Invoke("NoSuchThing", 0.1f);
    // No frame runs between the call and this line, so the message must come from Invoke itself.
    // The listener holds a reference to the local list and has to go before that list does.
    Log::Unsubscribe(sub);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchThing"), std::string::npos);
    EXPECT_FALSE(t.IsInvoking("NoSuchThing"));
}

TEST_F(Routines, PhysicsStepsFollowGameTime) {
    struct Counter : Component {
        int steps = 0;
        float seenDt = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside a physics step the delta time is the fixed step, not the length of the frame.
            seenDt = Time::deltaTime();
        }
    };
    Counter& c = world.CreateObject("C").AddComponent<Counter>();
    Run(60, 1.0f / 60.0f);  // one second
    // One second holds 50 steps of 0.02 s, though 60 frames were drawn. At half scale the next 60
    // frames add 0.5 s of game time, so 25 more steps make 75, while real time reaches 2 s.
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.seenDt, 0.02f);
    Time::SetTimeScale(0.5f);
    Run(60, 1.0f / 60.0f);
    EXPECT_EQ(c.steps, 75);
    EXPECT_EQ(Time::frameCount(), 120u);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::time(), 1.5f, 1e-4f);
}

TEST(Random, SeededRangesAndEnds) {
    World w;
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0.0f, 1.0f));
    Random::InitState(42);
    // The same seed must give the same sequence bit for bit, hence the exact comparison of floats.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.0f, 1.0f), first[static_cast<size_t>(i)]);

    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // The whole-number range leaves out its upper end, so 3 is the highest value of (0, 4),
        // while the float range may reach its end. The two flags show that both 0 and 3 do turn
        // up.
        int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        sawLow |= v == 0;
        sawHigh |= v == 3;
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_FLOAT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

// Moving game time (backwards or forwards) keeps every wait as long as it was: a routine's wait,
// a delayed call and a timed destroy each fire after the same time from the move as before it.
TEST_F(Routines, MovingGameTimeMovesEveryDeadlineWithIt) {
    // From 3 s, one move goes back and one goes forward. The waits of 0.55 s are due at 3.55 s and
    // must shift to 1.05 s or 500.55 s. Left alone, they would be about 3 s late after the first
    // move and would fire in the first frame after the second.
    for (double to : {0.5, 500.0}) {
        World w;
        Timed& x = w.CreateObject("X").AddComponent<Timed>();
        GameObject& doomed = w.CreateObject("Doomed");
        for (int i = 0; i < 30; ++i) w.Frame(0.1f);  // 3 s in
        x.StartRoutine("A", x.Steps("a", 0.55f));
        x.Invoke("Ping", 0.55f);
        w.Destroy(doomed, 0.55f);
        w.SetGameTime(to);
        EXPECT_DOUBLE_EQ(w.time().time, to);
        // Five frames reach 0.5 s after the move, just short of 0.55 s. Two more make 0.7 s, and
        // by then the routine, the call and the destroy must each have happened once.
        for (int i = 0; i < 5; ++i) w.Frame(0.1f);
        auto after = [&x] { return std::count(x.log.begin(), x.log.end(), "a.after"); };
        EXPECT_EQ(after(), 0) << to;
        EXPECT_EQ(x.calls, 0) << to;
        EXPECT_NE(w.Find("Doomed"), nullptr) << to;
        w.Frame(0.1f);
        w.Frame(0.1f);
        EXPECT_EQ(after(), 1) << to;
        EXPECT_EQ(x.calls, 1) << to;
        EXPECT_EQ(w.Find("Doomed"), nullptr) << to;
    }
}
