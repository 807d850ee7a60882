// Pictures of the unit looks for review and for the interface, from the same templates the
// battle uses:
//
//   skirmora-gallery --grid FILE [--size WxH]     every kind of both sides in one picture: the
//                                                 player's blue army on the left, the enemy's red
//                                                 on the right, kinds in catalogue order (troops
//                                                 row by row, the five bosses on the last row)
//   skirmora-gallery --portraits DIR [--px N]     one square picture per kind and side, DIR/<Kind>.png
//                                                 (blue) and DIR/Red/<Kind>.png, on a transparent
//                                                 background (default 256 px)
//   skirmora-gallery --looks DIR [--at S] [--units N] [--size WxH]
//                                                 a battle on each of the three battlefields,
//                                                 DIR/Ruins.png, DIR/Icy.png, DIR/Lava.png
//
// Exit codes: 0 done, 1 a picture could not be made, 2 bad arguments, 77 no graphics context.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/platform/Loop.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/core/Application.h"
#include "host/render/RenderSettings.h"
#include "host/render/Renderer.h"

namespace {

using host::Vector3;

void Usage() {
    std::fprintf(stderr,
                 "usage: skirmora-gallery --grid FILE [--size WxH]\n"
                 "       skirmora-gallery --portraits DIR [--px N]\n"
                 "       skirmora-gallery --looks DIR [--at SECONDS] [--units N] [--size WxH]\n");
}

constexpr float kFrame = 1.0f / 60.0f;

host::GameObject& AddSun(host::World& world, bool shadows) {
    host::GameObject& sun = world.CreateObject("Directional Light");
    sun.transform().SetEulerAngles({52, -35, 0});
    auto& light = sun.AddComponent<host::Light>();
    light.intensity = 0.85f;
    if (!shadows) light.shadows = host::LightShadows::None;
    return sun;
}

host::Camera& AddCamera(host::World& world, Vector3 at, Vector3 lookAt, float fov) {
    host::GameObject& g = world.CreateObject("Gallery Camera");
    g.SetTag("MainCamera");
    g.transform().SetPosition(at);
    g.transform().LookAt(lookAt);
    auto& cam = g.AddComponent<host::Camera>();
    cam.fieldOfView = fov;
    cam.farClipPlane = 800;
    return cam;
}

// The unit's object last added to the manager's roster.
host::GameObject* LastSpawned(game::Level_Manager& lm) {
    host::GameObject* last = nullptr;
    for (const auto& e : lm.bots)
        if (e.second) last = e.second->gameObject;
    return last;
}

// A kind standing at `at`, turned `yaw` degrees; null when the kind has no template.
host::GameObject* Stand(game::Level_Manager& lm, game::Army kind, Vector3 at, float yaw, bool isPlayer) {
    size_t before = lm.bots.size();
    lm.SetArmyPieceAt(kind, at, isPlayer);
    if (lm.bots.size() == before) return nullptr;
    host::GameObject* g = LastSpawned(lm);
    if (g) g->transform().SetRotation(host::Quaternion::Euler(0, yaw, 0));
    return g;
}

// The box around everything the unit shows (its side ring left out).
bool ShownBounds(host::GameObject& unit, host::Bounds& out) {
    bool any = false;
    for (host::MeshRenderer* r : unit.GetComponentsInChildren<host::MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        host::Bounds b = r->bounds();
        if (!any) out = b;
        else out.Encapsulate(b);
        any = true;
    }
    return any;
}

void HideSideRing(host::GameObject& unit) {
    for (host::SpriteRenderer* s : unit.GetComponentsInChildren<host::SpriteRenderer>()) s->SetEnabled(false);
}

bool Build(game::ArmyBattleScene& scene) {
    game::ArmySceneOptions so;
    so.troopsNumber = 2;
    so.bossesNumber = 2;
    std::string error;
    if (!scene.Build(so, error)) {
        std::fprintf(stderr, "skirmora-gallery: no units (%s)\n", error.c_str());
        return false;
    }
    scene.manager().SetStartMenu(false);
    scene.manager().SpawnEnemyArmy({});
    return true;
}

bool Shoot(host::World& world, int width, int height, const std::string& path, bool keepAlpha) {
    host::HeadlessLoop::Run(world, 1, kFrame);  // poses the parts
    if (!host::Renderer::Capture(width, height, path, keepAlpha)) {
        std::fprintf(stderr, "skirmora-gallery: %s not written\n", path.c_str());
        return false;
    }
    std::printf("skirmora-gallery: wrote %s\n", path.c_str());
    return true;
}

int Grid(const std::string& path, int width, int height) {
    game::ArmyBattleScene scene;
    if (!Build(scene)) return 1;
    host::World& world = scene.world();
    game::Level_Manager& lm = scene.manager();
    lm.SetLevelDesign(game::LevelDesign::Ruins);
    if (host::Transform* field = lm.transform().Find("Battlefield")) field->gameObject().SetActive(false);
    AddSun(world, true);
    // Seven troops to a row, the bosses (wider) on a row of their own at the back; each side a
    // block of its own, turned three quarters to the camera so weapon and profile both show.
    const int perRow = 7;
    const float dx = 2.6f, dz = 3.0f, gap = 5.0f;
    const float blockWidth = (perRow - 1) * dx;
    for (int side = 0; side < 2; ++side) {
        bool isPlayer = side == 0;
        float left = isPlayer ? -gap / 2 - blockWidth : gap / 2;
        float yaw = isPlayer ? 215.0f : 145.0f;
        const game::ArmyKind* kinds = game::AllArmyKinds();
        for (int i = 0; i < game::kTroopKindCount; ++i) {
            int row = i / perRow, col = i % perRow;
            Stand(lm, kinds[i].army, Vector3(left + col * dx, 0, row * dz), yaw, isPlayer);
        }
        const int bossRow = (game::kTroopKindCount + perRow - 1) / perRow;
        for (int b = 0; b < game::kBossKindCount; ++b) {
            float x = left + b * (blockWidth / (game::kBossKindCount - 1));
            Stand(lm, kinds[game::kTroopKindCount + b].army, Vector3(x, 0, bossRow * dz + 4.0f), yaw, isPlayer);
        }
    }
    AddCamera(world, Vector3(0, 24, -19), Vector3(0, 0, 7.5), 42);
    return Shoot(world, width, height, path, false) ? 0 : 1;
}

int Portraits(const std::string& dir, int px) {
    game::ArmyBattleScene scene;
    if (!Build(scene)) return 1;
    host::World& world = scene.world();
    game::Level_Manager& lm = scene.manager();
    lm.SetLevelDesign(game::LevelDesign::Ruins);  // its light
    lm.SetStateLevelDesigns(false);
    if (host::Transform* field = lm.transform().Find("Battlefield")) field->gameObject().SetActive(false);
    host::RenderSettings::fog = false;
    AddSun(world, false);
    host::Camera& cam = AddCamera(world, Vector3(0, 2, -8), Vector3(0, 1, 0), 30);
    cam.clearFlags = host::CameraClearFlags::SolidColor;
    cam.backgroundColor = host::Color(0, 0, 0, 0);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::create_directories(dir + "/Red", ec);
    const game::ArmyKind* kinds = game::AllArmyKinds();
    for (int n = 0; n < 2 * game::kArmyKindCount; ++n) {
        // The player's blue kinds, then the enemy's red ones (DIR/Red/<Kind>.png).
        const int i = n % game::kArmyKindCount;
        const bool blue = n < game::kArmyKindCount;
        lm.bots = game::BotRoster();  // a unit re-used from its pool is spawned afresh
        host::GameObject* unit = Stand(lm, kinds[i].army, Vector3(0, 0, 0), 230, blue);
        if (!unit) {
            std::fprintf(stderr, "skirmora-gallery: no template for %s\n", std::string(kinds[i].name).c_str());
            continue;
        }
        HideSideRing(*unit);
        host::HeadlessLoop::Run(world, 1, kFrame);
        host::Bounds b;
        if (!ShownBounds(*unit, b)) continue;
        // Framed from a little above the front, as close as keeps every corner of the figure's
        // box in the square: the figure fills it whatever its shape (a spear, a dragon's tail).
        Vector3 view = Vector3(0, 0.35f, -1).normalized();
        Vector3 right = Vector3::Cross(Vector3::up(), view).normalized();
        Vector3 up = Vector3::Cross(view, right);
        const float tanHalf = std::tan(cam.fieldOfView * 0.5f * host::Mathf::Deg2Rad);
        float dist = 0;
        for (int c = 0; c < 8; ++c) {
            Vector3 e((c & 1) ? b.extents.x : -b.extents.x, (c & 2) ? b.extents.y : -b.extents.y,
                      (c & 4) ? b.extents.z : -b.extents.z);
            float side = std::max(std::fabs(Vector3::Dot(e, right)), std::fabs(Vector3::Dot(e, up)));
            dist = std::max(dist, Vector3::Dot(e, view) + side * 1.08f / tanHalf);
        }
        cam.transform().SetPosition(b.center + view * dist);
        cam.transform().LookAt(b.center);
        std::string path = dir + (blue ? "/" : "/Red/") + std::string(kinds[i].name) + ".png";
        if (!Shoot(world, px, px, path, true)) return 1;
        unit->SetActive(false);
    }
    return 0;
}

int Looks(const std::string& dir, float at, int unitsPerSide, int width, int height) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::pair<game::LevelDesign, const char*> looks[] = {
        {game::LevelDesign::Ruins, "Ruins"}, {game::LevelDesign::Icy, "Icy"}, {game::LevelDesign::Lava, "Lava"}};
    for (const auto& look : looks) {
        game::ArmyBattleScene scene;
        game::ArmySceneOptions so;
        std::string error;
        game::ProfileSize size = game::ProfileSizeFor(unitsPerSide);
        if (!scene.Build(so, error) || !scene.Start(game::ProfileDeal(size.percent, size.sides, {}), error)) {
            std::fprintf(stderr, "skirmora-gallery: no battle (%s)\n", error.c_str());
            return 1;
        }
        host::World& world = scene.world();
        game::Level_Manager& lm = scene.manager();
        lm.SetStateFog(true);
        lm.SetLevelDesign(look.first);
        AddSun(world, true);
        host::Quaternion r = host::Quaternion::Euler(26, 0, 0);
        host::GameObject& g = world.CreateObject("Gallery Camera");
        g.SetTag("MainCamera");
        g.transform().SetPosition(Vector3(0, 1, 0) - r * Vector3::forward() * 36.0f);
        g.transform().SetRotation(r);
        g.AddComponent<host::Camera>().farClipPlane = 800;
        host::HeadlessLoop::RunSeconds(world, at, kFrame);
        if (!Shoot(world, width, height, dir + "/" + look.second + ".png", false)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string grid, portraits, looks;
    int width = 1600, height = 900, px = 256, units = 150;
    float at = 6;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--grid") grid = next();
        else if (a == "--portraits") portraits = next();
        else if (a == "--looks") looks = next();
        else if (a == "--at") at = static_cast<float>(std::atof(next()));
        else if (a == "--units") units = std::max(1, std::atoi(next()));
        else if (a == "--px") {
            px = std::atoi(next());
            if (px < 16 || px > 4096) {
                Usage();
                return 2;
            }
        } else if (a == "--size") {
            if (std::sscanf(next(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                Usage();
                return 2;
            }
        } else {
            Usage();
            return 2;
        }
    }
    if (grid.empty() && portraits.empty() && looks.empty()) {
        Usage();
        return 2;
    }
    host::RegisterRenderTypes();
    host::Application::SetHeadless(true);
    host::Screen::SetSize(width, height);
    std::string why;
    if (!host::Graphics::EnsureContext(why)) {
        std::fprintf(stderr, "skirmora-gallery: no graphics context (%s)\n", why.c_str());
        return 77;
    }
    if (!grid.empty()) {
        if (int rc = Grid(grid, width, height)) return rc;
    }
    if (!portraits.empty()) {
        if (int rc = Portraits(portraits, px)) return rc;
    }
    if (!looks.empty()) return Looks(looks, at, units, width, height);
    return 0;
}
