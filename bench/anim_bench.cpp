// Scenarios for animation and tweens: many animated units advanced one frame, and many
// running tweens advanced one frame.
#include <string>

#include "Bench.h"
#include "host/anim/AnimationSystem.h"
#include "host/anim/Animator.h"
#include "host/core/Host.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenSystem.h"

namespace {
using namespace host;

// The walk clip's event names its function by the string "Hit", so the name registered in Describe
// and the one in UnitController's JSON have to stay the same.
struct Hearer : Component {
    int hits = 0;
    void Hit() { ++hits; }
    static void Describe(TypeBuilder<Hearer>& t) { t.op("Hit", &Hearer::Hit); }
};

// A walk cycle turning eight parts, with a footstep event, and an attack on a trigger.
std::string UnitController() {
    std::string tracks;
    for (int p = 0; p < 8; ++p) {
        // The comma goes before every track but the first, because JSON allows none after the
        // last.
        if (p) tracks += ",";
        tracks += R"({ "path": "Body/Part)" + std::to_string(p) + R"(", "property": "localRotation",
            "keys": [ { "t": 0, "v": [0, 0, 0] }, { "t": 0.3, "v": [30, 0, 0] }, { "t": 0.6, "v": [0, 0, 0] },
                      { "t": 0.9, "v": [-30, 0, 0] }, { "t": 1.2, "v": [0, 0, 0] } ] })";
    }
    // The one transition into Attack needs its trigger, and this benchmark does not set it, so the
    // state adds to the controller without being timed.
    return R"({ "parameters": [ { "name": "Move", "type": "bool", "default": true }, { "name": "Attack", "type": "trigger" } ],
      "states": [ { "name": "Walk", "clip": { "length": 1.2, "loop": true, "tracks": [ )" + tracks + R"( ],
                    "events": [ { "time": 0.6, "function": "Hit" } ] } },
                  { "name": "Attack", "clip": { "length": 1.0 } } ],
      "transitions": [ { "from": "Walk", "to": "Attack", "conditions": [ { "param": "Attack", "mode": "if" } ] },
                       { "from": "Attack", "to": "Walk", "exitTime": 1 } ] })";
}
}  // namespace

SKIRMORA_BENCH(anim_units) {
    World w;
    std::string error;
    auto controller = AnimatorController::FromJson(UnitController(), "BenchUnit", &error);
    const int units = 2000;
    for (int i = 0; i < units; ++i) {
        GameObject& g = w.CreateObject("Unit");
        GameObject& body = w.CreateObject("Body", &g.transform());
        // These names complete the track paths "Body/Part0" to "Body/Part7"; the count of eight
        // must match the loop in UnitController.
        for (int p = 0; p < 8; ++p) w.CreateObject("Part" + std::to_string(p), &body.transform());
        g.AddComponent<Hearer>();
        Animator& a = g.AddComponent<Animator>();
        a.controller = controller;
        // Rebinding comes last, once the parts, the Hearer and the controller are all in place.
        a.Rebind();
    }
    AnimationSystem& anim = w.System<AnimationSystem>();
    const float dt = 1.0f / 60.0f;
    // 120 frames of 1/60 s make 2 s, so the 1.2 s clip has also wrapped once and its event time
    // has come up at 0.6 s and again at 1.8 s.
    for (int i = 0; i < 120; ++i) anim.Animate(dt);  // warm: every unit has passed its event
    long long a0 = bench::AllocationCount();
    double best = bench::BestOf([&] {
        double t0 = bench::NowMs();
        anim.Animate(dt);
        return bench::NowMs() - t0;
    });
    // The difference is a total over all the timed frames, not a figure per frame.
    long long a1 = bench::AllocationCount();
    bench::Report("anim_units")
        .integer("units", units)
        .integer("parts_per_unit", 8)
        .num("ms_per_frame", best)
        .integer("allocations", a1 - a0);
}

SKIRMORA_BENCH(tween_many) {
    World w;
    const int tweens = 10000;
    Tweens::SetCapacity(tweens);
    for (int i = 0; i < tweens; ++i) {
        GameObject& g = w.CreateObject("T");
        // At 1000 s long, no tween comes near its end in frames of 1/60 s, so the load stays the
        // same from one timed frame to the next.
        Tweens::Move(g.transform(), Vector3(static_cast<float>(i), 10, 0), 1000.0f).SetEase(Ease::OutBack);
    }
    TweenSystem& sys = w.System<TweenSystem>();
    sys.AfterLateUpdate(1.0f / 60.0f, 1.0f / 60.0f);  // starts them all
    // Counting begins after the starting step, which leaves the one-off cost of starting the
    // tweens out of the figure.
    long long a0 = bench::AllocationCount();
    double best = bench::BestOf([&] {
        double t0 = bench::NowMs();
        sys.AfterLateUpdate(1.0f / 60.0f, 1.0f / 60.0f);
        return bench::NowMs() - t0;
    });
    long long a1 = bench::AllocationCount();
    bench::Report("tween_many")
        .integer("tweens", sys.running())
        .num("ms_per_frame", best)
        .integer("allocations", a1 - a0);
}
