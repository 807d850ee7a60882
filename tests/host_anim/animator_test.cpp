// Animator controllers: transitions and parameters, clip events, posing, enable/culling, Rebind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/anim/AnimationSystem.h"
#include "host/anim/Animator.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"

using namespace host;

namespace {

// Hears the clips' events.
struct Receiver : Component {
    std::vector<int> hits;  // the events' int arguments, in delivery order
    std::vector<std::string> said;
    int completed = 0;
    // Lets the receiver switch the animator off from inside its own event call, which is the
    // re-entrant case the clip end test needs.
    bool disableOnComplete = false;
    void Hit(int id) { hits.push_back(id); }
    void Say(std::string_view s) { said.emplace_back(s); }
    void AnimationsCompleted() {
        ++completed;
        if (disableOnComplete) GetComponent<Animator>()->SetEnabled(false);
    }
    // The names given here are the strings a clip event carries in "function"; an event reaches a
    // method through this table, so a renamed method must keep its entry.
    static void Describe(TypeBuilder<Receiver>& t) {
        t.op("Hit", &Receiver::Hit).op("Say", &Receiver::Say).op("AnimationsCompleted", &Receiver::AnimationsCompleted);
    }
};

// Parses a controller and reports a refusal as a test failure. EXPECT is used because ASSERT
// cannot return from a function with a result, so a null pointer still goes back to the caller.
std::shared_ptr<AnimatorController> Controller(const std::string& json) {
    std::string error;
    auto c = AnimatorController::FromJson(json, "Test", &error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Holds one world per test and pointers to the unit made last. Each MakeUnit call overwrites them,
// while earlier units stay in the world until a test destroys them, so loops over cases destroy
// the unit at the end of each pass.
class AnimatorTest : public ::testing::Test {
protected:
    // A unit with a two-level part "Body/ArmR" at (0, 1, 0).
    Animator& MakeUnit(const std::string& json) {
        unit = &world.CreateObject("Unit");
        GameObject& body = world.CreateObject("Body", &unit->transform());
        arm = &world.CreateObject("ArmR", &body.transform()).transform();
        arm->SetLocalPosition({0, 1, 0});
        receiver = &unit->AddComponent<Receiver>();
        animator = &unit->AddComponent<Animator>();
        // The child parts already exist at this point, so the track paths "Body" and "Body/ArmR"
        // have something to bind to when Rebind runs.
        animator->controller = Controller(json);
        animator->Rebind();
        return *animator;
    }
    // Runs whole frames, rounded to the nearest count, so a quotient a hair below a whole number
    // does not lose a frame. The time really run can differ from the request: 10 s in steps of 0.6
    // s is 17 frames, or 10.2 s.
    void Run(float seconds, float dt) {
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }

    World world;
    GameObject* unit = nullptr;
    Transform* arm = nullptr;
    Receiver* receiver = nullptr;
    Animator* animator = nullptr;
};

// One looping state whose clip (1 s) raises Hit(1) at 0.25 and Hit(2) at 0.75, and moves the arm.
const char* kLoop = R"({
  "parameters": [ { "name": "Move", "type": "bool" } ],
  "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true,
      "tracks": [ { "path": "Body/ArmR", "property": "localPosition",
                    "keys": [ { "t": 0, "v": [0, 1, 0] }, { "t": 1, "v": [2, 1, 0] } ] } ],
      "events": [ { "time": 0.75, "function": "Hit", "int": 2 }, { "time": 0.25, "function": "Hit", "int": 1 } ] } } ]
})";

}  // namespace

TEST_F(AnimatorTest, LoopEventsFireOncePerPassWhateverTheFrameTime) {
    // Small steps, a step passing both events, and steps wrapping the loop more than once.
    world.time().maximumDeltaTime = 10.0f;  // let a frame really be that long
    // A 0.6 s step passes one event on each of the first two frames and both on the third, from
    // 1.2 to 1.8. A 2.5 s step passes five events: two full loops and the Hit(1) at 2.25.
    for (float dt : {0.02f, 0.6f, 2.5f}) {
        SCOPED_TRACE(dt);
        MakeUnit(kLoop);
        // The frame counts are 500, 17 and 4. The middle one overshoots to 10.2 s, still short of
        // the next Hit(1) at 10.25, so all three step sizes owe exactly 20 events.
        Run(10.0f, dt);
        // 10 s of a 1 s loop: each event passed ten times, always in clip order.
        ASSERT_EQ(receiver->hits.size(), 20u);
        // The clip lists Hit(2) before Hit(1), so this alternation also shows that events are
        // delivered by time and not in the order they were written.
        for (size_t i = 0; i < receiver->hits.size(); ++i) EXPECT_EQ(receiver->hits[i], i % 2 == 0 ? 1 : 2) << i;
        world.DestroyImmediate(*unit);
    }
}

// Covers events at both ends of a clip that does not loop: one at time 0, which the first frame
// must not skip, and one at exactly the clip's length, which must not repeat while the state sits
// at its end.
TEST_F(AnimatorTest, ClipEndEventFiresOnceAndItsReceiverCanStopTheAnimator) {
    MakeUnit(R"({
      "states": [ { "name": "Die", "clip": { "length": 0.5,
          "tracks": [ { "path": "Body/ArmR", "property": "localPosition",
                        "keys": [ { "t": 0, "v": [0, 1, 0] }, { "t": 0.5, "v": [0, 0, 0] } ] } ],
          "events": [ { "time": 0, "function": "Hit", "int": 7 }, { "time": 0.5, "function": "AnimationsCompleted" },
                      { "time": 0.2, "function": "Say", "string": "charge" } ] } } ]
    })");
    // Must be set before the run that crosses 0.5 s, since the event handler reads it during that
    // frame.
    receiver->disableOnComplete = true;
    Run(0.4f, 0.1f);
    EXPECT_EQ(receiver->hits, std::vector<int>{7});  // the event at the very start fired once
    EXPECT_EQ(receiver->said, std::vector<std::string>{"charge"});
    EXPECT_EQ(receiver->completed, 0);
    // Twenty more frames go well past the end, so a second end event would be counted here.
    Run(2.0f, 0.1f);
    EXPECT_EQ(receiver->completed, 1);
    EXPECT_FALSE(animator->enabled());
    // The end event disables the animator in the very frame that reaches 0.5 s, yet that frame's
    // pose must still land on the arm. Otherwise the arm would stay at the height of the frame
    // before.
    EXPECT_EQ(arm->localPosition(), Vector3(0, 0, 0));  // holds the clip's last pose
}

TEST_F(AnimatorTest, PosesPartsByInterpolatingKeys) {
    MakeUnit(R"({
      "states": [ { "name": "Swing", "clip": { "length": 2,
          "tracks": [ { "path": "Body/ArmR", "property": "localRotation",
                        "keys": [ { "t": 0, "v": [0, 0, 0] }, { "t": 1, "v": [0, 90, 0] } ] },
                      { "path": "Body", "property": "localScale",
                        "keys": [ { "t": 0.5, "v": [1, 1, 1] }, { "t": 1.5, "v": [3, 1, 1] } ] } ] } } ]
    })");
    Transform& body = *unit->transform().Find("Body");
    // A quarter of the way from 0 to 90 degrees is 22.5. The scale track has its first key only at
    // 0.5 s, so that key's value applies already.
    Run(0.25f, 0.25f);
    EXPECT_EQ(body.localScale(), Vector3(1, 1, 1));  // held before the first key
    EXPECT_NEAR(arm->localEulerAngles().y, 22.5f, 1e-3f);
    // The two tracks have their own key ranges: rotation has reached its last key, while scale is
    // halfway between 0.5 and 1.5, giving (1 + 3) / 2 = 2.
    Run(0.75f, 0.25f);  // t = 1
    EXPECT_NEAR(arm->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(body.localScale(), Vector3(2, 1, 1));
    // The state time is asked to go to 2.5 s in a 2 s clip. Each track holds its last key, so
    // neither wraps back to its start.
    Run(1.5f, 0.25f);  // past the end of a non-looping clip
    EXPECT_NEAR(arm->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(body.localScale(), Vector3(3, 1, 1));
}

namespace {
// Idle and GetHit form a round trip: a trigger leads out, and the end of the 0.5 s clip leads back
// without any condition. Die can be entered from any state except Die itself. GetHit and Die each
// name both a parameter and a state, which are looked up separately.
const char* kStagger = R"({
  "parameters": [ { "name": "GetHit", "type": "trigger" }, { "name": "Die", "type": "trigger" } ],
  "defaultState": "Idle",
  "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } },
              { "name": "GetHit", "clip": { "length": 0.5 } },
              { "name": "Die", "clip": { "length": 1 } } ],
  "transitions": [ { "from": "Idle", "to": "GetHit", "conditions": [ { "param": "GetHit", "mode": "if" } ] },
                   { "from": "GetHit", "to": "Idle", "exitTime": 1 } ],
  "anyStateTransitions": [ { "to": "Die", "conditions": [ { "param": "Die", "mode": "if" } ], "canTransitionToSelf": false } ]
})";
}  // namespace

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator& a = MakeUnit(kStagger);
    a.SetTrigger("GetHit");
    world.Frame(0.1f);
    EXPECT_TRUE(a.IsInState("GetHit"));
    // A trigger can be read through GetBool. It must be false by now, or Idle would go straight to
    // GetHit again after the clip ends.
    EXPECT_FALSE(a.GetBool("GetHit"));
    Run(0.5f, 0.1f);  // exit time reached: back to Idle, and it stays there
    EXPECT_TRUE(a.IsInState("Idle"));
    // A further second in Idle shows that no leftover trigger fires late.
    Run(1.0f, 0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));

    // Set and reset with no frame in between: a trigger only acts when a frame evaluates it, so
    // withdrawing it in time leaves no trace.
    a.SetTrigger("GetHit");
    a.ResetTrigger("GetHit");
    world.Frame(0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButNotItselfAgain) {
    Animator& a = MakeUnit(kStagger);
    a.SetTrigger("GetHit");
    world.Frame(0.1f);
    ASSERT_TRUE(a.IsInState("GetHit"));
    // Raised while GetHit is still playing. GetHit has no transition of its own to Die, so only
    // the any-state transition can make this move.
    a.SetTrigger("Die");
    world.Frame(0.1f);
    EXPECT_TRUE(a.IsInState("Die"));
    Run(0.5f, 0.1f);
    // The second trigger comes while Die is already playing, where canTransitionToSelf false must
    // block the transition.
    a.SetTrigger("Die");
    world.Frame(0.1f);
    EXPECT_TRUE(a.IsInState("Die"));
    // The frame that takes a transition also advances the new state, so the sum is 0.1 on entry,
    // 0.5 from the run and 0.1 from the last frame. A restart would give 0.1 instead.
    EXPECT_NEAR(a.stateTime(), 0.7f, 1e-4f);  // not restarted
    // Only a transition that is taken consumes its trigger; a blocked one leaves it raised.
    EXPECT_TRUE(a.GetBool("Die"));             // and the trigger stays set
}

// Each mode gets one value that moves the state and one that does not. The greater and less pairs
// include a value equal to the threshold, which pins both comparisons as strict.
TEST_F(AnimatorTest, ConditionModesCompareParametersWithThresholds) {
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        float value;  // set as the parameter's type
        bool moves;
    };
    const Case cases[] = {
        {"bool", "if", 0, 1, true},         {"bool", "if", 0, 0, false},
        {"bool", "ifNot", 0, 0, true},      {"bool", "ifNot", 0, 1, false},
        {"int", "equals", -1, -1, true},    {"int", "equals", -1, 0, false},
        {"int", "notEqual", 1, 0, true},    {"int", "notEqual", 1, 1, false},
        {"int", "greater", 0, 1, true},     {"int", "greater", 0, 0, false},
        {"int", "less", 0, -1, true},       {"int", "less", 0, 0, false},
        {"float", "greater", 0.5f, 0.6f, true}, {"float", "greater", 0.5f, 0.5f, false},
        {"float", "less", 0.5f, 0.4f, true},    {"float", "less", 0.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.value));
        // Builds a fresh two-state controller around the case. The threshold is written by
        // std::to_string, so int parameters see thresholds such as -1.000000 and must accept them.
        // The states have no clip, which a controller allows.
        std::string json = std::string(R"({ "parameters": [ { "name": "P", "type": ")") + c.type + R"(" } ],
          "states": [ { "name": "A" }, { "name": "B" } ],
          "transitions": [ { "from": "A", "to": "B", "conditions": [ { "param": "P", "mode": ")" + c.mode +
                           R"(", "threshold": )" + std::to_string(c.threshold) + " } ] } ] }";
        Animator& a = MakeUnit(json);
        // The setter has to match the declared type, because a mismatched one changes nothing and
        // the case would then test the default value.
        if (std::string(c.type) == "bool") a.SetBool("P", c.value != 0);
        else if (std::string(c.type) == "int") a.SetInteger("P", static_cast<int>(c.value));
        else a.SetFloat("P", c.value);
        world.Frame(0.1f);
        EXPECT_EQ(a.IsInState("B"), c.moves);
        world.DestroyImmediate(*unit);
    }
}

// A transition that failed frame after frame is taken on the first frame after any way of
// changing its parameter.
TEST_F(AnimatorTest, ConditionThatFailedHoldsOnceItsParameterChanges) {
    const char* json = R"({ "parameters": [ { "name": "B", "type": "bool" }, { "name": "I", "type": "int" },
                                            { "name": "F", "type": "float" }, { "name": "T", "type": "trigger" } ],
      "states": [ { "name": "A" }, { "name": "B" } ],
      "transitions": [ { "from": "A", "to": "B", "conditions": [ { "param": "B", "mode": "if" } ] },
                       { "from": "A", "to": "B", "conditions": [ { "param": "I", "mode": "equals", "threshold": 3 } ] },
                       { "from": "A", "to": "B", "conditions": [ { "param": "F", "mode": "greater", "threshold": 1 } ] },
                       { "from": "A", "to": "B", "conditions": [ { "param": "T", "mode": "if" } ] },
                       { "from": "B", "to": "A", "conditions": [ { "param": "B", "mode": "ifNot" },
                           { "param": "I", "mode": "notEqual", "threshold": 3 }, { "param": "F", "mode": "less", "threshold": 1 } ] } ]
    })";
    // Lambdas without captures convert to plain function pointers, so the table can hold one
    // setter call per parameter type.
    const std::vector<void (*)(Animator&)> changes = {
        [](Animator& a) { a.SetBool("B", true); },     [](Animator& a) { a.SetInteger("I", 3); },
        [](Animator& a) { a.SetFloat("F", 2.0f); },    [](Animator& a) { a.SetTrigger("T"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        Animator& a = MakeUnit(json);
        // Five frames of failed checks come first. If the animator kept that result after a
        // parameter changed, the single frame below would miss the transition.
        Run(0.5f, 0.1f);
        ASSERT_TRUE(a.IsInState("A"));
        changes[i](a);
        // Exactly one frame: after the trigger case the conditions for going back to A may already
        // hold, so a second frame could leave B again.
        world.Frame(0.1f);
        EXPECT_TRUE(a.IsInState("B"));
        world.DestroyImmediate(*unit);
    }
}

// Exit time is measured in clip lengths and keeps counting over loops. With a 2 s clip, 1.5 means
// 3.0 s after entry and not the middle of the first pass. Go is true from the start, so only the
// time holds the transition back.
TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilThatFractionOfTheClip) {
    Animator& a = MakeUnit(R"({
      "parameters": [ { "name": "Go", "type": "bool", "default": true } ],
      "states": [ { "name": "A", "clip": { "length": 2, "loop": true } }, { "name": "B" } ],
      "transitions": [ { "from": "A", "to": "B", "exitTime": 1.5, "conditions": [ { "param": "Go", "mode": "if" } ] } ]
    })");
    Run(2.9f, 0.1f);  // normalized 1.45
    EXPECT_TRUE(a.IsInState("A"));
    Run(0.2f, 0.1f);  // 1.5 reached, taken on the next frame
    EXPECT_TRUE(a.IsInState("B"));
}

// The animator's speed and the state's speed multiply: 1 s of frames times 1.5 times 2 is 3 s of
// state time, or 0.3 of the 10 s clip.
TEST_F(AnimatorTest, SpeedsScaleStateTime) {
    Animator& a = MakeUnit(R"({
      "states": [ { "name": "A", "speed": 2, "clip": { "length": 10, "loop": true } } ]
    })");
    a.speed = 1.5f;
    Run(1.0f, 0.1f);
    EXPECT_NEAR(a.stateTime(), 3.0f, 1e-4f);
    EXPECT_NEAR(a.normalizedTime(), 0.3f, 1e-5f);
}

namespace {
// Sets "RandomAttackID" to a draw in [0, range) each time its machine is entered.
struct PickAttack : StateMachineBehaviour {
    // Filled from the "range" key of the behaviour's entry in the controller, through the field
    // registered in Describe.
    int range = 0;
    // Static because the controller creates the behaviour and the test holds no pointer to it. It
    // outlives a test, so it has to be cleared before use.
    static std::vector<int> draws;
    static void Describe(TypeBuilder<PickAttack>& t) { t.field("range", &PickAttack::range); }
    // Runs before the machine's entry transitions are checked, so the id set here decides which
    // variant starts in the same entry.
    void OnStateMachineEnter(Animator& a, int machine) override {
        EXPECT_EQ(machine, Animator::StringToHash("Attack"));
        // With a range of 0 or 1 there is nothing to choose, so the id is 0 and no random number
        // is drawn.
        int id = range > 1 ? Random::Range(0, range) : 0;
        draws.push_back(id);
        a.SetInteger("RandomAttackID", id);
    }
};
std::vector<int> PickAttack::draws;

// Records the hash of each state entered. Attached to a machine, it hears the entries of the
// states inside that machine, which lets the test compare them with the draws.
struct EnterLog : StateMachineBehaviour {
    static std::vector<int> entered;
    void OnStateEnter(Animator&, int state) override { entered.push_back(state); }
};
std::vector<int> EnterLog::entered;
}  // namespace

TEST_F(AnimatorTest, SubStateMachineBehaviourPicksTheAttackVariantOnEachEntry) {
    // Registration must come before the controller is parsed, because a behaviour type unknown at
    // that moment is dropped from the controller.
    StateMachineBehaviour::Register<PickAttack>("PickAttack");
    StateMachineBehaviour::Register<EnterLog>("EnterLog");
    PickAttack::draws.clear();
    EnterLog::entered.clear();
    Random::InitState(7);
    // A draw of 1 or 2 matches an entry transition, and 0 matches neither and falls to the default
    // Attack0. When a variant's clip ends, its transition targets the machine and not a state, so
    // the machine is entered again and a new id is drawn.
    Animator& a = MakeUnit(R"({
      "parameters": [ { "name": "Attack", "type": "bool" }, { "name": "RandomAttackID", "type": "int" } ],
      "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } } ],
      "stateMachines": [ { "name": "Attack", "defaultState": "Attack0",
          "behaviours": [ { "type": "PickAttack", "range": 3 }, { "type": "EnterLog" } ],
          "entryTransitions": [
            { "to": "Attack1", "conditions": [ { "param": "RandomAttackID", "mode": "equals", "threshold": 1 } ] },
            { "to": "Attack2", "conditions": [ { "param": "RandomAttackID", "mode": "equals", "threshold": 2 } ] } ],
          "states": [ { "name": "Attack0", "clip": { "length": 0.5 } }, { "name": "Attack1", "clip": { "length": 0.5 } },
                      { "name": "Attack2", "clip": { "length": 0.5 } } ] } ],
      "transitions": [ { "from": "Idle", "to": "Attack", "conditions": [ { "param": "Attack", "mode": "if" } ] },
                       { "from": "Attack0", "to": "Attack", "exitTime": 1 }, { "from": "Attack1", "to": "Attack", "exitTime": 1 },
                       { "from": "Attack2", "to": "Attack", "exitTime": 1 },
                       { "from": "Attack", "to": "Idle", "conditions": [ { "param": "Attack", "mode": "ifNot" } ] } ]
    })");
    a.SetBool("Attack", true);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        world.Frame(0.1f);
        int id = a.GetInteger("RandomAttackID");
        // Checked after every frame, so the parameter and the playing variant may never disagree,
        // not even on the frame where one attack gives way to the next. States inside a machine
        // are addressed as machine, dot, state.
        ASSERT_TRUE(a.IsInState("Attack.Attack" + std::to_string(id))) << i;
    }
    // 300 frames of 0.1 s make 30 s. Even at 0.6 s for each attack that is 50 entries, so 40
    // leaves some room.
    ASSERT_GE(PickAttack::draws.size(), 40u);  // one draw per attack (0.5 s + a frame each)
    for (int d : PickAttack::draws) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 3);
        seen.insert(d);
    }
    EXPECT_EQ(seen.size(), 3u);
    // Drawing the same id twice running must count as a new entry, or there would be fewer entries
    // than draws.
    EXPECT_EQ(EnterLog::entered.size(), PickAttack::draws.size());  // machine behaviours hear its states
    a.SetBool("Attack", false);  // a transition from the machine leaves whichever variant plays
    world.Frame(0.1f);  // (a variant ending in this frame first re-enters the machine)
    world.Frame(0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));
}

namespace {
// Idle moves only Body and Walk moves only ArmR, so a test can tell which state posed a part. No
// transition reads Speed; it gives tests an int with a default other than zero. Nothing leads out
// of Walk.
const char* kWalk = R"({
  "parameters": [ { "name": "Speed", "type": "int", "default": 3 }, { "name": "Move", "type": "bool" } ],
  "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true,
                  "tracks": [ { "path": "Body", "property": "localPosition",
                                "keys": [ { "t": 0, "v": [0, 0, 0] }, { "t": 1, "v": [0, 1, 0] } ] } ] } },
              { "name": "Walk", "clip": { "length": 1, "loop": true,
                  "tracks": [ { "path": "Body/ArmR", "property": "localPosition",
                                "keys": [ { "t": 0, "v": [0, 1, 0] }, { "t": 1, "v": [0, 5, 0] } ] } ],
                  "events": [ { "time": 0.5, "function": "Hit", "int": 1 } ] } } ],
  "transitions": [ { "from": "Idle", "to": "Walk", "conditions": [ { "param": "Move", "mode": "if" } ] } ]
})";
}  // namespace

TEST_F(AnimatorTest, StateChangeReturnsPartsTheNewClipLeavesAlone) {
    Animator& a = MakeUnit(kWalk);
    Transform& body = *unit->transform().Find("Body");
    // Half way through Idle's clip Body has been lifted to 0.5, so there is a visible offset for
    // the state change to undo.
    Run(0.5f, 0.1f);
    EXPECT_EQ(body.localPosition(), Vector3(0, 0.5f, 0));
    a.SetBool("Move", true);
    world.Frame(0.1f);
    EXPECT_EQ(body.localPosition(), Vector3(0, 0, 0));  // authored pose: Walk does not move Body
    // Walk already has this frame's 0.1 s, and its track runs from 1 to 5 over one second: 1 + 4 *
    // 0.1 = 1.4.
    EXPECT_EQ(arm->localPosition(), Vector3(0, 1.4f, 0));
}

TEST_F(AnimatorTest, RebindRestoresAuthoredPoseDefaultsAndDefaultState) {
    Animator& a = MakeUnit(kWalk);
    a.SetBool("Move", true);
    a.SetInteger("Speed", -1);
    // Leaves the arm at about 1 + 4 * 0.7 = 3.8, clearly away from its authored height, so the
    // restore below cannot pass by accident.
    Run(0.7f, 0.1f);
    ASSERT_TRUE(a.IsInState("Walk"));
    ASSERT_NE(arm->localPosition(), Vector3(0, 1, 0));
    // No frame runs between this call and the checks, so Rebind itself has to put back the pose,
    // the state and the parameters. Speed returns to its authored 3, not to zero.
    a.Rebind();
    EXPECT_EQ(arm->localPosition(), Vector3(0, 1, 0));
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(a.GetInteger("Speed"), 3);
    EXPECT_FALSE(a.GetBool("Move"));
    EXPECT_TRUE(a.isInitialized());
}

// Many animators leaving at once (a reset between battles) and coming back: every enabled one
// advances exactly once a frame and its events arrive.
TEST_F(AnimatorTest, ManyLeavingAndComingBackStillAdvanceOnceEach) {
    // MakeUnit overwrites the fixture's pointers on each call, so every animator and receiver is
    // kept here, both under the same index.
    std::vector<Animator*> all;
    std::vector<Receiver*> ears;
    for (int i = 0; i < 200; ++i) {
        all.push_back(&MakeUnit(kLoop));
        ears.push_back(receiver);
    }
    // Keeps the multiples of ten, which is 20 animators, and takes out the other 180 before a
    // single frame has run.
    for (int i = 0; i < 200; ++i)
        if (i % 10 != 0) all[static_cast<size_t>(i)]->SetEnabled(false);
    // Brings back 5, 25, 45 and so on up to 185. These ten and the 20 never disabled make the
    // count of 30.
    for (int i = 0; i < 200; i += 20) all[static_cast<size_t>(i + 5)]->SetEnabled(true);
    AnimationSystem& system = world.System<AnimationSystem>();
    EXPECT_EQ(system.animatorCount(), 30u);
    world.Frame(0.3f);  // past Hit(1) at 0.25
    for (int i = 0; i < 200; ++i) {
        bool on = i % 10 == 0 || i % 20 == 5;
        EXPECT_EQ(ears[static_cast<size_t>(i)]->hits, on ? std::vector<int>{1} : std::vector<int>{}) << i;
        // Checking the state time as well as the hits catches an animator that is advanced twice:
        // it would stand at 0.6 even if its event count looked right.
        EXPECT_NEAR(all[static_cast<size_t>(i)]->stateTime(), on ? 0.3f : 0.0f, 1e-5f) << i;
    }
}

TEST_F(AnimatorTest, DestroyedPartIsLetGoOf) {
    Animator& a = MakeUnit(kWalk);
    a.SetBool("Move", true);
    Run(0.3f, 0.1f);
    // The arm is the target of Walk's only track, so the animator is using it when it goes. The
    // fixture's arm pointer must not be used after this.
    world.Destroy(arm->gameObject());
    Run(0.3f, 0.1f);  // posing and Rebind no longer touch it (the sanitizer build would see it)
    a.Rebind();
    // Rebind has put Move back to false and the state to Idle, so Walk must be asked for again.
    a.SetBool("Move", true);
    Run(0.3f, 0.1f);
    EXPECT_TRUE(a.IsInState("Walk"));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndRaisesNothing) {
    Animator& a = MakeUnit(kWalk);
    a.SetBool("Move", true);
    Run(0.3f, 0.1f);  // Walk at 0.3 s
    // At 0.3 s the arm stands near 1 + 4 * 0.3 = 2.2, neither its authored height nor a key value.
    Vector3 held = arm->localPosition();
    a.SetEnabled(false);
    // Two seconds would pass Walk's event at 0.5 twice if time still ran while disabled.
    Run(2.0f, 0.1f);
    EXPECT_EQ(arm->localPosition(), held);
    EXPECT_TRUE(receiver->hits.empty());
    a.SetEnabled(true);  // takes up where it stopped
    // Time goes on from 0.3 to 0.6 and passes the event at 0.5 once. Had enabling started the
    // state again, the time would be 0.3 with no hit.
    Run(0.3f, 0.1f);
    EXPECT_EQ(receiver->hits, std::vector<int>{1});
    EXPECT_NEAR(a.stateTime(), 0.6f, 1e-4f);
}

TEST_F(AnimatorTest, CulledAnimatorRunsEventsButLeavesPartsOffScreen) {
    Animator& a = MakeUnit(kWalk);
    a.SetBool("Move", true);
    a.cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    // Culling needs both the mode and this flag. Time and events go on, and only the writing of
    // transforms is skipped, so gameplay tied to clip events does not depend on the camera.
    a.visible = false;
    Run(1.0f, 0.1f);
    EXPECT_EQ(arm->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(receiver->hits.size(), 1u);
    a.cullingMode = AnimatorCullingMode::AlwaysAnimate;  // what a dying unit asks for
    // Ten culled frames brought the loop to 1.0 s, so this frame wraps to 0.1 s and the arm goes
    // straight to 1.4. The pose follows the time that ran on unseen.
    world.Frame(0.1f);
    EXPECT_EQ(arm->localPosition(), Vector3(0, 1.4f, 0));
}

TEST_F(AnimatorTest, WrongParameterUseLogsAndChangesNothing) {
    Animator& a = MakeUnit(kWalk);
    std::vector<std::string> lines;
    // The callback writes to a local vector by reference, so it has to be unsubscribed before the
    // test ends.
    int sub = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
    a.SetBool("Speed", true);  // an int
    a.SetInteger("Nope", 1);
    a.SetTrigger("Move");
    Log::Unsubscribe(sub);
    // One line for each misuse: a wrong setter type, an unknown name, and a trigger call on a
    // bool. None of them stops the program.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(a.GetInteger("Speed"), 3);
    EXPECT_FALSE(a.GetBool("Move"));
}

TEST(AnimatorController, MalformedControllersAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each entry pairs a broken controller with a piece of the expected message, so the rest of
    // the wording may change. In the number cases 1e39 fits a double but not a float, 4294967296
    // is 2^32 and would wrap to 0 in a 32-bit int, and 1e999 is too large even for a double, so
    // the JSON parser refuses it.
    const Case cases[] = {
        {"{", "not JSON"},
        {R"({ "states": [] })", "no state"},
        {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "used twice"},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B", "exitTime": 1 } ] })", "\"B\""},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A" } ] })", "conditions or an exit time"},
        {R"({ "parameters": [ { "name": "P", "type": "bool" } ], "states": [ { "name": "A" } ],
              "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "P", "mode": "greater", "threshold": 1 } ] } ] })",
         "does not fit"},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "Q", "mode": "if" } ] } ] })",
         "no parameter"},
        {R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "property": "colour", "keys": [ { "t": 0, "v": [0, 0, 0] } ] } ] } } ] })",
         "unknown property"},
        {R"({ "states": [ { "name": "A", "clip": { "length": 0.5, "events": [ { "time": 1, "function": "F" } ] } } ] })",
         "length"},
        // Numbers that do not fit a float or an int are refused, not converted.
        {R"({ "states": [ { "name": "A", "speed": 1e39 } ] })", "\"speed\" is a number"},
        {R"({ "states": [ { "name": "A", "clip": { "length": 1e39 } } ] })", "\"length\" is a number"},
        {R"({ "states": [ { "name": "A", "clip": { "events": [ { "time": 0, "function": "F", "int": 4294967296 } ] } } ] })",
         "\"int\" is a whole number"},
        {R"({ "parameters": [ { "name": "P", "type": "float", "default": -1e39 } ], "states": [ { "name": "A" } ] })",
         "\"P\""},
        {R"({ "states": [ { "name": "A", "speed": 1e999 } ] })", "number overflow"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(c.json, "T", &error)) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(AnimatorController, UnregisteredBehaviourIsLeftOutWithALogLine) {
    std::vector<std::string> lines;
    int sub = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
    // The null error pointer shows that the reason is optional. An unknown behaviour is not an
    // error: the controller still loads and the loss is only logged.
    auto c = AnimatorController::FromJson(R"({ "states": [ { "name": "A", "behaviours": [ { "type": "NoSuchBehaviour" } ] } ] })",
                                          "T", nullptr);
    Log::Unsubscribe(sub);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->states[0].behaviours.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchBehaviour"), std::string::npos);
}

// Paths that climb out with ".." or start at the file system root give null, just as a missing
// asset does.
TEST(AnimatorController, ContentPathsStayInsideTheContentFolder) {
    EXPECT_FALSE(AnimatorController::LoadAsset("../CMakeLists.txt"));
    EXPECT_FALSE(AnimatorController::LoadAsset("/etc/hostname"));
    EXPECT_FALSE(AnimationClip::LoadAsset("Anim/NoSuchClip"));
}

TEST(AnimatorController, EveryAuthoredControllerLoads) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(Resources::ContentRoot()) / "Anim";
    // Missing authored content skips the test and does not fail it.
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no authored controllers";
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Only files directly in the folder are visited, and each .json among them must load as a
        // controller.
        if (entry.path().extension() != ".json") continue;
        // Asset paths leave out the extension, hence the stem.
        std::string path = "Anim/" + entry.path().stem().string();
        auto c = AnimatorController::LoadAsset(path);
        ASSERT_TRUE(c) << path;
        EXPECT_EQ(AnimatorController::LoadAsset(path), c);  // one shared copy
    }
}
