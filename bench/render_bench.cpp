// Drawing scenarios: preparing a frame's draws for many units made of primitive parts (CPU
// only, headless), and whole frames at 1280 x 720 through the graphics backend.
#include <cstdio>
#include <memory>
#include <string>

#include "Bench.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderSettings.h"
#include "host/render/RenderWorld.h"
#include "host/render/Renderer.h"

namespace {
using namespace host;

// Position and scale are local to the parent, so placing the unit places its parts with it. The
// material pointer is taken by value and moved into the renderer, which leaves the caller's own
// pointer usable for the next part.
void AddPart(GameObject& parent, PrimitiveType shape, Vector3 pos, Vector3 scale, std::shared_ptr<Material> m) {
    GameObject& g = parent.world().CreateObject("Part", &parent.transform());
    g.transform().SetLocalPosition(pos);
    g.transform().SetLocalScale(scale);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Primitive(shape);
    r.material = std::move(m);
}

// Two armies in blocks facing each other, each unit six renderers like the game's figures
// (body, head, helmet, arm, weapon, side marker), and a camera seeing all of them.
Camera& BuildBattle(World& w, int units) {
    w.MakeCurrent();
    // These settings are static and outlive a world, so they are reset before the sky and fog are
    // set; otherwise values from an earlier scenario could leak into this one.
    RenderSettings::Reset();
    RenderSettings::skybox = Material::LoadAsset("Sky:#5C8CDB:#DBD6C7");
    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.006f;
    GameObject& sun = w.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();
    GameObject& ground = w.CreateObject("Ground");
    ground.transform().SetLocalScale({30, 1, 30});
    auto& gr = ground.AddComponent<MeshRenderer>();
    gr.mesh = Mesh::Primitive(PrimitiveType::Plane);
    gr.castShadows = false;
    // The units share these few material objects instead of owning copies, so many renderers have
    // the same mesh and material, as in a battle with uniform troops.
    std::shared_ptr<Material> side[2] = {std::make_shared<Material>(Color(0.16f, 0.38f, 0.95f, 1)),
                                         std::make_shared<Material>(Color(0.92f, 0.16f, 0.12f, 1))};
    auto skin = std::make_shared<Material>(Color(0.96f, 0.8f, 0.64f, 1));
    auto steel = std::make_shared<Material>(Color(0.75f, 0.77f, 0.8f, 1));
    // Integer division: 1000 units give 500 a side, and an odd count would lose one.
    int perSide = units / 2;
    int rows = 40;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < perSide; ++i) {
            GameObject& u = w.CreateObject("Unit");
            // Integer division picks the column and the remainder picks the place in it. With 500
            // a side, i = 499 is in column 12, so x = 4 + 12 * 1.5 = 22; its remainder 19 gives z
            // = (19 - 20) * 1.5 = -1.5.
            float x = 4 + (i / rows) * 1.5f;
            u.transform().SetPosition({s == 0 ? -x : x, 0, (i % rows - rows * 0.5f) * 1.5f});
            AddPart(u, PrimitiveType::Capsule, {0, 0.75f, 0}, {0.55f, 0.42f, 0.4f}, side[s]);
            AddPart(u, PrimitiveType::Sphere, {0, 1.42f, 0}, {0.36f, 0.36f, 0.36f}, skin);
            AddPart(u, PrimitiveType::HalfSphere, {0, 1.48f, 0}, {0.4f, 0.34f, 0.4f}, steel);
            AddPart(u, PrimitiveType::Box, {0.33f, 0.8f, 0.08f}, {0.14f, 0.5f, 0.14f}, side[s]);
            AddPart(u, PrimitiveType::Box, {0.33f, 0.6f, 0.6f}, {0.06f, 0.08f, 0.9f}, steel);
            // The sixth renderer is a sprite, not a mesh, so it does not go through AddPart. It is
            // turned 90 degrees about X to lie flat, and raised 0.05 so that it does not coincide
            // with the ground plane.
            GameObject& m = w.CreateObject("TeamSprite", &u.transform());
            m.transform().SetLocalPosition({0, 0.05f, 0});
            m.transform().SetLocalEulerAngles({90, 0, 0});
            m.AddComponent<SpriteRenderer>().color = s == 0 ? Color(0, 0.99f, 1, 1) : Color(0.86f, 0, 0, 1);
        }
    GameObject& cam = w.CreateObject("Camera");
    cam.transform().SetPosition({0, 45, -70});
    cam.transform().LookAt({0, 0, 0});
    Camera& c = cam.AddComponent<Camera>();
    // One frame is run before the camera is handed back, so callers start from a world that has
    // already been updated once. The camera belongs to the world, so the reference must not be
    // used after the world is gone.
    w.Frame(1.0f / 60.0f);
    return c;
}
}  // namespace

SKIRMORA_BENCH(render_prepare) {
    for (int units : {1000, 4000}) {
        // A new world for each size, so the 4000 unit case does not also contain the 1000 units
        // before it.
        World w;
        Camera& cam = BuildBattle(w, units);
        RenderWorld& rw = w.System<RenderWorld>();
        DrawList list;
        rw.Prepare(cam, 1280, 720, list);  // warm: batch slots and buffers exist
        double best = bench::BestOf([&] {
            // Ten calls are timed together and averaged, which makes a short operation large
            // against the clock's resolution.
            double t0 = bench::NowMs();
            for (int i = 0; i < 10; ++i) rw.Prepare(cam, 1280, 720, list);
            return (bench::NowMs() - t0) / 10;
        });
        // The same variable holds the starting count and then the difference. One further call is
        // measured outside the timing, with the list already grown, so the figure is what a steady
        // frame allocates.
        long long allocs = bench::AllocationCount();
        rw.Prepare(cam, 1280, 720, list);
        allocs = bench::AllocationCount() - allocs;
        bench::Report("render_prepare")
            .integer("units", units)
            .integer("renderers", static_cast<long long>(rw.rendererCount()))
            .num("cpu_ms_per_frame", best)
            .integer("draw_calls", list.drawCalls())
            .integer("instances", static_cast<long long>(list.instances.size()))
            .integer("triangles", list.triangles)
            .integer("allocations_per_frame", allocs);
    }
}

SKIRMORA_BENCH(render_frame) {
    std::string why;
    // A machine without a graphics context prints the reason and leaves before a world is built,
    // so no report line appears for it.
    if (!gfx::Backend().EnsureContext(why)) {
        std::printf("render_frame: skipped, no graphics context (%s)\n", why.c_str());
        return;
    }
    World w;
    BuildBattle(w, 1000);
    RenderWorld& rw = w.System<RenderWorld>();
    const int width = 1280, height = 720;
    gfx::Backend().BindOffscreen(width, height);
    // One frame is drawn and finished before the clock starts, which keeps first-use work out of
    // the timed frames.
    rw.DrawAll(width, height, false);
    gfx::Backend().Finish();
    // The result is dropped on purpose: taking the count here keeps the warm-up frame's draws out
    // of the figure taken after the timing.
    gfx::Backend().TakeDrawCallCount();
    double best = bench::BestOf([&] {
        double t0 = bench::NowMs();
        for (int i = 0; i < 5; ++i) rw.DrawAll(width, height, false);
        // Inside the timed span, so work still queued by the five draws is charged to them and not
        // left for the next run.
        gfx::Backend().Finish();
        return (bench::NowMs() - t0) / 5;
    });
    // Each run draws five frames, so with 3 runs the total is divided by 15. This relies on BestOf
    // calling the function exactly Runs() times; change the 5 here together with the loop above.
    int calls = gfx::Backend().TakeDrawCallCount() / (5 * bench::Runs());
    bench::Report("render_frame")
        .integer("units_per_side", 500)
        .integer("width", width)
        .integer("height", height)
        .num("frame_ms", best)
        .num("fps", 1000.0 / best)
        .integer("draw_calls", calls)
        .text("device", gfx::Backend().Describe());
}
