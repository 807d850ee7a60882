// Scenarios for the host's core: making and destroying objects, one frame over many
// components, and many routines.
#include "Bench.h"
#include "host/core/Host.h"

namespace {
using namespace host;

// The update does next to nothing, so core_frame measures mainly the host's cost of reaching each
// component.
struct Ticker : Component {
    int n = 0;
    void Update() override { ++n; }
};
struct Plain : Component {};
struct Waiter : Component {
    int resumes = 0;
    // Never finishes by itself: it waits for the next frame after each count, so every running
    // copy is resumed frame after frame until it is stopped.
    Routine Loop() {
        for (;;) {
            ++resumes;
            co_await NextFrame();
        }
    }
};
}  // namespace

SKIRMORA_BENCH(core_objects) {
    double createBest = 1e300, destroyBest = 1e300;
    for (int run = 0; run < bench::Runs(); ++run) {
        World w;
        std::vector<GameObject*> objs;
        // Reserved up front so that the vector's own growth is not timed as object creation.
        objs.reserve(10000);
        double t0 = bench::NowMs();
        for (int i = 0; i < 10000; ++i) {
            GameObject& g = w.CreateObject("Unit");
            g.AddComponent<Ticker>();
            g.AddComponent<Plain>();
            g.AddComponent<Waiter>();
            objs.push_back(&g);
        }
        double t1 = bench::NowMs();
        for (GameObject* g : objs) w.Destroy(*g);
        // This frame is part of destroy_ms, so any work that Destroy puts off until the frame runs
        // is counted too.
        w.Frame(1.0f / 60.0f);
        double t2 = bench::NowMs();
        // The two minima are taken separately and may come from different runs.
        createBest = std::min(createBest, t1 - t0);
        destroyBest = std::min(destroyBest, t2 - t1);
    }
    bench::Report("core_objects").integer("objects", 10000).num("create_ms", createBest).num("destroy_ms", destroyBest);
}

SKIRMORA_BENCH(core_frame) {
    World w;
    for (int i = 0; i < 10000; ++i) w.CreateObject("Unit").AddComponent<Ticker>();
    // One untimed frame first, so that first-frame work for the new components stays out of the
    // result.
    w.Frame(1.0f / 60.0f);
    double best = bench::BestOf([&] {
        double t0 = bench::NowMs();
        w.Frame(1.0f / 60.0f);
        return bench::NowMs() - t0;
    });
    bench::Report("core_frame").integer("components", 10000).num("frame_ms", best);
}

SKIRMORA_BENCH(core_routines) {
    World w;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 10000; ++i) waiters.push_back(&w.CreateObject("Unit").AddComponent<Waiter>());
    // Warm up: start, run, stop and start again, so the frame pool holds every frame.
    for (Waiter* c : waiters) c->StartRoutine("Loop", c->Loop());
    for (int i = 0; i < 3; ++i) w.Frame(1.0f / 60.0f);
    for (Waiter* c : waiters) c->StopRoutine("Loop");
    // Runs a frame after the stops and before counting begins, so that whatever it clears up is
    // not charged to the second start.
    w.Frame(1.0f / 60.0f);
    long long a0 = bench::AllocationCount();
    double t0 = bench::NowMs();
    // Calling Loop creates the coroutine before StartRoutine receives it, so start_ms covers both.
    // It is a single measurement, not a best of several.
    for (Waiter* c : waiters) c->StartRoutine("Loop", c->Loop());
    double startMs = bench::NowMs() - t0;
    w.Frame(1.0f / 60.0f);
    // Taken after the frame, so allocations_starting includes the first frame after the start,
    // which start_ms leaves out.
    long long a1 = bench::AllocationCount();
    double best = bench::BestOf([&] {
        double s = bench::NowMs();
        w.Frame(1.0f / 60.0f);
        return bench::NowMs() - s;
    });
    long long a2 = bench::AllocationCount();
    // The average is right only while BestOf calls its function bench::Runs() times; a change to
    // that count has to be matched here.
    const int frames = bench::Runs();
    bench::Report("core_routines")
        .integer("routines", 10000)
        .num("start_ms", startMs)
        .num("resume_ms", best)
        .integer("allocations_starting", a1 - a0)
        .num("allocations_per_frame", static_cast<double>(a2 - a1) / frames);
}
