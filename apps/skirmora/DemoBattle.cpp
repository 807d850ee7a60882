/*
 * Builds a scene of generated scenery and runs an endless fight in it between two armies made of
 * simple shapes. Build creates the ruins, the camera and a Director; the Director spawns a round
 * when it starts, and from then on each Fighter finds, approaches and strikes its enemies by
 * itself. They share one list, g_fighters, which spawning fills, target searches and the
 * Director's count of the living read, and destruction empties. Two seconds after a side has
 * nobody left, the Director destroys the fighters and spawns the next round with a new seed.
 */
#include "DemoBattle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "host/platform/Input.h"
#include "host/render/Camera.h"
#include "host/render/RenderSettings.h"
#include "host/render/Renderer.h"

namespace demo {

using namespace host;

namespace {

enum class Kind { Sword, Spear, Shield, Archer, Giant };

// One set of materials is shared by all fighters, so changing a material recolours everyone who
// wears it. `side` is indexed by Fighter::side.
struct Palette {
    std::shared_ptr<Material> side[2], skin, steel, wood, dark;
};

std::shared_ptr<Material> Mat(float r, float g, float b) { return std::make_shared<Material>(Color(r, g, b, 1)); }

// Hangs a primitive under the parent. Position, scale and angles are local, so the part follows
// the parent's movement, swing and size.
MeshRenderer& Part(GameObject& parent, const char* name, PrimitiveType shape, Vector3 pos, Vector3 scale,
                   const std::shared_ptr<Material>& m, Vector3 euler = {}) {
    GameObject& g = parent.world().CreateObject(name, &parent.transform());
    g.transform().SetLocalPosition(pos);
    g.transform().SetLocalScale(scale);
    g.transform().SetLocalEulerAngles(euler);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Primitive(shape);
    r.material = m;
    return r;
}

class Fighter;
// Pointers that own nothing: MakeFighter adds them and OnDestroy takes them out. The fallen stay
// listed until they are destroyed, so readers must check alive().
std::vector<Fighter*> g_fighters;

class Fighter : public Component {
public:
    int side = 0;  // 0 blue (player), 1 red
    Kind kind = Kind::Sword;
    // These values serve sword and shield bearers as they are; MakeFighter overrides some of them
    // for the other kinds.
    float health = 100, damage = 20, speed = 3, reach = 1.3f, cooldown = 1.0f;
    Transform* arm = nullptr;
    // A fallen fighter is switched off, not destroyed, while its round lasts, so this pointer can
    // still be asked alive() after its target dies.
    Fighter* target = nullptr;
    // The first two are points on the world clock. `swing` runs from 1 down to 0, and a negative
    // `deadFor` means the fall has not begun.
    float nextAttack = 0, nextRetarget = 0, swing = 0, deadFor = -1;

    bool alive() const { return health > 0; }

    void Update() override {
        float dt = Time::deltaTime();
        Transform& t = transform();
        if (!alive()) {
            // Topple over backwards, then sink into the ground and stop drawing.
            if (deadFor < 0) deadFor = 0;
            deadFor += dt;
            // The fall takes half a second: after 0.25 seconds k is 0.5 and the body leans 42.5
            // degrees, its heading kept.
            float k = std::min(deadFor / 0.5f, 1.0f);
            t.SetLocalEulerAngles(Vector3(-85 * k, t.localEulerAngles().y, 0));
            if (deadFor > 3) gameObject().SetActive(false);
            return;
        }
        // A random wait of 0.4 to 0.8 seconds spreads the searches over many frames, as each one
        // walks the whole list. A dead target is replaced at once.
        if (Time::time() >= nextRetarget || !target || !target->alive()) {
            nextRetarget = Time::time() + Random::Range(0.4f, 0.8f);
            target = Nearest();
        }
        if (swing > 0) {
            // A swing lasts a third of a second. The sine takes the arm from rest to 100 degrees
            // at the halfway point and back to rest.
            swing = std::max(0.0f, swing - dt * 3);
            if (arm) arm->SetLocalEulerAngles(Vector3(-100 * std::sin(swing * Mathf::PI), 0, 0));
        }
        if (!target) return;
        Vector3 to = target->transform().position() - t.position();
        // Height is dropped so fighters stay upright while turning and distances are measured
        // along the ground.
        to.y = 0;
        float d = to.magnitude();
        // Guards the division when two fighters stand on the same spot. The step below needs no
        // guard, since there d exceeds a positive reach.
        if (d > 0.01f) t.SetRotation(Quaternion::LookRotation(to / d));
        if (d > reach) {
            // The step is capped so it ends at 90% of reach, well inside striking distance. With
            // reach 1.3 at distance 1.4, a slow frame of 0.1 seconds would allow 0.3 but moves
            // only 0.23.
            t.SetPosition(t.position() + to / d * std::min(speed * dt, d - reach * 0.9f));
        } else if (Time::time() >= nextAttack) {
            nextAttack = Time::time() + cooldown * Random::Range(0.8f, 1.2f);
            swing = 1;
            // Seven blows in ten land, and a miss uses up the cooldown too. Damage is instant for
            // every kind, archers included, so a sword fells a fighter of 100 health with five
            // hits.
            if (Random::Range(0.0f, 1.0f) < 0.7f) target->health -= damage;
        }
    }

    // Compares squared distances, which rank the same as real ones without a square root. Returns
    // null when no enemy is alive, and the fighter then stands still.
    Fighter* Nearest() const {
        Fighter* best = nullptr;
        float bestD = 1e30f;
        Vector3 p = transform().position();
        for (Fighter* f : g_fighters) {
            if (f->side == side || !f->alive()) continue;
            float d = Vector3::SqrDistance(p, f->transform().position());
            if (d < bestD) {
                bestD = d;
                best = f;
            }
        }
        return best;
    }

    // Without this the list would keep a dangling pointer that the next search or count would
    // follow.
    void OnDestroy() override {
        g_fighters.erase(std::remove(g_fighters.begin(), g_fighters.end(), this), g_fighters.end());
    }
};

// Builds the figure, sets the numbers of its kind and lists it in g_fighters. The Director relies
// on that listing to count the fighter and to clear it away at the end of the round.
GameObject& MakeFighter(World& w, const Palette& pal, int side, Kind kind, Vector3 pos) {
    GameObject& root = w.CreateObject(side == 0 ? "Blue" : "Red");
    root.SetTag("Player");
    root.transform().SetPosition(pos);
    root.transform().SetRotation(Quaternion::LookRotation(side == 0 ? Vector3::right() : Vector3::left()));
    float s = kind == Kind::Giant ? 2.0f : 1.0f;
    // Scaling the root doubles all of a giant's parts, but reach is compared with world distances
    // and does not grow with it, so the giant sets its own below.
    root.transform().SetLocalScale(Vector3(s, s, s));
    auto& f = root.AddComponent<Fighter>();
    f.side = side;
    f.kind = kind;
    const auto& team = pal.side[side];
    Part(root, "Body", PrimitiveType::Capsule, {0, 0.75f, 0}, {0.55f, 0.42f, 0.4f}, team);
    Part(root, "Head", PrimitiveType::Sphere, {0, 1.42f, 0}, {0.36f, 0.36f, 0.36f}, pal.skin);
    Part(root, "Helmet", PrimitiveType::HalfSphere, {0, 1.48f, 0}, {0.4f, 0.34f, 0.4f},
         kind == Kind::Archer ? team : pal.steel);
    // An empty pivot at the shoulder: the swing turns this object, and the hand and weapon under
    // it follow.
    GameObject& arm = w.CreateObject("Arm", &root.transform());
    arm.transform().SetLocalPosition({0.33f, 1.05f, 0});
    f.arm = &arm.transform();
    Part(arm, "Hand", PrimitiveType::Box, {0, -0.3f, 0.08f}, {0.14f, 0.5f, 0.14f}, team);
    switch (kind) {
        case Kind::Sword:
        case Kind::Shield:
            Part(arm, "Blade", PrimitiveType::Box, {0, -0.45f, 0.55f}, {0.06f, 0.08f, 0.9f}, pal.steel);
            if (kind == Kind::Shield)
                Part(root, "Shield", PrimitiveType::Box, {-0.32f, 0.85f, 0.25f}, {0.08f, 0.75f, 0.6f}, team);
            break;
        case Kind::Spear:
            Part(arm, "Spear", PrimitiveType::Cylinder, {0, -0.45f, 0.6f}, {0.05f, 1.1f, 0.05f}, pal.wood,
                 {90, 0, 0});
            Part(arm, "Tip", PrimitiveType::Cone, {0, -0.45f, 1.75f}, {0.12f, 0.3f, 0.12f}, pal.steel, {90, 0, 0});
            f.reach = 2.2f;
            break;
        case Kind::Archer:
            Part(root, "Bow", PrimitiveType::Cylinder, {-0.3f, 0.95f, 0.3f}, {0.05f, 0.45f, 0.05f}, pal.wood);
            // Range is paid for in damage: 10 every 1.6 seconds is 6.25 a second before misses,
            // against 20 for a sword.
            f.reach = 9;
            f.damage = 10;
            f.cooldown = 1.6f;
            break;
        case Kind::Giant:
            Part(arm, "Club", PrimitiveType::Capsule, {0, -0.5f, 0.5f}, {0.22f, 0.5f, 0.22f}, pal.wood, {90, 0, 0});
            f.health = 400;
            f.damage = 45;
            f.speed = 2;
            f.reach = 2.2f;
            break;
    }
    GameObject& marker = w.CreateObject("TeamSprite", &root.transform());
    // Lifted slightly so the flat marker does not share the ground's plane and flicker against it.
    marker.transform().SetLocalPosition({0, 0.05f, 0});
    marker.transform().SetLocalEulerAngles({90, 0, 0});
    auto& sr = marker.AddComponent<SpriteRenderer>();
    sr.size = Vector2(1.1f, 1.1f);
    sr.color = side == 0 ? Color(0, 252 / 255.0f, 1, 1) : Color(220 / 255.0f, 0, 0, 1);
    g_fighters.push_back(&f);
    return root;
}

// Ends a battle two seconds after one side is gone and starts the next one.
class Director : public Component {
public:
    // Build fills options and palette after adding the component, so they must be in place before
    // Start spawns the first round.
    Options options;
    Palette palette;
    int round = 0;
    // When one side was first seen empty, or -1 while both still have living fighters.
    float emptySince = -1;

    void Start() override { Spawn(); }

    void Update() override {
        int alive[2] = {0, 0};
        for (Fighter* f : g_fighters)
            if (f->alive()) ++alive[f->side];
        if (alive[0] > 0 && alive[1] > 0) {
            emptySince = -1;
            return;
        }
        if (emptySince < 0) emptySince = Time::time();
        if (Time::time() - emptySince >= 2.0f) {
            Log::Line(alive[0] ? "Demo battle: blue wins" : alive[1] ? "Demo battle: red wins" : "Demo battle: draw");
            // Walks a copy, because OnDestroy erases from g_fighters and would upset a loop
            // running over the list itself.
            for (Fighter* f : std::vector<Fighter*>(g_fighters)) Destroy(f->gameObject());
            ++round;
            emptySince = -1;
            Spawn();
        }
    }

    void Spawn() {
        World& w = gameObject().world();
        // Each round gets its own repeatable sequence. The draws below happen in a fixed order, so
        // adding or removing one changes every later unit for the same seed.
        w.random().Seed(options.seed + static_cast<uint64_t>(round));
        const Kind kinds[] = {Kind::Sword, Kind::Spear, Kind::Shield, Kind::Archer, Kind::Sword, Kind::Giant};
        int n = options.unitsPerSide;
        // Makes the block deeper along z than along x: 150 units give 15 rows and 10 columns.
        int rows = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(n) * 1.5f)));
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < n; ++i) {
                int row = i % rows, col = i / rows;
                Kind k = kinds[Random::Range(0, 6)];
                // Two giants in three become swordsmen, leaving about 1 unit in 18 a giant and 4
                // in 9 a sword.
                if (k == Kind::Giant && Random::Range(0, 3) != 0) k = Kind::Sword;
                // Column 0 stands 6 units from the centre line and later columns lie farther back,
                // column 9 at 20.4, each with a little jitter.
                float x = 6 + col * 1.6f + Random::Range(-0.3f, 0.3f);
                if (k == Kind::Archer) x += 4;
                float z = (row - rows * 0.5f) * 1.5f + Random::Range(-0.3f, 0.3f);
                // Blue gets the negated x, so the armies face each other across x = 0.
                MakeFighter(w, palette, side, k, Vector3(side == 0 ? -x : x, 0, z));
            }
    }
};

// Drag to orbit, wheel to zoom, around the battlefield's centre.
class OrbitCamera : public Component {
public:
    float yaw = 0, pitch = 26, distance = 36;
    Vector3 pivot = Vector3(0, 1, 0);

    void LateUpdate() override {
        for (const PointerEvent& e : Input::pointerEvents())
            if (e.phase == PointerPhase::Move && (e.id == -1 || e.id == -2)) {
                yaw += e.delta.x * 0.25f;
                // The limits keep the camera above the ground and short of looking straight down.
                pitch = Mathf::Clamp(pitch - e.delta.y * 0.2f, 5.0f, 85.0f);
            }
        // Zoom multiplies, so a notch feels alike at any distance and one in, one out cancels: 36
        // becomes 32.4, then 36 again.
        distance = Mathf::Clamp(distance * std::pow(0.9f, Input::mouseScrollDelta().y), 6.0f, 160.0f);
        if (Input::GetKey(KeyCode::LeftArrow)) yaw += 60 * Time::unscaledDeltaTime();
        if (Input::GetKey(KeyCode::RightArrow)) yaw -= 60 * Time::unscaledDeltaTime();
        Place();
    }
    void Place() {
        Quaternion r = Quaternion::Euler(pitch, yaw, 0);
        // Steps back from the pivot along the view direction, which keeps the pivot in the middle
        // of the picture.
        transform().SetPosition(pivot - r * Vector3::forward() * distance);
        transform().SetRotation(r);
    }
};

// A back key press quits the demo (the screens will own the back key).
class QuitOnBack : public Component {
public:
    void Update() override {
        if (Input::backKeyDown()) gameObject().world().RequestQuit();
    }
};

// Sandy ground with paler and darker patches, tiled: distance and motion read better on it.
std::shared_ptr<Texture> GroundTexture() {
    auto t = std::make_shared<Texture>();
    t->name = "Sand";
    t->width = t->height = 64;
    t->pixels.resize(64 * 64 * 4);
    // A generator of its own with a fixed seed: the sand looks the same in every battle and takes
    // no draws from the world's sequence.
    RandomGenerator rng(99);
    float cell[8][8];
    for (auto& row : cell)
        for (float& v : row) v = rng.Range(0.93f, 1.04f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Smoothly blended cells (wrapping, so tiles meet without seams) plus fine grain.
            float fx = x / 8.0f, fy = y / 8.0f;
            int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            float tx = fx - x0, ty = fy - y0;
            // The mask wraps the index, so cell 8 reads cell 0 and the right edge blends into the
            // left.
            auto c = [&](int i, int j) { return cell[j & 7][i & 7]; };
            float v = (c(x0, y0) * (1 - tx) + c(x0 + 1, y0) * tx) * (1 - ty) + (c(x0, y0 + 1) * (1 - tx) + c(x0 + 1, y0 + 1) * tx) * ty;
            v *= rng.Range(0.975f, 1.01f);
            // With the ranges above, values run from about 213 to 246, so the cap matters only if
            // those ranges grow.
            uint8_t b = static_cast<uint8_t>(std::min(255.0f, v * 235.0f));
            size_t i = static_cast<size_t>((y * 64 + x) * 4);
            // Equal channels make a grey pattern; the sandy tone comes from the ground material's
            // colour.
            t->pixels[i] = t->pixels[i + 1] = t->pixels[i + 2] = b;
            t->pixels[i + 3] = 255;
        }
    return t;
}

void BuildRuins(World& w) {
    // Has to come first, as it would undo the settings made below.
    RenderSettings::Reset();
    auto sky = std::make_shared<Material>(Color(0.36f, 0.55f, 0.86f, 1));
    sky->horizonColor = Color(0.86f, 0.84f, 0.78f, 1);
    sky->groundColor = Color(0.6f, 0.56f, 0.48f, 1);
    RenderSettings::skybox = sky;
    RenderSettings::ambientLight = Color(0.42f, 0.42f, 0.47f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogColor = Color(0.82f, 0.8f, 0.74f, 1);
    RenderSettings::fogDensity = 0.009f;

    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetEulerAngles({52, -35, 0});
    auto& light = sun.AddComponent<Light>();
    light.intensity = 0.72f;

    GameObject& ground = w.CreateObject("Ground");
    ground.transform().SetLocalScale({60, 1, 60});
    auto& gr = ground.AddComponent<MeshRenderer>();
    gr.mesh = Mesh::Primitive(PrimitiveType::Plane);
    gr.material = Mat(0.62f, 0.57f, 0.45f);
    gr.material->texture = GroundTexture();
    gr.material->textureScale = Vector2(45, 45);
    gr.castShadows = false;

    auto stone = Mat(0.7f, 0.68f, 0.62f);
    auto darkStone = Mat(0.5f, 0.48f, 0.45f);
    RandomGenerator rng(2024);
    GameObject& ruins = w.CreateObject("Ruins");
    for (int i = 0; i < 26; ++i) {
        float a = rng.Range(0.0f, 2 * Mathf::PI);
        float r = rng.Range(45.0f, 80.0f);
        // A ring 45 to 80 units out, stretched along x, keeps the ruins clear of the armies, which
        // at 150 a side start within about 25 units.
        Vector3 p(std::cos(a) * r * 1.2f, 0, std::sin(a) * r);
        float h = rng.Range(2.0f, 9.0f);
        int what = rng.Range(0, 3);
        GameObject& g = w.CreateObject("Ruin", &ruins.transform());
        // Columns and walls are centred at half their height so they stand on the ground; the low
        // rubble sits at a fixed 0.4.
        g.transform().SetPosition(p + Vector3(0, what == 2 ? 0.4f : h * 0.5f, 0));
        // Only columns lean. A braced list is evaluated left to right, so the order of the draws
        // is fixed.
        g.transform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), what == 0 ? rng.Range(-6.0f, 6.0f) : 0});
        auto& mr = g.AddComponent<MeshRenderer>();
        mr.castShadows = false;
        mr.material = i % 3 ? stone : darkStone;
        if (what == 0) {
            mr.mesh = Mesh::Primitive(PrimitiveType::Cylinder);
            g.transform().SetLocalScale({1.6f, h * 0.5f, 1.6f});
        } else if (what == 1) {
            mr.mesh = Mesh::Primitive(PrimitiveType::Box);
            g.transform().SetLocalScale({rng.Range(4.0f, 10.0f), h, 1.2f});
        } else {
            mr.mesh = Mesh::Primitive(PrimitiveType::Sphere);
            g.transform().SetLocalScale({rng.Range(1.0f, 3.0f), 1.2f, rng.Range(1.0f, 3.0f)});
        }
    }
}

}  // namespace

// The world is made current before anything is created in it. The first fighters do not exist yet
// when this returns; they appear once the Director starts.
void Build(World& world, const Options& options) {
    world.MakeCurrent();
    BuildRuins(world);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    auto& c = cam.AddComponent<Camera>();
    c.farClipPlane = 600;
    auto& orbit = cam.AddComponent<OrbitCamera>();
    orbit.yaw = options.yaw;
    orbit.pitch = options.pitch;
    orbit.distance = options.distance;
    // Applies the angles just set, so the camera is already in place before its first LateUpdate.
    orbit.Place();
    cam.AddComponent<QuitOnBack>();

    GameObject& director = world.CreateObject("Demo Battle");
    auto& d = director.AddComponent<Director>();
    d.options = options;
    d.palette.side[0] = Mat(0.16f, 0.38f, 0.95f);
    d.palette.side[1] = Mat(0.92f, 0.16f, 0.12f);
    d.palette.skin = Mat(0.96f, 0.8f, 0.64f);
    d.palette.steel = Mat(0.75f, 0.77f, 0.8f);
    d.palette.wood = Mat(0.5f, 0.33f, 0.18f);
    d.palette.dark = Mat(0.2f, 0.2f, 0.22f);
}

}  // namespace demo
