// Drawing: meshes and their winding, batching and culling of prepared frames (headless), and
// pictures rendered off-screen (skipped when no graphics context can be made).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderSettings.h"
#include "host/render/RenderWorld.h"
#include "host/render/Renderer.h"
#include "host/ui/Ui.h"
#include "host/render/ParticleSystem.h"


using namespace host;

namespace {

// Every triangle of a closed shape must turn its front (counter-clockwise on screen) outward:
// in this left-handed space its algebraic edge cross product points into the shape.
TEST(Mesh, PrimitivesFaceOutwardAtEveryLevel) {
    const PrimitiveType closed[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder, PrimitiveType::Cone, PrimitiveType::HalfSphere,
                                    PrimitiveType::Wedge};
    for (PrimitiveType t : closed) {
        auto m = Mesh::Primitive(t);
        ASSERT_FALSE(m->lods.empty()) << PrimitiveName(t);
        Vector3 inside;  // the mean of the full shape's vertices lies inside a convex shape
        for (const Vertex& v : m->lods[0].vertices) inside += Vector3(v.px, v.py, v.pz);
        inside /= static_cast<float>(m->lods[0].vertices.size());
        // Every level of detail, and a box's views (the faces seen from each side) too.
        for (int L = 0; L < m->levelCount(); ++L) {
            const MeshLod& l = m->level(L);
            ASSERT_GT(l.indices.size(), 0u);
            int wrong = 0;
            for (size_t i = 0; i < l.indices.size(); i += 3) {
                const Vertex& a = l.vertices[l.indices[i]];
                const Vertex& b = l.vertices[l.indices[i + 1]];
                const Vertex& c = l.vertices[l.indices[i + 2]];
                Vector3 pa(a.px, a.py, a.pz), pb(b.px, b.py, b.pz), pc(c.px, c.py, c.pz);
                Vector3 centroid = (pa + pb + pc) / 3.0f;
                Vector3 cr = Vector3::Cross(pb - pa, pc - pa);
                if (Vector3::Dot(cr, centroid - inside) >= 0) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << PrimitiveName(t) << " level " << L;
        }
        // Lower levels keep the silhouette with fewer triangles.
        for (size_t L = 1; L < m->lods.size(); ++L)
            EXPECT_LT(m->triangleCount(static_cast<int>(L)), m->triangleCount(static_cast<int>(L) - 1));
    }
}

TEST(Mesh, NamesAndCombine) {
    EXPECT_EQ(Mesh::PrimitiveByName("capsule"), Mesh::Primitive(PrimitiveType::Capsule));
    EXPECT_EQ(Mesh::LoadAsset("Shapes/Cube"), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_EQ(Mesh::PrimitiveByName("Teapot"), nullptr);

    auto box = Mesh::Primitive(PrimitiveType::Box);
    auto sphere = Mesh::Primitive(PrimitiveType::Sphere);
    // A mirrored part (negative x scale) must still face outward after combining.
    auto m = Mesh::Combine("Figure", {{box, Matrix4x4::TRS({2, 0, 0}, Quaternion::identity(), {-1, 1, 1}), Color::red()},
                                      {sphere, Matrix4x4::Translate({0, 3, 0}), Color::white()}});
    ASSERT_EQ(m->lods.size(), sphere->lods.size());
    EXPECT_EQ(m->triangleCount(0), box->triangleCount(0) + sphere->triangleCount(0));
    EXPECT_EQ(m->triangleCount(2), box->triangleCount(0) + sphere->triangleCount(2));
    EXPECT_NEAR(m->bounds.min().x, sphere->bounds.min().x, 1e-4f);
    EXPECT_NEAR(m->bounds.max().x, 2.5f, 1e-4f);
    EXPECT_NEAR(m->bounds.max().y, 3.5f, 1e-4f);
    const MeshLod& l = m->lods[0];
    EXPECT_EQ(l.vertices[0].r, 255);
    EXPECT_EQ(l.vertices[0].g, 0);
    int wrong = 0;
    for (size_t i = 0; i < static_cast<size_t>(box->triangleCount(0)) * 3; i += 3) {
        const Vertex& a = l.vertices[l.indices[i]];
        const Vertex& b = l.vertices[l.indices[i + 1]];
        const Vertex& c = l.vertices[l.indices[i + 2]];
        Vector3 pa(a.px, a.py, a.pz), pb(b.px, b.py, b.pz), pc(c.px, c.py, c.pz);
        Vector3 cr = Vector3::Cross(pb - pa, pc - pa);
        if (Vector3::Dot(cr, (pa + pb + pc) / 3.0f - Vector3(2, 0, 0)) >= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Material, LoadsColoursAndSkies) {
    struct Case {
        const char* path;
        bool ok;
        Color color;
    } cases[] = {
        {"#FF8000", true, Color(1, 128 / 255.0f, 0, 1)},
        {"#00ff0080", true, Color(0, 1, 0, 128 / 255.0f)},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"Sky:#0000FF:#FFFFFF", true, Color(0, 0, 1, 1)},
        {"Sky:#0000FF", false, {}},
    };
    for (const Case& c : cases) {
        auto m = Material::LoadAsset(c.path);
        EXPECT_EQ(m != nullptr, c.ok) << c.path;
        if (m && c.ok) {
            EXPECT_EQ(m->color, c.color) << c.path;
        }
    }
    Material m;
    m.SetTextureOffset("_MainTex", {0.5f, 2});
    m.SetTextureOffset("_BumpMap", {9, 9});
    EXPECT_EQ(m.GetTextureOffset("_MainTex").y, 2.0f);
    EXPECT_EQ(m.textureOffset.x, 0.5f);
}

TEST(Material, TexturePathsRepeatByTheirCount) {
    auto tiled = Material::LoadAsset("Textures/Ground_Ruins*24");
    ASSERT_NE(tiled, nullptr);
    ASSERT_NE(tiled->texture, nullptr);
    EXPECT_EQ(tiled->textureScale.x, 24.0f);
    EXPECT_EQ(tiled->textureScale.y, 24.0f);
    auto plain = Material::LoadAsset("Textures/Ground_Ruins");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->textureScale.x, 1.0f);
    for (const char* bad : {"Textures/Ground_Ruins*", "Textures/Ground_Ruins*0", "Textures/Ground_Ruins*-3",
                            "Textures/Ground_Ruins*4x", "Textures/Ground_Ruins*nan"})
        EXPECT_EQ(Material::LoadAsset(bad), nullptr) << bad;
    // A sky's horizon colour also fills below the horizon, where the fog meets it.
    auto sky = Material::LoadAsset("Sky:#0000FF:#FFEEDD");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->groundColor, sky->horizonColor);
}

TEST(RenderSettings, FogAmountByMode) {
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogAmount(100), 0.0f);  // fog off
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 30;
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(5), 0.0f);
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(20), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(90), 1.0f);
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.1f;
    EXPECT_NEAR(RenderSettings::FogAmount(10), 1 - std::exp(-1.0f), 1e-5f);
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    EXPECT_NEAR(RenderSettings::FogAmount(20), 1 - std::exp(-4.0f), 1e-5f);
    RenderSettings::Reset();
}

// A small battle scene: a ground, blue figures on the left (-x), red ones on the right,
// seen from the south (-z) looking north.
struct Scene {
    World world;
    Camera* camera = nullptr;
    std::vector<GameObject*> figures;

    explicit Scene(int perSide = 6, bool ground = true) {
        world.MakeCurrent();
        RenderSettings::Reset();
        RenderSettings::skybox = Material::LoadAsset("Sky:#3366CC:#CCE0F0");
        RenderSettings::ambientLight = Color(0.45f, 0.45f, 0.5f, 1);
        GameObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 6, -16});
        cam.transform().LookAt({0, 0.5f, 0});
        camera = &cam.AddComponent<Camera>();
        GameObject& sun = world.CreateObject("Sun");
        sun.transform().SetEulerAngles({50, 30, 0});
        sun.AddComponent<Light>();
        if (ground) {
            GameObject& g = world.CreateObject("Ground");
            g.transform().SetLocalScale({20, 1, 20});
            auto& r = g.AddComponent<MeshRenderer>();
            r.mesh = Mesh::Primitive(PrimitiveType::Plane);
            r.material = std::make_shared<Material>(Color(0.55f, 0.5f, 0.4f, 1));
            r.castShadows = false;
        }
        auto blue = std::make_shared<Material>(Color(0.15f, 0.35f, 1.0f, 1));
        auto red = std::make_shared<Material>(Color(1.0f, 0.12f, 0.1f, 1));
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) {
                GameObject& f = world.CreateObject("Unit");
                float x = (side == 0 ? -1.0f : 1.0f) * (2.5f + (i % 3) * 1.2f);
                f.transform().SetPosition({x, 1, -2.0f + (i / 3) * 1.5f});
                auto& body = f.AddComponent<MeshRenderer>();
                body.mesh = Mesh::Primitive(PrimitiveType::Capsule);
                body.material = side == 0 ? blue : red;
                GameObject& head = world.CreateObject("Head", &f.transform());
                head.transform().SetLocalPosition({0, 1.3f, 0});
                head.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
                auto& h = head.AddComponent<MeshRenderer>();
                h.mesh = Mesh::Primitive(PrimitiveType::Sphere);
                h.material = body.material;
                figures.push_back(&f);
            }
        world.Frame(1.0f / 60.0f);
    }
    ~Scene() { RenderSettings::Reset(); }
    RenderWorld& rw() { return world.System<RenderWorld>(); }
};

TEST(Prepare, BatchesDoNotGrowWithUnits) {
    DrawList small, big;
    {
        Scene s(5);
        s.rw().Prepare(*s.camera, 640, 360, small);
    }
    {
        Scene s(200);
        s.camera->transform().SetPosition({0, 60, -120});
        s.camera->transform().LookAt({0, 0, 0});
        s.rw().Prepare(*s.camera, 640, 360, big);
    }
    EXPECT_EQ(small.instances.size(), 1u + 2 * 5 * 2);
    EXPECT_EQ(big.instances.size(), 1u + 2 * 200 * 2);
    // Ground, capsule, sphere: at most one batch per level of detail in use.
    EXPECT_LE(big.batches.size(), 1u + 3 + 3);
    EXPECT_LE(big.drawCalls(), small.drawCalls() + 4);
    for (const DrawBatch& b : big.batches) EXPECT_GT(b.count, 0u);
}

TEST(Prepare, CullsHiddenAndFarAndPicksLevels) {
    Scene s(1, false);
    DrawList d;
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_EQ(d.instances.size(), 4u);
    EXPECT_EQ(d.blobs.size(), 4u);  // one blob per standing part

    s.figures[0]->SetActive(false);
    s.figures[1]->GetComponent<MeshRenderer>()->SetEnabled(false);
    s.rw().Prepare(*s.camera, 640, 360, d);
    EXPECT_EQ(d.instances.size(), 1u);  // only the red head is left

    s.figures[0]->SetActive(true);
    s.figures[1]->GetComponent<MeshRenderer>()->SetEnabled(true);
    s.figures[0]->transform().SetPosition({0, 1, -30});  // behind the camera
    s.rw().Prepare(*s.camera, 640, 360, d);
    EXPECT_EQ(d.instances.size(), 2u);

    // Far away a figure is drawn from a coarser level.
    s.figures[0]->transform().SetPosition({0, 1, 300});
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_EQ(d.instances.size(), 4u);
    int coarse = 0;
    const int coarsest = static_cast<int>(Mesh::Primitive(PrimitiveType::Sphere)->lods.size()) - 1;
    for (const DrawBatch& b : d.batches) coarse += b.lod == coarsest ? static_cast<int>(b.count) : 0;
    EXPECT_EQ(coarse, 2);
}

// A box is drawn from the half of its faces that can face the eye: from every side, every
// face turned towards the eye is in the level picked, at six triangles; a mirrored box, whose
// faces turn inside out, keeps all twelve.
TEST(Prepare, ABoxIsDrawnFromTheFacesTurnedToTheEye) {
    Scene s(0, false);
    GameObject& crate = s.world.CreateObject("Crate");
    crate.transform().SetPosition({0.3f, 1, 0.5f});
    crate.transform().SetEulerAngles({20, 35, -10});
    crate.transform().SetLocalScale({1.5f, 0.6f, 2.4f});
    auto& r = crate.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Primitive(PrimitiveType::Box);
    const Vector3 eyes[] = {{0, 6, -16}, {9, 1, 2}, {-7, -3, 9}, {2, 14, 0.4f}, {-1, 0.9f, -9}, {12, -8, -12}};
    DrawList d;
    for (const Vector3& eye : eyes) {
        SCOPED_TRACE(testing::Message() << "eye " << eye.x << ", " << eye.y << ", " << eye.z);
        s.camera->transform().SetPosition(eye);
        s.camera->transform().LookAt(crate.transform().position());
        s.rw().Prepare(*s.camera, 640, 360, d);
        ASSERT_EQ(d.batches.size(), 1u);
        const MeshLod& drawn = r.mesh->level(d.batches[0].lod);
        EXPECT_EQ(drawn.indices.size(), 6u * 3);
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                Vector3 n;
                n[axis] = sign;
                Vector3 centre = crate.transform().TransformPoint(n * 0.5f);
                Vector3 outward = crate.transform().TransformDirection(n);
                if (Vector3::Dot(outward, eye - centre) <= 0) continue;
                bool present = false;
                for (uint32_t i : drawn.indices) {
                    const Vertex& v = drawn.vertices[i];
                    present = present || (v.nx == n.x && v.ny == n.y && v.nz == n.z);
                }
                EXPECT_TRUE(present) << "the face along axis " << axis << " sign " << sign << " is missing";
            }
    }
    crate.transform().SetLocalScale({-1.5f, 0.6f, 2.4f});
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(r.mesh->level(d.batches[0].lod).indices.size(), 12u * 3);
}

GameObject& AddPlane(World& world, const char* name, Vector3 at, Vector3 scale, std::shared_ptr<Texture> picture) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    g.transform().SetLocalScale(scale);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Primitive(PrimitiveType::Plane);
    r.material = std::make_shared<Material>(Color::white());
    r.material->texture = std::move(picture);
    return g;
}

// Wide surfaces are drawn nearest first, so one lying over part of another (a look's ground
// over the field's plane) hides what it covers before that is shaded: whichever of the two is
// on top comes first.
TEST(Prepare, WideSurfacesGoNearestFirst) {
    Scene s(0, false);
    GameObject& field = AddPlane(s.world, "Field", {0, -0.02f, 0}, {40, 1, 40}, nullptr);
    AddPlane(s.world, "Look", {100, 0.005f, 0}, {40, 1, 40}, Texture::Solid(Color(0.3f, 0.6f, 0.2f, 1)));
    DrawList d;
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_EQ(d.batches.size(), 2u);
    EXPECT_NE(d.batches[0].texture, nullptr);  // the look's, on top
    field.transform().SetPosition({0, 0.03f, 0});
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_EQ(d.batches.size(), 2u);
    EXPECT_EQ(d.batches[0].texture, nullptr);
}

// A wide surface wholly under a level ground plane, as the eye sees it, is left out (the field's
// plane under a look's ground); one that shows past the plane's edge, or under a plane that
// cannot hide it, stays.
TEST(Prepare, ASurfaceUnderAGroundPlaneIsLeftOut) {
    struct Case {
        const char* what;
        Vector3 lowerAt, lowerScale;
        Vector3 upperScale = {80, 1, 80};
        float upperTilt = 0;
        bool upperTranslucent = false;
        Vector3 eye = {0, 6, -16};
        bool lowerBox = false;
        bool hidden;
    };
    const Case cases[] = {
        {"wholly under a wider plane", {0, -0.02f, 0}, {12, 1, 8}, {80, 1, 80}, 0, false, {0, 6, -16}, false, true},
        {"a wide box sunk under it", {0, -6, 0}, {10, 10, 10}, {80, 1, 80}, 0, false, {0, 6, -16}, true, true},
        {"reaching past its edge", {100, -0.02f, 0}, {40, 1, 40}, {40, 1, 40}, 0, false, {0, 6, -16}, false, false},
        {"under a tilted plane", {0, -0.02f, 0}, {12, 1, 8}, {80, 1, 80}, 5, false, {0, 6, -16}, false, false},
        {"under a translucent plane", {0, -0.02f, 0}, {12, 1, 8}, {80, 1, 80}, 0, true, {0, 6, -16}, false, false},
        {"under a mirrored plane facing down", {0, -0.02f, 0}, {12, 1, 8}, {-80, 1, 80}, 0, false, {0, 6, -16},
         false, false},
        {"the eye below the plane", {0, -0.02f, 0}, {12, 1, 8}, {80, 1, 80}, 0, false, {0, -3, -16}, false, false},
        {"the eye too near above it", {0, -0.02f, 0}, {12, 1, 8}, {80, 1, 80}, 0, false, {0, 0.1f, -16}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(0, false);
        s.camera->transform().SetPosition(c.eye);
        s.camera->transform().LookAt({0, 0, 0});
        GameObject& lower = AddPlane(s.world, "Lower", c.lowerAt, c.lowerScale, nullptr);
        if (c.lowerBox) lower.GetComponent<MeshRenderer>()->mesh = Mesh::Primitive(PrimitiveType::Box);
        GameObject& upper =
            AddPlane(s.world, "Upper", {0, 0.005f, 0}, c.upperScale, Texture::Solid(Color(0.3f, 0.6f, 0.2f, 1)));
        upper.transform().SetEulerAngles({c.upperTilt, 0, 0});
        if (c.upperTranslucent) upper.GetComponent<MeshRenderer>()->material->color.a = 0.5f;
        DrawList d;
        s.rw().Prepare(*s.camera, 640, 360, d);
        size_t lowers = 0;
        for (const DrawBatch& b : d.batches) lowers += b.texture == nullptr ? b.count : 0;
        EXPECT_EQ(lowers, c.hidden ? 0u : 1u);
        // The triangles counted are those drawn.
        int triangles = 0;
        for (const DrawBatch& b : d.batches)
            triangles += static_cast<int>(b.count * b.mesh->level(b.lod).indices.size() / 3);
        EXPECT_EQ(d.triangles, triangles);
    }
}

// A figure marked as a shadow group casts one blob over all its parts, laid along its facing;
// a part thrown far from it casts its own, and a group that is gone leaves each part its own.
TEST(Prepare, AShadowGroupPoolsItsPartsIntoOneBlobAlongItsFacing) {
    Scene s(1, false);
    GameObject& rider = *s.figures[0];
    rider.AddComponent<ShadowGroup>();
    // A long mount under the figure, nose ahead: two metres along the figure's forward.
    GameObject& horse = s.world.CreateObject("Horse", &rider.transform());
    horse.transform().SetLocalPosition({0, -0.5f, 0.6f});
    horse.transform().SetLocalScale({0.6f, 0.8f, 2.0f});
    horse.AddComponent<MeshRenderer>().mesh = Mesh::Primitive(PrimitiveType::Box);
    rider.transform().SetEulerAngles({0, 90, 0});  // facing +x
    s.world.Frame(1.0f / 60.0f);
    DrawList d;
    s.rw().Prepare(*s.camera, 640, 360, d);
    // The other figure has no group: its body and head cast one blob each. The figure's comes last.
    ASSERT_EQ(d.blobs.size(), 3u);
    const BlobShadow& one = d.blobs.back();
    EXPECT_NEAR(one.ax, 0.0f, 1e-4f);  // its first axis is the figure's right: -z when facing +x
    EXPECT_NEAR(one.az, -1.0f, 1e-4f);
    EXPECT_GT(one.sz, 1.3f);            // the mount's length lies along its facing...
    EXPECT_GT(one.sz, one.sx + 0.5f);   // ...not across it
    EXPECT_GT(one.x, rider.transform().position().x);  // and reaches ahead of the rider

    horse.transform().SetLocalPosition({0, -0.5f, 12});  // thrown far off: a blob of its own
    s.world.Frame(1.0f / 60.0f);
    s.rw().Prepare(*s.camera, 640, 360, d);
    EXPECT_EQ(d.blobs.size(), 4u);

    horse.transform().SetLocalPosition({0, -0.5f, 0.6f});
    s.world.Destroy(*rider.GetComponent<ShadowGroup>());
    s.world.Frame(1.0f / 60.0f);
    s.rw().Prepare(*s.camera, 640, 360, d);
    EXPECT_EQ(d.blobs.size(), 5u);  // every part its own, as without a group
}

TEST(Prepare, ARenderersTintColoursItsInstanceAlone) {
    Scene s(1, false);
    // Both figures share one material; tinting one changes only its own instances.
    auto* body = s.figures[0]->GetComponent<MeshRenderer>();
    Color base = body->material->color;
    body->tint = Color(0.5f, 1, 0.25f, 1);
    DrawList d;
    s.rw().Prepare(*s.camera, 640, 360, d);
    int tinted = 0, plain = 0;
    for (const InstanceData& i : d.instances) {
        Color c(i.color[0], i.color[1], i.color[2], i.color[3]);
        if (c == base * body->tint) ++tinted;
        else if (c == base || c == s.figures[1]->GetComponent<MeshRenderer>()->material->color) ++plain;
    }
    EXPECT_EQ(tinted, 1);
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(body->material->color, base);  // the shared material itself is untouched
}

// Below the line SkyBottom gives, every view direction is at least as steep as the sky's fade
// into its ground colour (so the screen's clear colour is the sky there), and the line is no
// more than a few rows lower than it need be; looking down there is no sky to draw, looking
// up no line at all.
TEST(Prepare, TheSkyIsDrawnDownToWhereItFadesIntoItsGround) {
    struct Case {
        const char* what;
        float pitch, roll;  // degrees, down and to the left
        float expected;     // the exact answer, or 0 for any within the bounds
    };
    const Case cases[] = {
        {"level", 0, 0, 0},           {"the battle's view", 26, 0, 0},   {"rolled", 40, 35, 0},
        {"looking down", 90, 0, 1},   {"looking up", -45, 0, -1},
    };
    const Vector3 eye(3, 16, -30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4x4 vp = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 600) *
                       Matrix4x4::View(eye, Quaternion::Euler(c.pitch, 40, c.roll));
        Matrix4x4 inv = vp.inverse();
        float bottom = SkyBottom(inv, eye);
        if (c.expected != 0) {
            EXPECT_EQ(bottom, c.expected);
            continue;
        }
        auto steep = [&](float x, float y) {
            Vector3 dir = inv.MultiplyPoint(Vector3(x, y, 1)) - eye;
            return dir.y <= -kSkyGroundFadeDepth * dir.magnitude();
        };
        bool allSteepBelow = true, someShallowNear = false;
        for (int i = 0; i <= 200; ++i) {
            float x = -1 + i / 100.0f;
            for (float y = -1; y < bottom; y += 0.01f) allSteepBelow = allSteepBelow && steep(x, y);
            for (float y = bottom; y < std::min(1.0f, bottom + 0.2f); y += 0.01f)
                someShallowNear = someShallowNear || !steep(x, y);
        }
        EXPECT_GT(bottom, -1.0f);
        EXPECT_TRUE(allSteepBelow);
        EXPECT_TRUE(someShallowNear);
    }
}

TEST(Prepare, SpritesAreBlendedAfterSolids) {
    Scene s(1, false);
    GameObject& marker = s.world.CreateObject("TeamSprite", &s.figures[0]->transform());
    marker.transform().SetLocalEulerAngles({90, 0, 0});
    auto& sr = marker.AddComponent<SpriteRenderer>();
    sr.color = Color(0, 252 / 255.0f, 1, 1);
    DrawList d;
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_FALSE(d.batches.empty());
    const DrawBatch& last = d.batches.back();
    EXPECT_TRUE(last.flags & kBatchTransparent);
    EXPECT_TRUE(last.flags & kBatchDoubleSided);
    EXPECT_EQ(last.count, 1u);
    EXPECT_NEAR(d.instances[last.first].color[1], 252 / 255.0f, 1e-6f);
    for (size_t i = 0; i + 1 < d.batches.size(); ++i) EXPECT_FALSE(d.batches[i].flags & kBatchTransparent);
    EXPECT_NEAR(sr.bounds().extents.z, 0.5f, 1e-4f);  // lying flat: its height became depth
}

TEST(Prepare, ParticlesAreCameraFacingBlendedQuads) {
    Scene s(0, false);
    GameObject& fx = s.world.CreateObject("Blast");
    fx.transform().SetPosition({0, 2, 0});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.burstCount = 12;
    ps.startSpeed = 1;
    ps.startLifetime = 2;
    ps.startColor = Color(1, 0.8f, 0.1f, 1);
    ps.Play();
    s.world.Frame(1.0f / 60.0f);
    ASSERT_EQ(ps.particleCount(), 12);
    DrawList d;
    s.rw().Prepare(*s.camera, 640, 360, d);
    ASSERT_FALSE(d.batches.empty());
    const DrawBatch& b = d.batches.back();
    EXPECT_EQ(b.count, 12u);
    EXPECT_TRUE(b.flags & kBatchTransparent);
    Vector3 fwd = s.camera->transform().forward();
    const InstanceData& first = d.instances[b.first];
    // The quad's normal axis is the view direction: it faces the camera.
    EXPECT_NEAR(first.model[8], fwd.x, 1e-4f);
    EXPECT_NEAR(first.model[9], fwd.y, 1e-4f);
    EXPECT_NEAR(first.model[10], fwd.z, 1e-4f);
    EXPECT_NEAR(first.color[1], 0.8f, 1e-4f);

    fx.SetActive(false);  // an inactive effect draws nothing
    s.rw().Prepare(*s.camera, 640, 360, d);
    EXPECT_TRUE(d.batches.empty());
}

// --- pictures ---

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool Load(const std::string& path) {
        auto t = Texture::LoadFile(path);
        if (!t) return false;
        w = t->width;
        h = t->height;
        px.clear();
        for (size_t i = 0; i < t->pixels.size(); i += 4) px.insert(px.end(), &t->pixels[i], &t->pixels[i] + 3);
        return true;
    }
    // Average colour of a rectangle given in fractions of the picture (y from the top).
    Color Mean(float x0, float y0, float x1, float y1) const {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const uint8_t* p = &px[static_cast<size_t>((y * w + x) * 3)];
                r += p[0], g += p[1], b += p[2], ++n;
            }
        return Color(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255), static_cast<float>(b / n / 255), 1);
    }
    // Pixels in a rectangle that are clearly of one side's colour.
    int Count(float x0, float x1, bool blue) const {
        int n = 0;
        for (int y = h * 2 / 5; y < h; ++y)  // below the sky
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const uint8_t* p = &px[static_cast<size_t>((y * w + x) * 3)];
                if (blue ? (p[2] > p[0] + 60 && p[2] > p[1] + 20) : (p[0] > p[1] + 80 && p[0] > p[2] + 80)) ++n;
            }
        return n;
    }
};

bool NeedContext() {
    std::string why;
    if (gfx::Backend().EnsureContext(why)) return true;
    std::printf("no graphics context (%s): skipping the picture tests\n", why.c_str());
    return false;
}

// Named for this process: the same picture tests run at once as single tests and again as the
// GL ES pass, and each must read back only the file it wrote itself.
// They are removed when the program ends.
std::string TempPng(const char* name) {
    struct Made {
        std::vector<std::string> paths;
        ~Made() {
            for (const std::string& p : paths) std::remove(p.c_str());
        }
    };
    static Made made;
    made.paths.push_back(::testing::TempDir() + "skirmora_" + std::to_string(getpid()) + "_" + name + ".png");
    return made.paths.back();
}

// A canvas with a white label of `text` in its top left corner; the canvas is returned.
GameObject& AddLabel(World& world, const char* text) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& label = world.CreateObject("Label", &canvas.transform());
    auto& lr = label.AddComponent<RectTransform>();
    lr.anchorMin = lr.anchorMax = lr.pivot = {0, 1};
    lr.sizeDelta = {150, 40};
    auto& t = label.AddComponent<Text>();
    t.text = text;
    t.fontSize = 30;
    t.color = Color(1, 1, 1, 1);
    return canvas;
}

TEST(Capture, ArmiesSkyAndGround) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(6);
    std::string path = TempPng("armies");
    ASSERT_TRUE(Renderer::Capture(320, 180, path));
    Picture p;
    ASSERT_TRUE(p.Load(path));
    ASSERT_EQ(p.w, 320);
    ASSERT_EQ(p.h, 180);
    // Blue stands on the left half, red on the right half, and not the other way round.
    int blueLeft = p.Count(0, 0.5f, true), blueRight = p.Count(0.5f, 1, true);
    int redLeft = p.Count(0, 0.5f, false), redRight = p.Count(0.5f, 1, false);
    EXPECT_GT(blueLeft, 200);
    EXPECT_GT(redRight, 200);
    EXPECT_LT(blueRight, blueLeft / 20 + 1);
    EXPECT_LT(redLeft, redRight / 20 + 1);
    // The top rows show the sky gradient: blue above, lighter than the ground below.
    Color top = p.Mean(0, 0, 1, 0.05f);
    EXPECT_GT(top.b, top.r + 0.15f);
    Color ground = p.Mean(0.45f, 0.9f, 0.55f, 1.0f);
    EXPECT_GT(ground.r, ground.b);  // the brown ground, lit
}

// The sky seen level: its ground colour well below the horizon (the screen's clear colour
// there), its horizon colour at the horizon and its top colour's blue above.
TEST(Capture, TheSkyFadesFromItsTopThroughItsHorizonToItsGround) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(0, false);
    RenderSettings::skybox->groundColor = Color::FromBytes(0x60, 0x40, 0x20, 0xFF);
    s.camera->transform().SetPosition({0, 5, 0});
    s.camera->transform().SetEulerAngles({0, 0, 0});
    std::string path = TempPng("sky");
    ASSERT_TRUE(Renderer::Capture(320, 180, path));
    Picture p;
    ASSERT_TRUE(p.Load(path));
    const Color ground = p.Mean(0, 0.9f, 1, 1), horizon = p.Mean(0.45f, 0.49f, 0.55f, 0.51f), top = p.Mean(0, 0, 1, 0.03f);
    EXPECT_NEAR(ground.r, 0x60 / 255.0f, 0.01f);
    EXPECT_NEAR(ground.g, 0x40 / 255.0f, 0.01f);
    EXPECT_NEAR(ground.b, 0x20 / 255.0f, 0.01f);
    EXPECT_NEAR(horizon.r, 0xCC / 255.0f, 0.04f);
    EXPECT_NEAR(horizon.b, 0xF0 / 255.0f, 0.04f);
    EXPECT_GT(top.b, top.r + 0.3f);
}

// The null backend: frames run and draw nothing, a picture is refused rather than written
// blank, and going back to the default backend draws again.
TEST(Capture, NullBackendDrawsNothingAndRefusesPictures) {
    Scene s(6);
    Graphics::UseNull();
    EXPECT_STREQ(Graphics::backendName(), "null");
    std::string why;
    EXPECT_FALSE(Graphics::EnsureContext(why));
    EXPECT_NE(why.find("null"), std::string::npos) << why;
    s.world.Frame(1.0f / 60.0f);
    std::string path = TempPng("null");
    std::remove(path.c_str());
    EXPECT_FALSE(Renderer::Capture(64, 64, path));
    EXPECT_FALSE(std::ifstream(path).good());
    Graphics::UseDefault();
    EXPECT_STREQ(Graphics::backendName(), "gl");
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    EXPECT_TRUE(Renderer::Capture(64, 64, path));
}

TEST(Camera, ScreenPointsAndRaysAgree) {
    Scene s(0, false);
    const Camera& c = *s.camera;
    Vector3 ahead = s.camera->transform().position() + s.camera->transform().forward() * 10;
    Vector3 sp = c.WorldToScreenPoint(ahead, 640, 360);
    EXPECT_NEAR(sp.x, 320, 1e-2f);
    EXPECT_NEAR(sp.y, 180, 1e-2f);
    EXPECT_NEAR(sp.z, 10, 1e-3f);
    // A point up and to the right shows up and to the right, and the ray through its pixel
    // passes through it.
    Vector3 p(3, 2.5f, 1);
    Vector3 q = c.WorldToScreenPoint(p, 640, 360);
    EXPECT_GT(q.x, 320);
    EXPECT_GT(q.y, 180);
    Ray r = c.ScreenPointToRay(Vector2(q.x, q.y), 640, 360);
    Vector3 toP = p - r.origin;
    EXPECT_NEAR(Vector3::Angle(r.direction, toP), 0.0f, 0.05f);
}

TEST(Capture, CameraDrawsIntoItsRenderTexture) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(1);
    GameObject& eye = s.world.CreateObject("Eye");
    eye.transform().SetPosition(s.figures[1]->transform().position() + Vector3(0, 0.8f, -1.6f));
    auto& cam = eye.AddComponent<Camera>();
    cam.depth = -1;
    cam.targetTexture = std::make_shared<RenderTexture>(32, 32);
    gfx::Backend().BindOffscreen(64, 64);
    s.rw().DrawAll(64, 64, true);
    const auto& px = cam.targetTexture->pixels;
    ASSERT_EQ(px.size(), 32u * 32 * 4);
    const uint8_t* mid = &px[(16 * 32 + 16) * 4];
    EXPECT_GT(mid[0], mid[2] + 80);  // the red figure fills the middle of its view
}

TEST(Capture, InterfaceDrawsOverTheScene) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(6);
    // A green bar along the bottom, and white text in the top left corner.
    GameObject& canvas = AddLabel(s.world, "WWWWWW");
    GameObject& bar = s.world.CreateObject("Bar", &canvas.transform());
    auto& br = bar.AddComponent<RectTransform>();
    br.anchorMin = {0, 0};
    br.anchorMax = {1, 0};
    br.pivot = {0.5f, 0};
    br.sizeDelta = {0, 20};
    bar.AddComponent<Image>().color = Color(0, 1, 0, 1);
    std::string path = TempPng("interface");
    ASSERT_TRUE(Renderer::Capture(320, 180, path));
    Picture p;
    ASSERT_TRUE(p.Load(path));
    Color bottom = p.Mean(0, 0.92f, 1, 1);
    EXPECT_GT(bottom.g, 0.95f);
    EXPECT_LT(bottom.r, 0.05f);
    // The glyphs put white pixels over the sky, which has none of its own.
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 140; ++x) {
            const uint8_t* px = &p.px[static_cast<size_t>((y * p.w + x) * 3)];
            if (px[0] > 235 && px[1] > 235 && px[2] > 235) ++white;
        }
    EXPECT_GT(white, 60);
    // The armies are still drawn behind.
    EXPECT_GT(p.Count(0, 0.5f, true), 100);
}

// An untextured surface shows its own colour whatever picture was drawn before it: a dark
// textured crate, drawn first, leaves the wide ground around it as it was.
TEST(Capture, AnUntexturedGroundKeepsItsColourAfterATexturedPart) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(0);
    std::string plain = TempPng("plain_ground"), after = TempPng("ground_after_crate");
    ASSERT_TRUE(Renderer::Capture(160, 90, plain));
    GameObject& crate = s.world.CreateObject("Crate");
    crate.transform().SetPosition({-6, 0.5f, 2});
    auto& r = crate.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Primitive(PrimitiveType::Box);
    r.material = std::make_shared<Material>(Color::white());
    r.material->texture = Texture::Solid(Color(0.05f, 0.05f, 0.05f, 1));
    ASSERT_TRUE(Renderer::Capture(160, 90, after));
    Picture a, b;
    ASSERT_TRUE(a.Load(plain));
    ASSERT_TRUE(b.Load(after));
    Color before = a.Mean(0.6f, 0.7f, 0.9f, 1.0f), now = b.Mean(0.6f, 0.7f, 0.9f, 1.0f);
    EXPECT_NEAR(now.r, before.r, 0.02f);
    EXPECT_NEAR(now.g, before.g, 0.02f);
    EXPECT_NEAR(now.b, before.b, 0.02f);
}

// A wide untextured surface (the ground here) is lit per pixel by the variant that samples a
// picture: it must sample white, not whatever the interface left bound in the frame before.
TEST(Capture, AnUntexturedWideSurfaceKeepsItsColourAfterTheInterfaceDrew) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(0);
    AddLabel(s.world, "WWWWWW");
    std::string first = TempPng("wide1"), second = TempPng("wide2");
    ASSERT_TRUE(Renderer::Capture(160, 90, first));
    ASSERT_TRUE(Renderer::Capture(160, 90, second));
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        Picture p;
        ASSERT_TRUE(p.Load(path));
        Color ground = p.Mean(0.3f, 0.8f, 0.7f, 1.0f);
        EXPECT_GT(ground.r, 0.3f);
        EXPECT_GT(ground.r, ground.b);
    }
}

TEST(Capture, FogTurnsFarGroundToFogColour) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(0);
    std::string clear = TempPng("clear"), foggy = TempPng("foggy");
    ASSERT_TRUE(Renderer::Capture(160, 90, clear));
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.1f, 0.9f, 0.2f, 1);
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 40;
    ASSERT_TRUE(Renderer::Capture(160, 90, foggy));
    Picture a, b;
    ASSERT_TRUE(a.Load(clear));
    ASSERT_TRUE(b.Load(foggy));
    // Far ground (just below the horizon) takes the fog colour; the nearest ground much less.
    Color farClear = a.Mean(0.4f, 0.26f, 0.6f, 0.3f), farFog = b.Mean(0.4f, 0.26f, 0.6f, 0.3f);
    Color nearFog = b.Mean(0.4f, 0.92f, 0.6f, 1.0f);
    EXPECT_GT(farFog.g, farClear.g + 0.25f);
    EXPECT_GT(farFog.g - farFog.r, 0.5f);
    EXPECT_LT(nearFog.g - nearFog.r, farFog.g - farFog.r - 0.2f);
}

// A crowd drawn for a software rasteriser (copies of each shape) is the picture drawn for a
// GPU: more figures than one draw's copies, so the shapes go in several chunks, at several
// levels of detail, with their shadows, fog and a textured ground.
TEST(Capture, SoftwareRasteriserGetsTheSamePicture) {
    if (!NeedContext()) GTEST_SKIP() << "no graphics context can be made here";
    Scene s(400);
    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.02f;
    // A checked ground: its texture offset and scale come with its placement.
    auto checks = std::make_shared<Texture>();
    checks->width = checks->height = 8;
    for (int i = 0; i < 64; ++i) {
        uint8_t v = ((i % 8) + (i / 8)) % 2 ? 255 : 120;
        checks->pixels.insert(checks->pixels.end(), {v, v, v, 255});
    }
    s.world.Find("Ground")->GetComponent<MeshRenderer>()->material->texture = checks;
    struct Restore {
        ~Restore() { gfx::SetRasteriser(gfx::Rasteriser::Auto); }
    } restore;
    Picture pictures[2];
    const gfx::Rasteriser ways[2] = {gfx::Rasteriser::Gpu, gfx::Rasteriser::Software};
    for (int i = 0; i < 2; ++i) {
        gfx::SetRasteriser(ways[i]);
        std::string path = TempPng(i == 0 ? "for_gpu" : "for_software");
        ASSERT_TRUE(Renderer::Capture(320, 180, path));
        ASSERT_TRUE(pictures[i].Load(path));
    }
    const Picture &a = pictures[0], &b = pictures[1];
    ASSERT_EQ(a.px.size(), b.px.size());
    EXPECT_GT(b.Count(0, 0.5f, true), 200);
    EXPECT_GT(b.Count(0.5f, 1, false), 200);
    size_t differing = 0;
    for (size_t i = 0; i < a.px.size(); ++i)
        if (std::abs(a.px[i] - b.px[i]) > 2) ++differing;
    EXPECT_EQ(differing, 0u);
}

}  // namespace
