/*
 * Times how long the renderer takes to draw the same 20,000 boxes when they are split into objects
 * in different ways. Each split gets its own world with a sun, a camera and one shared mesh and
 * material, runs one frame, and is then drawn offscreen at two sizes. A separately prepared draw
 * list supplies the instance and triangle counts reported beside the time.
 */
#include <cstdio>
#include <memory>
#include "Bench.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderSettings.h"
#include "host/render/RenderWorld.h"
#include "host/render/Renderer.h"
using namespace host;
// Without a graphics context the bench returns and reports nothing. With per = 10, 20000 / 10
// gives 2,000 objects sharing one ten-box mesh; box scale sits in the part matrices there, but on
// the transform when per is 1. Width 128 gives height 72. One draw and Finish run untimed first,
// so their cost stays out of the result; the timed Finish makes the five draws' GPU work count
// before dividing by 5.
SKIRMORA_BENCH(xp_instances) {
    std::string why;
    if (!gfx::Backend().EnsureContext(why)) return;
    for (int per : {1, 10, 100}) {
        World w; w.MakeCurrent(); RenderSettings::Reset();
        GameObject& sun = w.CreateObject("Sun"); sun.transform().SetEulerAngles({50, -30, 0}); sun.AddComponent<Light>();
        auto mat = std::make_shared<Material>(Color(0.16f, 0.38f, 0.95f, 1));
        std::vector<Mesh::Part> parts;
        for (int i = 0; i < per; ++i) parts.push_back({Mesh::Primitive(PrimitiveType::Box), Matrix4x4::TRS(Vector3((i % 10) * 0.6f, 0, (i / 10) * 0.6f), Quaternion::identity(), Vector3(0.3f,0.3f,0.3f)), Color::white()});
        auto mesh = per == 1 ? Mesh::Primitive(PrimitiveType::Box) : Mesh::Combine("x", parts);
        int n = 20000 / per;
        for (int i = 0; i < n; ++i) {
            GameObject& g = w.CreateObject("P");
            g.transform().SetPosition({(i % 100) * 1.0f - 50, 0, (i / 100) * (per == 1 ? 1.0f : 6.f) });
            if (per == 1) g.transform().SetLocalScale({0.3f,0.3f,0.3f});
            auto& r = g.AddComponent<MeshRenderer>(); r.mesh = mesh; r.material = mat; r.castShadows = false;
        }
        GameObject& cam = w.CreateObject("Camera"); cam.transform().SetPosition({0, 80, -60}); cam.transform().LookAt({0, 0, 60});
        cam.AddComponent<Camera>().farClipPlane = 1000;
        w.Frame(1.0f / 60.0f);
        RenderWorld& rw = w.System<RenderWorld>();
        for (int width : {128, 1280}) {
            int height = width * 9 / 16;
            gfx::Backend().BindOffscreen(width, height);
            rw.DrawAll(width, height, false); gfx::Backend().Finish();
            double best = bench::BestOf([&] { double t0 = bench::NowMs(); for (int i = 0; i < 5; ++i) rw.DrawAll(width, height, false); gfx::Backend().Finish(); return (bench::NowMs() - t0) / 5; });
            DrawList list; rw.Prepare(*Camera::main(), width, height, list);
            bench::Report("xp").integer("per", per).integer("w", width).integer("inst", list.instances.size()).integer("tris", list.triangles).num("ms", best);
        }
    }
}
