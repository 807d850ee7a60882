// Whole frames of a real battle: the game's unit templates (every troop kind, dressed in their
// sides' colours, with their gear), the Ruins look with its ground, scenery, fog and sky, and
// the default battle view at 1280 x 720. The battle runs 5 simulated seconds first, so the
// armies have met and the effects are playing; then the same frame is drawn over and over.
// Times are the minimum and median of at least five runs of five frames. prepare_ms is the
// CPU's share of a frame (culling, batching), the rest is the drawing; draw_thread_cpu_ms is
// the processor time of the thread that draws (preparing plus the driver's work on it) and
// all_threads_cpu_ms that of every thread, per frame: on a busy shared machine they say
// where the work went when the wall time cannot.
// Skipped, saying so, where no graphics context can be made. With SKIRMORA_RENDER_SHOTS=DIR set,
// the measured frame of each size is also written there as render_battle_N.png, for comparing
// how a battle looks before and after a change to the drawing.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Bench.h"
#include "game/armies/ArmyBattleScene.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "host/core/Host.h"
#include "host/platform/Loop.h"
#include "host/render/Camera.h"
#include "host/core/Application.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderWorld.h"
#include "host/render/Texture.h"

namespace {
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

SKIRMORA_BENCH(render_battle) {
    std::string why;
    if (!host::gfx::Backend().EnsureContext(why)) {
        std::printf("render_battle: skipped, no graphics context (%s)\n", why.c_str());
        return;
    }
    host::Application::SetHeadless(true);
    for (int wanted : {500, 1000}) {
        game::ArmyBattleScene scene;
        game::ArmySceneOptions options;
        options.battle.seed = 7;
        std::string error;
        game::ProfileSize size = game::ProfileSizeFor(wanted);
        if (!scene.Build(options, error) || !scene.Start(game::ProfileDeal(size.percent, size.sides, {}), error)) {
            std::printf("render_battle: skipped, no battle (%s)\n", error.c_str());
            return;
        }
        host::World& world = scene.world();
        scene.manager().SetStateFog(true);
        int perSide = 0;
        for (const auto& e : scene.controller().bots)
            if (e.second->isPlayer) ++perSide;
        host::GameObject& sun = world.CreateObject("Directional Light");
        sun.transform().SetEulerAngles({52, -35, 0});
        sun.AddComponent<host::Light>().intensity = 0.85f;
        // The window's default view: above the south edge, looking down at the middle.
        host::GameObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        host::Quaternion r = host::Quaternion::Euler(26, 0, 0);
        cam.transform().SetPosition(host::Vector3(0, 1, 0) - r * host::Vector3::forward() * 36.0f);
        cam.transform().SetRotation(r);
        host::Camera& camera = cam.AddComponent<host::Camera>();
        camera.farClipPlane = 600;
        host::HeadlessLoop::RunSeconds(world, 5.0, 1.0f / 60.0f);

        host::RenderWorld& rw = world.System<host::RenderWorld>();
        const int width = 1280, height = 720;
        host::gfx::Backend().BindOffscreen(width, height);
        rw.DrawAll(width, height, false);
        host::gfx::Backend().Finish();
        host::gfx::Backend().TakeDrawCallCount();
        // Per run, five frames: the wall time, the drawing thread's own processor time (preparing
        // the frame and handing it to the driver; a software rasteriser shades every vertex and
        // sets up every triangle on this thread) and the whole process's (its worker threads
        // fill the pixels), each per frame.
        std::vector<double> wall, drawThread, allThreads;
        for (int run = 0; run < std::max(bench::Runs(), 5); ++run) {
            double t0 = bench::NowMs(), c0 = bench::CpuMs(), p0 = ProcessCpuMs();
            for (int i = 0; i < 5; ++i) rw.DrawAll(width, height, false);
            double c1 = bench::CpuMs();
            host::gfx::Backend().Finish();
            wall.push_back((bench::NowMs() - t0) / 5);
            drawThread.push_back((c1 - c0) / 5);
            allThreads.push_back((ProcessCpuMs() - p0) / 5);
        }
        bench::Spread frame = bench::SpreadOf(wall);
        int calls = host::gfx::Backend().TakeDrawCallCount() / (5 * static_cast<int>(wall.size()));
        if (const char* dir = std::getenv("SKIRMORA_RENDER_SHOTS")) {
            std::vector<uint8_t> rgba;
            host::gfx::Backend().ReadOffscreen(width, height, rgba);
            std::string path = std::string(dir) + "/render_battle_" + std::to_string(wanted) + ".png";
            if (!host::WritePng(path, width, height, rgba, false)) std::printf("render_battle: cannot write %s\n", path.c_str());
        }
        host::DrawList list;
        rw.Prepare(camera, width, height, list);
        bench::Spread prepare = bench::Measure([&] {
            double t0 = bench::NowMs();
            for (int i = 0; i < 5; ++i) rw.Prepare(camera, width, height, list);
            return (bench::NowMs() - t0) / 5;
        }, 5);
        bench::Report("render_battle")
            .integer("units_per_side", perSide)
            .integer("renderers", static_cast<long long>(rw.rendererCount()))
            .integer("instances", static_cast<long long>(list.instances.size()))
            .integer("triangles", list.triangles)
            .integer("shadows", static_cast<long long>(list.blobs.size()))
            .spread("frame_ms", frame)
            .spread("prepare_ms", prepare)
            .spread("draw_thread_cpu_ms", bench::SpreadOf(drawThread))
            .spread("all_threads_cpu_ms", bench::SpreadOf(allThreads))
            .num("fps_median", 1000.0 / frame.median)
            .integer("draw_calls", calls)
            .text("device", host::gfx::Backend().Describe());
    }
}
